// The page around the game (hoverpad.js and .wasm, the web host): it fetches
// a track and its pictures into the game's file system, starts one run of
// the game at a time, draws the picture the run's frame hooks compose (sharp,
// letterboxed), passes key events and its touch controls on as the keyboard's
// bytes, keeps settings and best laps in the browser, and shows what a run
// leaves when it ends.
//
// The address says what to run (what the tests and a link to a track use):
//   ?track=NAME  one of the installed tracks (tracks/index.json)
//   ?case=URL/   the track in that folder: URL/track, every picture it
//                names and URL/hoverpad.pcx
//   ?case=URL.hoverpad  the track in that package (as --track FILE.hoverpad)
// and then any option of options.json (the option table's entries for the
// page, by their names), e.g. &laps=3&hud&ghost&detail=2:
//   &keys=URL    play that key script, on the virtual clock
//   &frames=N    Esc before frame N reads the keys, on the virtual clock
//   &timedemo    with keys: time the frames, uncapped and undrawn, as
//                --timedemo does (no trace or demo kept); its line is in
//                <pre id="output">
//   &ghost=URL   race the lap in that ghost file
//   ?local=NAME  a track kept in this browser under NAME (the editor's Play
//                keeps its track as 'editor'), played at once
//   &menu=no     no front door: the race at once, Esc ends it (a run on
//                the browser's clock has the title and menu otherwise;
//                with keys=, &menu drives the menu by the script)
//   &sound       the game's sound (it starts at the first key or touch)
//   &sound-out   write the run's sound track, as --sound-out does; its
//                digest is in <pre id="sound">
//   a flag alone is on; =yes or =no says which.
// A run on the browser's clock takes the settings kept in the browser, the
// address's options over them; a run on the virtual clock (keys= or
// frames=) the address's alone, so that it is what the same options give
// natively. When a run ends, <pre id="trace"> holds its trace, <pre
// id="frames"> the digest of each picture shown on the virtual clock (as
// --dump would write it), <pre id="demo"> the bytes the game received, and
// the title says "hoverpad: exit S"; so does an address or a track that
// cannot be played, with the message in the status line. The menu's
// choices are written to the config file, which the page keeps in the
// browser, and the settings follow them.
'use strict';

const params = new URLSearchParams(location.search);
const $ = (id) => document.getElementById(id);
const canvas = $('picture');
const body = document.body;

// --- Messages ------------------------------------------------------------------

// What the page has to say stays in the status line (a live region) and, over
// the picture, where fullscreen shows it, until the next thing the user does.
function say(text) {
  $('status').textContent = text;
  $('notice').textContent = text;
}
// Nothing was run, or the run is over: the title says with what status.
function fail(text, status) {
  say(text);
  body.dataset.run = 'over';
  document.title = `hoverpad: exit ${status}`;
}
const touchFirst = () => body.classList.contains('touch');
function showHint() {
  const menu = run && run.plan.menu;
  $('hint').textContent = touchFirst()
    ? (menu ? '\u25b2 \u25bc choose, \u25c0 \u25b6 change, OK takes (or tap a line); in a race \u25b2 speeds up, ' +
              '\u25bc slows down, \u25c0 \u25b6 steer, \u2715 is the menu.'
            : 'Hold \u25b2 to speed up, \u25bc to slow down, \u25c0 \u25b6 to steer; \u2715 ends the game.')
    : (menu ? 'Arrow keys choose and drive while the picture has focus, Enter takes; in a race P pauses and Esc ' +
              'is the menu; Alt+Enter is fullscreen.'
            : 'Arrow keys drive while the picture has focus; Esc ends the game; Alt+Enter is fullscreen; Pause pauses.');
}

// --- The game's code: fetched at once, compiled once, instantiated each run ------

const wasm = (async () => {
  const response = await fetch('hoverpad.wasm');
  if (!response.ok) throw new Error(`hoverpad.wasm: ${response.status} ${response.statusText}`);
  const total = Number(response.headers.get('Content-Length')) || 0;
  const bar = $('progress');
  let bytes;
  if (response.body && total) {
    const reader = response.body.getReader();
    bytes = new Uint8Array(total);
    let got = 0;
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      if (got + value.length > bytes.length) {
        const more = new Uint8Array(Math.max(bytes.length * 2, got + value.length));
        more.set(bytes.subarray(0, got));
        bytes = more;
      }
      bytes.set(value, got);
      got += value.length;
      bar.value = Math.min(1, got / total);
    }
    bytes = bytes.subarray(0, got);
  } else {
    bytes = new Uint8Array(await response.arrayBuffer());
  }
  bar.value = 1;
  const compiled = await WebAssembly.compile(bytes);
  bar.hidden = true;
  return compiled;
})();
wasm.catch(() => {});

function makeModule(extra) {
  return createHoverpad(Object.assign({
    instantiateWasm(imports, receive) {
      wasm.then((m) => WebAssembly.instantiate(m, imports).then((i) => receive(i, m)));
      return {};
    },
  }, extra));
}

// --- Drawing -------------------------------------------------------------------

const source = document.createElement('canvas');   // the picture, a pixel a pixel
// Opaque: drawn without blending (a third faster to scale).
const sourceContext = source.getContext('2d', { alpha: false });
let sourceImage = null;
let sourceWords = null;
const palette = new Uint32Array(256);
// The 2D path's picture: the whole-factor picture, under the focusable
// canvas (kept clear, so its focus ring shows above it), laid over the
// layout's rectangle; the browser's compositor scales it there smoothly as it
// puts the page on the screen, which it does anyway, so the page draws no
// more than the whole-factor picture.
const shown = $('shown');
const shownContext = shown.getContext('2d', { alpha: false });
let shownAt = '';
let graphics = false;                              // mode 13h on screen
let pictureSize = [320, 200];

const widen = (v) => (v << 2) | (v >> 4);

// WebGL where the browser draws it on a GPU (the picture's indices and
// palette go up, the shader scales), else the 2D canvas's whole-factor
// picture and the compositor's smooth pass.
// ?present=2d or ?present=gl chooses (for a look at each).
const gl = params.get('present') === '2d' ? null : makeGlPresenter(canvas, params.get('present') === 'gl');
const widened = new Uint8Array(768);

function drawPicture(pixels, width, height, dac, mode) {
  graphics = mode === 0x13;
  if (graphics && gl) {
    for (let i = 0; i < 768; ++i) widened[i] = widen(dac[i]);
    gl.picture(pixels, width, height, widened);
    pictureSize = [width, height];
  } else if (graphics) {
    if (!sourceImage || sourceImage.width !== width || sourceImage.height !== height) {
      source.width = width;
      source.height = height;
      sourceImage = sourceContext.createImageData(width, height);
      sourceWords = new Uint32Array(sourceImage.data.buffer);
    }
    pictureSize = [width, height];
    for (let i = 0; i < 256; ++i) {
      palette[i] = 0xff000000 | (widen(dac[3 * i + 2]) << 16) | (widen(dac[3 * i + 1]) << 8) |
                   widen(dac[3 * i]);
    }
    const n = width * height;
    for (let i = 0; i < n; ++i) sourceWords[i] = palette[pixels[i]];
    sourceContext.putImageData(sourceImage, 0, 0);
  }
  present();
}

// Where the picture goes: the window's own layout, from the game's code.
let layoutOf = null;

function canvasSize() {
  const ratio = window.devicePixelRatio || 1;
  return [Math.max(1, Math.round(canvas.clientWidth * ratio)),
          Math.max(1, Math.round(canvas.clientHeight * ratio))];
}

// Nearest neighbour to a whole factor, then once smoothly to the canvas,
// with black bars where the shape differs; text mode shows black.
function present() {
  const [width, height] = canvasSize();
  if (gl) {
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
    }
    gl.draw(graphics && layoutOf ? layoutOf(width, height, pictureSize[0], pictureSize[1]) : null,
            graphics && layoutOf);
    return;
  }
  // The page's black shows where the picture is not.
  if (!graphics || !layoutOf) {
    shown.hidden = true;
    return;
  }
  const l = layoutOf(width, height, pictureSize[0], pictureSize[1]);
  const w = pictureSize[0] * l.fx, h = pictureSize[1] * l.fy;
  if (shown.width !== w || shown.height !== h) {
    shown.width = w;
    shown.height = h;
  }
  // In CSS pixels, which the layout's output pixels are devicePixelRatio of.
  const ratio = window.devicePixelRatio || 1;
  const at = [l.x, l.y, l.width, l.height].map((v) => `${v / ratio}px`);
  if (at.join() !== shownAt) {
    [shown.style.left, shown.style.top, shown.style.width, shown.style.height] = at;
    shownAt = at.join();
  }
  shownContext.imageSmoothingEnabled = false;
  shownContext.drawImage(source, 0, 0, w, h);
  shown.hidden = false;
}
new ResizeObserver(() => {
  if (run && run.module) run.module.hoverpadResized = true;
  present();
}).observe(canvas);

// --- Options: the option table's entries for the page ----------------------------

const optionList = fetch('options.json').then((r) => {
  if (!r.ok) throw new Error(`options.json: ${r.status} ${r.statusText}`);
  return r.json();
});

let entryList = null;   // options.json, once read
const flagWords = { '': true, yes: true, on: true, true: true, 1: true, no: false, off: false, false: false, 0: false };

// The address's options as { name: value }, or throws a message: a flag's
// value is true or false, a number's its text, keys and ghost an address.
function addressOptions(entries) {
  const out = {};
  for (const [name, value] of params) {
    if (name === 'case' || name === 'track' || name === 'local' || name === 'present') continue;
    const e = entries.find((x) => x.name === name);
    if (!e) {
      throw `The address has ${name}=, which the page does not take: it takes track, case and ` +
            entries.map((x) => x.name).join(', ') + '.';
    }
    const shown = value === '' ? name : `${name}=${value}`;
    if (name === 'sound-out') {
      // The page's own file (/out/sound.wav), whatever the address calls it.
      out[name] = !(value.toLowerCase() in flagWords) || flagWords[value.toLowerCase()];
      continue;
    }
    if (e.kind === 'flag' || (e.kind === 'flag_text' && value.toLowerCase() in flagWords)) {
      if (!(value.toLowerCase() in flagWords)) throw `The address's ${shown}: ${name} is on or off (${name}=yes or ${name}=no).`;
      out[name] = flagWords[value.toLowerCase()];
    } else if (e.kind === 'number') {
      const n = /^\d{1,18}$/.test(value) ? Number(value) : NaN;
      if (!(n >= e.low && n <= e.high)) {
        throw `The address's ${shown}: ${name} needs a whole number from ${e.low} to ${e.high}` +
              (e.low_means ? ` (${e.low}: ${e.low_means}).` : '.');
      }
      out[name] = value.replace(/^0+(?=\d)/, '');
    } else {
      if (!value) throw `The address's ${name}= names no file: ${name}=ADDRESS, the address of ${name === 'keys' ? 'a key script' : 'a file'}.`;
      out[name] = value;
    }
  }
  return out;
}

// The settings kept in the browser: the page's config entries. The page's
// own defaults where they differ from the game's: the front door is there.
const settingsKey = 'hoverpad.settings';
const pageDefaults = { menu: true };
function loadSettings() {
  try {
    return JSON.parse(localStorage.getItem(settingsKey) || '{}') || {};
  } catch (e) {
    return {};
  }
}
function saveSettings(settings) {
  try {
    localStorage.setItem(settingsKey, JSON.stringify(settings));
  } catch (e) {
    say(`The settings could not be kept in this browser (${e.message}).`);
  }
}

function buildSettings(entries) {
  const box = $('settings-list');
  const settings = loadSettings();
  for (const e of entries.filter((x) => x.config)) {
    const label = document.createElement('label');
    const input = document.createElement('input');
    input.id = `setting-${e.name}`;
    if (e.kind === 'number') {
      input.type = 'number';
      input.min = e.low;
      input.max = e.high;
      input.value = settings[e.name] !== undefined ? settings[e.name] : e['default'];
    } else {
      input.type = 'checkbox';
      input.checked = settings[e.name] !== undefined ? settings[e.name] === true : pageDefaults[e.name] === true;
    }
    label.title = e.help + (e.kind === 'number' && e.low_means ? ` (${e.low}: ${e.low_means})` : '');
    label.append(input, ` ${e.name}`);
    input.addEventListener('change', () => {
      const now = loadSettings();
      if (e.kind === 'number') {
        const n = Number(input.value);
        if (!Number.isInteger(n) || n < e.low || n > e.high) {
          say(`${e.name} is a whole number from ${e.low} to ${e.high}.`);
          return;
        }
        now[e.name] = String(n);
      } else {
        now[e.name] = input.checked;
      }
      saveSettings(now);
      if (e.name === 'sound' && now.sound) pageSound.gesture();
      // The game on screen starts again with it; a scripted run keeps its own.
      if (lastStart && !lastStart.virtual) {
        say(`${e.name}: ${e.kind === 'number' ? now[e.name] : (now[e.name] ? 'on' : 'off')}; the game starts again with it.`);
        replay();
      }
    });
    box.appendChild(label);
  }
}

// The panel shows the settings kept (after the menu changed some).
function showSettings(entries) {
  const settings = loadSettings();
  for (const e of entries.filter((x) => x.config)) {
    const input = $(`setting-${e.name}`);
    if (!input) continue;
    if (e.kind === 'number') input.value = settings[e.name] !== undefined ? settings[e.name] : e['default'];
    else input.checked = settings[e.name] !== undefined ? settings[e.name] === true : pageDefaults[e.name] === true;
  }
}

// --- Best laps, kept in the browser ------------------------------------------------

// The game keeps each track's best lap as best-DIGEST.ghost in its data
// folder; the page copies that folder to localStorage after a run and back
// before the next.
const dataDir = '/home/web_user/.local/share/hoverpad';
const dataKey = 'hoverpad.data/';

function restoreData(FS) {
  FS.mkdirTree(dataDir);
  for (let i = 0; i < localStorage.length; ++i) {
    const key = localStorage.key(i);
    if (!key.startsWith(dataKey)) continue;
    const name = key.slice(dataKey.length);
    if (/^[A-Za-z0-9._-]+$/.test(name)) FS.writeFile(`${dataDir}/${name}`, localStorage.getItem(key));
  }
}

function keepData(FS) {
  let names = [];
  try {
    names = FS.readdir(dataDir).filter((n) => /^best-[0-9a-f]+\.ghost$/.test(n));
  } catch (e) {
    return;
  }
  for (const name of names) {
    try {
      const text = FS.readFile(`${dataDir}/${name}`, { encoding: 'utf8' });
      if (localStorage.getItem(dataKey + name) !== text) localStorage.setItem(dataKey + name, text);
    } catch (e) {
      say(`The best lap could not be kept in this browser (${e.message}).`);
    }
  }
}

// --- The config file, kept in the browser ------------------------------------------

// The game reads its config file at the start of a run on the browser's
// clock and the menu writes its choices to it; the page keeps the file, and
// takes what the menu changed into its settings (which go on the command
// line, over the file).
const configPath = '/home/web_user/.config/hoverpad/hoverpad.cfg';
const configKey = 'hoverpad.config';

function restoreConfig(FS) {
  const text = localStorage.getItem(configKey);
  if (text === null) return null;
  FS.mkdirTree(configPath.replace(/\/[^/]*$/, ''));
  FS.writeFile(configPath, text);
  return text;
}

// name = value of each line, as the game reads them.
function configValues(text) {
  const values = {};
  for (const line of (text || '').split('\n')) {
    const m = /^\s*([a-z-]+)\s*=\s*([^#\s]*)/.exec(line);
    if (m) values[m[1]] = m[2];
  }
  return values;
}

function keepConfig(me) {
  let text;
  try {
    text = me.module.FS.readFile(configPath, { encoding: 'utf8' });
  } catch (e) {
    return;
  }
  if (text === me.config) return;
  const before = configValues(me.config), after = configValues(text);
  me.config = text;
  try {
    localStorage.setItem(configKey, text);
  } catch (e) {
    say(`The menu's choices could not be kept in this browser (${e.message}).`);
    return;
  }
  if (!entryList) return;
  const settings = loadSettings();
  for (const e of entryList.filter((x) => x.config)) {
    const value = after[e.name];
    if (value === undefined || value === before[e.name]) continue;
    settings[e.name] = e.kind === 'number' ? value : value in flagWords && flagWords[value];
  }
  saveSettings(settings);
  showSettings(entryList);
}

// What a run on the browser's clock keeps, now and then and as it ends.
function keepAll(me) {
  if (!me || me.virtual || !me.module) return;
  keepData(me.module.FS);
  keepConfig(me);
}
setInterval(() => keepAll(run), 5000);
window.addEventListener('pagehide', () => keepAll(run));

// --- Runs --------------------------------------------------------------------

let run = null;        // the run on screen: { module, virtual, ... }
let lastStart = null;  // how it was started, to play again

function hexOf(buffer) {
  return Array.from(new Uint8Array(buffer), (b) => b.toString(16).padStart(2, '0')).join('');
}

// The digest of a picture as the tests take it of a PNG dump: the palette
// widened to 8 bits, then the pixels.
function frameDigest(pixels, dac) {
  const bytes = new Uint8Array(768 + pixels.length);
  for (let i = 0; i < 768; ++i) bytes[i] = widen(dac[i]);
  bytes.set(pixels, 768);
  return crypto.subtle.digest('SHA-256', bytes).then(hexOf);
}

// The SHA-256 of a file the run wrote, "" when there is none.
async function fileDigest(module, path) {
  let bytes;
  try {
    bytes = module.FS.readFile(path);
  } catch (e) {
    return '';
  }
  return window.crypto && crypto.subtle ? hexOf(await crypto.subtle.digest('SHA-256', bytes)) : '';
}

function readText(module, path) {
  try {
    return module.FS.readFile(path, { encoding: 'utf8' });
  } catch (e) {
    return '';
  }
}

// The command line of a run: where its track is, the page's own outputs,
// then its options.
function argsOf(options, virtual, trackName) {
  const args = trackName !== undefined ? ['--track', trackName] : ['--dir', '/run'];
  // A timedemo times the game alone: the trace and the demo, each line
  // written out as it is complete, would cost the browser more than a frame.
  if (!options.timedemo) args.push('--trace', '/out/trace', '--record', '/out/demo.keys');
  for (const [name, value] of Object.entries(options)) {
    if (value === false) continue;
    if (name === 'keys') args.push('--keys', '/in/keys');
    else if (name === 'sound-out') args.push('--sound-out', '/out/sound.wav');
    else if (name === 'ghost') args.push(...(value === true ? ['--ghost'] : ['--ghost', '/in/ghost']));
    else if (value === true) args.push(`--${name}`);
    else args.push(`--${name}`, value);
  }
  if (virtual && !options.headless) args.push('--headless');
  return args;
}

// plan: files ({ name: Uint8Array } for the game's folder), options (as
// argsOf takes them), inputs ({ keys, ghost }: Uint8Array), virtual,
// problems (what could not be fetched: said with the game's own words).
async function startRun(plan) {
  stopRun();
  lastStart = plan;
  const me = { module: null, virtual: plan.virtual, digests: [], output: [], errors: [], stopped: false,
               plan };
  run = me;
  body.dataset.run = 'loading';
  const sayGame = (list) => (line) => {
    list.push(line);
    me.output.push(line);
  };
  let module;
  try {
    module = await makeModule({
      print: sayGame([]),
      printErr: sayGame(me.errors),
      hoverpadShow(pixels, width, height, dac, mode, frame) {
        if (run !== me) return;
        if (frame && me.virtual && window.crypto && crypto.subtle) me.digests.push(frameDigest(pixels, dac));
        drawPicture(pixels, width, height, dac, mode);
      },
      hoverpadCanvasSize: canvasSize,
      hoverpadFullscreen(on) {
        if (run === me && on !== !!document.fullscreenElement) toggleFullscreen();
      },
      hoverpadSoundOpen() {
        if (run === me) pageSound.open(module);
      },
      hoverpadSoundClose() {
        pageSound.close(module);
      },
      onExit(code) {
        if (!me.stopped) finishRun(me, code);
      },
    });
  } catch (e) {
    if (run === me) fail(`The game could not be started: ${e.message || e}.`, 1);
    return;
  }
  me.module = module;
  if (me.stopped) return;
  const FS = module.FS;
  for (const dir of ['/run', '/out', '/in']) FS.mkdir(dir);
  for (const [name, data] of Object.entries(plan.files)) FS.writeFile('/run/' + name, data);
  for (const [name, data] of Object.entries(plan.inputs || {})) FS.writeFile('/in/' + name, data);
  // The installed tracks, for the menu: /tracks/NAME, as the game looks for them.
  for (const [name, files] of Object.entries(plan.tracks || {})) {
    FS.mkdirTree(`/tracks/${name}`);
    for (const [file, data] of Object.entries(files)) FS.writeFile(`/tracks/${name}/${file}`, data);
  }
  if (!plan.virtual) {
    restoreData(FS);
    me.config = restoreConfig(FS);
  }
  const layout = module._malloc(6 * 4);
  layoutOf = (width, height, pw, ph) => {
    module._hoverpad_layout(width, height, pw, ph, layout);
    const v = module.HEAP32.subarray(layout >> 2, (layout >> 2) + 6);
    return { x: v[0], y: v[1], width: v[2], height: v[3], fx: v[4], fy: v[5] };
  };
  me.keyName = module._malloc(64);
  if (plan.problems.length) say(plan.problems.join(' '));
  else if (plan.notice) say(plan.notice);
  else say(plan.virtual ? 'Playing the key script.' : `Playing ${plan.label}.`);
  if (!plan.virtual) {
    canvas.focus();
    keepAwake(true);
  }
  // What a script can wait for: the page's runs so far, and that one plays.
  body.dataset.runs = String(Number(body.dataset.runs || 0) + 1);
  body.dataset.run = plan.virtual ? 'scripted' : 'playing';
  body.dataset.track = plan.label;
  body.classList.toggle('menu', !!plan.menu);
  showHint();
  try {
    module.callMain(argsOf(plan.options, plan.virtual, plan.trackName));
    // The first run writes the game's defaults as it starts (before its
    // first wait, where callMain returns): what the menu changes is told from those.
    if (!plan.virtual && me.config === null) me.config = readText(module, configPath);
  } catch (e) {
    if (run === me && !me.stopped) finishRun(me, 1, `The game stopped: ${e.message || e}.`);
  }
}

// Another run takes the screen: the one before ends at its next wait, unseen.
function stopRun() {
  setPaused(false);
  if (!run) return;
  releaseKeys();
  run.stopped = true;
  if (run.module) {
    run.module.hoverpadStopAsked = true;
    keepAll(run);
    pageSound.close(run.module);
  }
  run = null;
}

// What went wrong, in the game's words (its standard error, else its last
// line), after what the page could not fetch.
function failureText(me) {
  const said = me.errors.filter((l) => l.trim() && !/^Try 'hoverpad --help'/.test(l)).map((l) => l.trim());
  const last = me.output.filter((l) => l.trim()).pop();
  // What the game could not open it says in its loading line, once a try.
  const missed = new Set(me.output.join(' ').match(/Couldn't open \S+?\.(?=Couldn't|\s|$)/g) || []);
  if (!said.length && missed.size) said.push(...missed);
  else if (!said.length && last) said.push(last.trim());
  return [...me.plan.problems, ...said].join(' ');
}

async function finishRun(me, code, why) {
  pageSound.close(me.module);
  const sound = await fileDigest(me.module, '/out/sound.wav');
  const frames = await Promise.all(me.digests);
  $('trace').textContent = readText(me.module, '/out/trace');
  $('demo').textContent = readText(me.module, '/out/demo.keys');
  $('frames').textContent = frames.map((d, i) => `${i + 1} ${d}\n`).join('');
  $('output').textContent = me.output.join('\n');
  $('sound').textContent = sound;
  keepAll(me);
  if (run === me) {
    run = null;
    setPaused(false);
    keepAwake(false);
    const again = touchFirst() ? 'Tap the picture to play again' : 'Enter plays again';
    const text = why || (code !== 0 || me.plan.problems.length ? failureText(me) : me.plan.notice || '');
    const laps = me.output.filter((l) => /^(lap \d+|best):/.test(l)).map((l) => l.trim());
    say((text ? text + ' \u2013 ' : '') + (laps.length ? laps.join(', ') + '. ' : '') +
        `The game is over: ${again}, or choose a track.`);
    body.dataset.run = 'over';
  }
  document.title = `hoverpad: exit ${code}`;
}

function replay() {
  if (lastStart) startRun(lastStart);
}

// --- Tracks --------------------------------------------------------------------

// The pictures a track names: the first word of each of its texture lines,
// as many as the game takes (255).
function pictureNames(text) {
  const lines = text.split('\n').map((l) => l.replace(/\r$/, ''));
  const count = Math.min(parseInt(lines[0], 10) || 0, 255);
  const names = new Set(['hoverpad.pcx']);
  for (let i = 1; i <= count && i < lines.length; ++i) {
    const name = lines[i].split(' ').filter((w) => w)[0] || '';
    // Only a plain file name is fetched; anything else the game reports itself.
    if (/^[A-Za-z0-9_][A-Za-z0-9._-]*$/.test(name)) names.add(name);
  }
  return [...names];
}

async function fetchBytes(url, problems, what) {
  try {
    const response = await fetch(url);
    if (response.ok) return new Uint8Array(await response.arrayBuffer());
    problems.push(`Couldn't fetch ${what || url} (${response.status} ${response.statusText || 'error'}).`);
  } catch (e) {
    problems.push(`Couldn't fetch ${what || url}: ${e.message} (the network, or a server that does not allow it).`);
  }
  return null;
}

// The address of a folder, or of a package (NAME.hoverpad), or throws a
// message: http(s) only.
function folderURL(folder) {
  let base;
  try {
    base = new URL(folder.endsWith('/') || isPackage(folder) ? folder : folder + '/', location.href);
  } catch (e) {
    throw `The address's case=${folder} is not the address of a folder.`;
  }
  if (base.protocol !== 'http:' && base.protocol !== 'https:') {
    throw `The address's case=${folder} is not the address of a folder on a web server (http or https).`;
  }
  return base;
}

const isPackage = (name) => /\.hoverpad$/i.test(name);

// A package's file name, for its messages: the last part of its address.
const packageName = (url) => decodeURIComponent(url.pathname.split('/').pop());

// A track without its own sprite sheet gets the default track's, as the
// game's own default sheet stands in for it natively.
async function withDefaultSheet(files) {
  if (!files['hoverpad.pcx'] && tracks[0]) {
    const sheet = await fetchBytes(new URL('hoverpad.pcx', new URL(tracks[0].dir, location.href)), []);
    if (sheet) files['hoverpad.pcx'] = sheet;
  }
  return files;
}

// The files of a package picked or dropped (a File): its size is looked at
// before anything is read. Throws a message.
async function readPackageFile(file) {
  if (file.size > hoverpadZip.packageBytes) {
    throw new Error(`over ${hoverpadZip.packageBytes >> 20} MiB, too big for a track package`);
  }
  return hoverpadZip.readPackage(new Uint8Array(await file.arrayBuffer()));
}

// The track in a folder, with its pictures. A file that cannot be fetched
// is left out: the game says what it misses, as it does on a disk, after
// the page's own word on why.
async function fetchTrack(base, problems, stillWanted) {
  const files = {};
  const track = await fetchBytes(new URL('track', base), problems, new URL('track', base).href);
  if (track && stillWanted()) {
    files.track = track;
    const names = pictureNames(new TextDecoder('latin1').decode(track));
    const pictures = await Promise.all(names.map((n) => fetchBytes(new URL(n, base), problems, new URL(n, base).href)));
    names.forEach((n, i) => { if (pictures[i]) files[n] = pictures[i]; });
  }
  return files;
}

// A track kept in this browser (IndexedDB 'hoverpad', store 'tracks'): its
// files, or none when there is no such track (the game then says so).
function localTrack(name) {
  return new Promise((resolve) => {
    const none = (why) => {
      showStatus(`There is no track kept in this browser as '${name}'${why ? ` (${why})` : ''}.`);
      resolve({});
    };
    if (!window.indexedDB) return none('this browser keeps none');
    const open = indexedDB.open('hoverpad', 1);
    open.onupgradeneeded = () => open.result.createObjectStore('tracks');
    open.onerror = () => none(open.error && open.error.message);
    open.onsuccess = () => {
      const get = open.result.transaction('tracks').objectStore('tracks').get(name);
      get.onerror = () => none(get.error && get.error.message);
      get.onsuccess = () => (get.result && get.result.files ? resolve(get.result.files) : none());
    };
  });
}

let tracks = [];

// Every installed track's files, fetched once: { name: files }, those that
// could be fetched.
let installed = null;
function installedTracks() {
  if (!installed) {
    installed = Promise.all(tracks.map((t) => fetchTrack(new URL(t.dir, location.href), [], () => true)))
      .then((all) => {
        const out = {};
        tracks.forEach((t, i) => { if (all[i].track) out[t.name] = all[i]; });
        return out;
      });
    installed.then((out) => { if (!Object.keys(out).length) installed = null; });
  }
  return installed;
}

async function loadTrackList() {
  try {
    const response = await fetch('tracks/index.json');
    if (response.ok) tracks = await response.json();
  } catch (e) {
    tracks = [];
  }
  const select = $('track');
  for (const t of tracks) {
    const option = document.createElement('option');
    option.value = t.name;
    option.textContent = t.description ? `${t.name} \u2013 ${t.description}` : t.name;
    select.appendChild(option);
  }
}

// Every choice counts; a load that a later choice overtook gives up, so the
// latest choice always wins.
let choice = 0;

// The world table of an installed track, when hoverpad-server serves the
// page (its /api/ beside it): rank, player and time of the best laps, each
// raced as the ghost (&ghost=) at a click. Without a server there is no
// table and nothing is said. The server's words are text, never markup.
let worldAsked = 0;
async function showWorldTable(name) {
  const mine = ++worldAsked;
  const section = $('world');
  section.hidden = true;
  if (name === undefined) return;
  let entries;
  try {
    const response = await fetch(`/api/tracks/${encodeURIComponent(name)}/laps?limit=20`);
    if (!response.ok || !/json/.test(response.headers.get('Content-Type') || '')) return;
    entries = await response.json();
  } catch (e) {
    return;
  }
  if (mine !== worldAsked || !Array.isArray(entries)) return;
  const rows = $('world-rows');
  rows.replaceChildren();
  for (const e of entries) {
    if (!e || !/^\d{1,18}$/.test(String(e.id))) continue;
    const row = document.createElement('tr');
    for (const text of [e.rank, e.player, e.time]) {
      const cell = document.createElement('td');
      cell.textContent = String(text ?? '');
      row.appendChild(cell);
    }
    const cell = document.createElement('td');
    const link = document.createElement('a');
    link.textContent = 'Race';
    link.href = `?track=${encodeURIComponent(name)}&ghost=${encodeURIComponent(`/api/laps/${e.id}/ghost`)}`;
    link.title = `Race ${String(e.player ?? '')}'s lap as the ghost`;
    cell.appendChild(link);
    row.appendChild(cell);
    rows.appendChild(row);
  }
  $('world-none').hidden = rows.children.length > 0;
  section.hidden = false;
}

// Plays a track: { name } of the installed ones, { folder }, or { files } of
// the user's own, with the address's options (virtual runs) or the settings.
async function play(what, address) {
  const mine = ++choice;
  const stillWanted = () => mine === choice;
  stopRun();
  body.dataset.run = 'loading';
  say('Loading the track\u2026');
  showWorldTable(what.name);
  let entries;
  try {
    entries = await optionList;
  } catch (e) {
    if (stillWanted()) fail(`The page's settings could not be read: ${e.message}.`, 1);
    return;
  }
  const options = address || {};
  const virtual = options.keys !== undefined || options.frames !== undefined || options.headless === true;
  const plan = { virtual, problems: [], inputs: {}, files: what.files || {},
                 label: what.label || what.name || 'your track' };
  // A visit has the front door; a scripted run, or the editor's Play, the race at once.
  const defaults = virtual || what.local ? {} : pageDefaults;
  plan.options = virtual ? { ...options } : { ...defaults, ...loadSettings(), ...options };
  for (const key of Object.keys(plan.options)) {
    if (!entries.find((e) => e.name === key && (e.config || key in options))) delete plan.options[key];
  }
  let base = null;
  if (what.name !== undefined) {
    const t = tracks.find((x) => x.name === what.name);
    if (!t) {
      if (stillWanted()) {
        fail(tracks.length ? `There is no installed track called '${what.name}': the chooser lists them.`
                           : 'No tracks are installed beside this page (tracks/index.json).', 2);
      }
      return;
    }
    $('track').value = t.name;
    base = new URL(t.dir, location.href);
    // The menu offers every installed track, this one first (by its name).
    if (plan.options.menu && !virtual) plan.trackName = t.name;
  } else if (what.folder !== undefined && isPackage(what.folder.pathname)) {
    // A package refused, or not there, is a wrong address, as natively a wrong --track (2).
    const name = packageName(what.folder);
    plan.label = what.folder.href;
    const bytes = await fetchBytes(what.folder, plan.problems);
    if (!stillWanted()) return;
    if (!bytes) {
      fail(plan.problems.join(' '), 2);
      return;
    }
    try {
      plan.files = await withDefaultSheet(await hoverpadZip.readPackage(bytes));
    } catch (e) {
      if (stillWanted()) fail(`${name}: ${e.message}`, 2);
      return;
    }
    if (!stillWanted()) return;
  } else if (what.folder !== undefined) {
    base = what.folder;
    plan.label = what.folder.href;
  }
  // The script, the ghost and the track, all at once.
  const inputs = ['keys', 'ghost'].filter((n) => typeof plan.options[n] === 'string');
  const [files, ...given] = await Promise.all([
    base ? fetchTrack(base, plan.problems, stillWanted) : Promise.resolve(plan.files),
    ...inputs.map((n) => fetchBytes(new URL(plan.options[n], location.href), plan.problems,
                                    `the ${n === 'keys' ? 'key script' : 'ghost lap'} ${plan.options[n]}`)),
  ]).catch((e) => [null, `${e}`]);
  if (!stillWanted()) return;
  if (!files) {
    fail(`The track could not be loaded: ${given[0]}.`, 1);
    return;
  }
  for (let i = 0; i < inputs.length; ++i) {
    if (!given[i]) {
      fail(plan.problems.join(' '), 2);
      return;
    }
    plan.inputs[inputs[i]] = given[i];
  }
  plan.files = files;
  plan.menu = plan.options.menu === true;
  if (plan.menu && !virtual) plan.tracks = { ...(await installedTracks()) };
  if (plan.trackName !== undefined) plan.tracks[plan.trackName] = files;
  if (!stillWanted()) return;
  // A track the game would play as an empty world, or not at all, is said
  // first, in the words of the track check; the game then plays it as ever.
  if (!virtual && files.track) plan.notice = await checkTrack(files);
  if (!stillWanted()) return;
  startRun(plan);
}

// hoverpad --check on the files, before a game on the browser's clock: its
// summary and first finding when it finds anything, else nothing.
async function checkTrack(files) {
  const lines = [];
  let status = 0;
  try {
    await new Promise((resolve, reject) => {
      makeModule({
        print: (l) => lines.push(l),
        printErr: (l) => lines.push(l),
        onExit: (code) => { status = code; resolve(); },
      }).then((m) => {
        m.FS.mkdir('/run');
        for (const [name, data] of Object.entries(files)) m.FS.writeFile('/run/' + name, data);
        m.callMain(['--check', '/run']);
        resolve();
      }, reject);
    });
  } catch (e) {
    return '';
  }
  const summary = lines.find((l) => /\d+ errors?, \d+ warnings?$/.test(l));
  if (status === 0 && (!summary || /: 0 errors, 0 warnings$/.test(summary))) return '';
  const first = lines.find((l) => /: (error|warning):/.test(l));
  return `The track check: ${summary ? summary.replace(/^.*?: /, '') : 'the track did not load'}` +
         (first ? ` (${first.replace(/^\/run\//, '')})` : '') + '; the game plays it as it is.';
}

// "Play your own track": a track package (NAME.hoverpad, alone), or the
// track file and its pictures, picked or dropped. The file called track is
// the track (or else the one file that is not a picture); the hoverpad's
// sheet comes from the first installed track when it is not among them. A
// package that is refused is said, and the game being played goes on.
async function playOwn(fileList) {
  const mine = ++choice;
  const picked = [...fileList];   // the input's list empties once it is reset
  const pack = picked.find((f) => isPackage(f.name));
  let files = {};
  let label;
  if (pack && picked.length > 1) {
    say(`${pack.name} is a track package: choose it alone, or a track file and its pictures.`);
    return;
  }
  if (pack) {
    try {
      files = await readPackageFile(pack);
    } catch (e) {
      if (mine === choice) say(`${pack.name}: ${e.message}`);
      return;
    }
    label = pack.name;
  } else {
    for (const f of picked) files[f.name] = new Uint8Array(await f.arrayBuffer());
  }
  if (mine !== choice) return;
  const names = Object.keys(files);
  if (!files.track) {
    const others = names.filter((n) => !/\.pcx$/i.test(n));
    if (others.length !== 1) {
      say('Choose a track package (.hoverpad), or the track file (named track) and the pictures it names, together.');
      return;
    }
    files.track = files[others[0]];
    delete files[others[0]];
  }
  await withDefaultSheet(files);
  if (mine !== choice) return;
  play({ files, label }, null);
}

// --- Keys ----------------------------------------------------------------------

const held = new Set();      // codes the game was told are down
const hotkeys = new Set();   // codes the page took for itself until released

function sendKey(code, down) {
  if (!run || run.virtual || !run.module || !run.keyName || paused) return;
  if (down === held.has(code)) return;
  run.module.stringToUTF8(code, run.keyName, 64);
  run.module._hoverpad_key(run.keyName, down ? 1 : 0);
  if (down) held.add(code);
  else held.delete(code);
}

function releaseKeys() {
  for (const code of [...held]) sendKey(code, false);
  held.clear();
}

function onKey(event, down) {
  const code = event.code;
  if (down) pageSound.gesture();
  if (down && event.altKey && (code === 'Enter' || code === 'NumpadEnter')) {
    hotkeys.add(code);
    if (!event.repeat) toggleFullscreen();
    event.preventDefault();
    return;
  }
  if (hotkeys.has(code)) {
    if (!down) hotkeys.delete(code);
    event.preventDefault();
    return;
  }
  // Keys go to the game only while the picture has focus; a key let go
  // elsewhere is let go for the game too.
  if (document.activeElement !== canvas) {
    if (!down) sendKey(code, false);
    return;
  }
  if (code === 'Tab') return;   // the browser's: it moves the focus
  if (code === 'Pause') {
    if (down && !event.repeat) pausePressed();
    event.preventDefault();
    return;
  }
  if (!run) {
    if (down && !event.repeat && code === 'Enter' && lastStart) {
      event.preventDefault();
      replay();
    }
    return;
  }
  sendKey(code, down);
  // The page does not scroll or act on the game's keys; the browser keeps its
  // function keys and shortcuts.
  if (!event.ctrlKey && !event.metaKey && !/^F\d+$/.test(code)) event.preventDefault();
}
window.addEventListener('keydown', (e) => onKey(e, true));
window.addEventListener('keyup', (e) => onKey(e, false));
window.addEventListener('blur', releaseKeys);
canvas.addEventListener('blur', releaseKeys);

// --- Pause: the host's clock waits; the game sees no frame go by --------------------

// With the front door, Pause is its pause (the game's picture says PAUSED,
// Esc gives its menu); the page's own holds a run without it, and any run
// while the tab is hidden.
let paused = false;
function setPaused(on) {
  if (on === paused) return;
  if (on) releaseKeys();
  paused = on;
  if (run && run.module) run.module.hoverpadPaused = on;
  pageSound.hold(on || document.visibilityState === 'hidden');
  body.classList.toggle('paused', on);
  $('pause').setAttribute('aria-pressed', String(on));
  if (on) say('Paused: Pause or \u23f8 goes on.');
  else if (run) say(`Playing ${run.plan.label}.`);
}
function pausePressed() {
  if (!run || run.virtual) return;
  if (!paused && run.plan.menu && run.module) run.module._hoverpad_pause_press();
  else setPaused(!paused);
}
for (const id of ['pause', 'touch-pause']) {
  $(id).addEventListener('click', () => {
    pageSound.gesture();
    pausePressed();
    canvas.focus();
  });
}
document.addEventListener('visibilitychange', () => {
  const hidden = document.visibilityState === 'hidden';
  if (hidden && run && !run.virtual) setPaused(true);
  pageSound.hold(paused || hidden);
});

// --- The pointer over the picture: the menu's lines under it, a click or a tap takes one ---

function sendPointer(e, buttons) {
  if (!run || run.virtual || !run.module || paused) return;
  const r = canvas.getBoundingClientRect();
  const ratio = window.devicePixelRatio || 1;
  run.module._hoverpad_pointer(Math.round((e.clientX - r.left) * ratio), Math.round((e.clientY - r.top) * ratio),
                               buttons);
}
canvas.addEventListener('pointermove', (e) => sendPointer(e, e.buttons & 7));
canvas.addEventListener('pointerdown', (e) => {
  pageSound.gesture();
  sendPointer(e, e.pointerType === 'mouse' ? e.buttons & 7 : 1);
});
canvas.addEventListener('pointerup', (e) => sendPointer(e, e.buttons & 7));

// --- Touch controls: fingers on the buttons hold the keys they name ---------------

for (const button of document.querySelectorAll('#touch [data-code]')) {
  const fingers = new Set();
  const code = button.dataset.code;
  const lift = (e) => {
    fingers.delete(e.pointerId);
    if (fingers.size === 0) {
      button.classList.remove('held');
      sendKey(code, false);
    }
  };
  button.addEventListener('pointerdown', (e) => {
    e.preventDefault();
    pageSound.gesture();
    button.setPointerCapture(e.pointerId);
    fingers.add(e.pointerId);
    button.classList.add('held');
    if (!run && code !== 'Escape') {
      replay();
      return;
    }
    sendKey(code, true);
  });
  button.addEventListener('pointerup', lift);
  button.addEventListener('pointercancel', lift);
  button.addEventListener('lostpointercapture', lift);
  button.addEventListener('contextmenu', (e) => e.preventDefault());
}
function useTouch() {
  if (touchFirst()) return;
  body.classList.add('touch');
  showHint();
}
const coarse = matchMedia('(pointer: coarse)');
if (coarse.matches) useTouch();
coarse.addEventListener('change', () => { if (coarse.matches) useTouch(); });
window.addEventListener('pointerdown', (e) => { if (e.pointerType === 'touch') useTouch(); }, true);
// A tap on the picture after a game plays again.
canvas.addEventListener('pointerup', (e) => {
  if (e.pointerType === 'touch' && !run && lastStart && body.dataset.run === 'over') replay();
});

// --- The screen stays awake while a game is played, where the browser allows --------

let wakeLock = null;
async function keepAwake(on) {
  try {
    if (on && !wakeLock && navigator.wakeLock && document.visibilityState === 'visible') {
      wakeLock = await navigator.wakeLock.request('screen');
      wakeLock.addEventListener('release', () => { wakeLock = null; });
    } else if (!on && wakeLock) {
      const lock = wakeLock;
      wakeLock = null;
      await lock.release();
    }
  } catch (e) {
    wakeLock = null;   // refused (battery saver, no permission): the game goes on
  }
}
document.addEventListener('visibilitychange', () => {
  if (document.visibilityState === 'visible' && run && !run.virtual) keepAwake(true);
});

// --- Fullscreen ----------------------------------------------------------------

function toggleFullscreen() {
  if (document.fullscreenElement) document.exitFullscreen();
  else $('screen').requestFullscreen().catch(() => {});
}
$('fullscreen').addEventListener('click', () => {
  toggleFullscreen();
  canvas.focus();
});

// --- Controls --------------------------------------------------------------------

// The chooser plays a track picked with the pointer at once; one moved to
// with the arrow keys is played by Enter, so that looking through the list
// does not throw the game away.
const chooser = $('track');
let chosenByKey = false;
chooser.addEventListener('keydown', (e) => {
  if (e.key === 'Enter') {
    e.preventDefault();
    chosenByKey = false;
    choose(chooser.value);
  } else {
    chosenByKey = true;
  }
});
chooser.addEventListener('pointerdown', () => { chosenByKey = false; });
chooser.addEventListener('change', () => {
  if (chosenByKey) say(`Enter plays ${chooser.value}.`);
  else choose(chooser.value);
});
function choose(name) {
  history.replaceState(null, '', '?track=' + encodeURIComponent(name));
  play({ name }, null);
}
$('own').addEventListener('click', () => $('own-input').click());
$('own-input').addEventListener('change', (e) => {
  if (e.target.files.length) playOwn(e.target.files);
  e.target.value = '';
});
const screenBox = $('screen');
screenBox.addEventListener('dragover', (e) => {
  e.preventDefault();
  screenBox.classList.add('dropping');
});
screenBox.addEventListener('dragleave', () => screenBox.classList.remove('dropping'));
screenBox.addEventListener('drop', (e) => {
  e.preventDefault();
  screenBox.classList.remove('dropping');
  if (e.dataTransfer.files.length) playOwn(e.dataTransfer.files);
});

// --- Start ---------------------------------------------------------------------

// Offline after the first visit: the service worker keeps the site.
if ('serviceWorker' in navigator && /^https?:$/.test(location.protocol)) {
  navigator.serviceWorker.register('sw.js').catch(() => {});
}

(async () => {
  showHint();
  if (location.protocol === 'file:') {
    fail('This page is opened as a file, and a browser fetches nothing beside it then: serve its folder ' +
         '(./web in the source tree serves it on http://127.0.0.1:8018/, or any static web server).', 1);
    return;
  }
  const entries = await optionList.catch((e) => {
    fail(`The page's settings could not be read: ${e.message}.`, 1);
    return null;
  });
  if (!entries) return;
  entryList = entries;
  buildSettings(entries);
  await loadTrackList();
  let address;
  let folder = null;
  try {
    address = addressOptions(entries);
    if (params.has('case')) folder = folderURL(params.get('case'));
  } catch (message) {
    fail(String(message), 2);
    return;
  }
  if (params.has('local')) play({ files: await localTrack(params.get('local')), local: true }, address);
  else if (folder) play({ folder }, address);
  else if (params.has('track')) play({ name: params.get('track') }, address);
  else if (tracks.length) play({ name: tracks[0].name }, address);
  else fail('No tracks are installed beside this page (tracks/index.json).', 1);
})();
