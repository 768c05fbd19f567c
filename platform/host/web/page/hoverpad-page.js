// The page around the game (hoverpad.js and .wasm, the web host): it fetches
// a track and its pictures into the game's file system, starts one run of
// the game at a time, draws its picture sharp at 4:3, passes key events on
// by KeyboardEvent.code, and shows what a run leaves when it ends.
//
// The address says what to run (what the tests and a link to a track use):
//   ?case=URL/   the track in that folder: URL/track, every picture it
//                names and URL/hoverpad.pcx
//   &keys=URL    play that key script, on the virtual clock
//   &frames=N    Esc before frame N reads the keys, on the virtual clock
//   &timedemo    with keys: time the frames, uncapped and undrawn, as
//                --timedemo does (no trace or demo kept); its line is in
//                <pre id="output">
//   ?track=NAME  one of the installed tracks (tracks/index.json)
//   ?local=NAME  a track kept in this browser under NAME (the editor's Play
//                keeps its track as 'editor'), with keys= and frames= as case=
// When a run ends, <pre id="trace"> holds its trace, <pre id="frames"> the
// digest of every frame (on the virtual clock), <pre id="demo"> the bytes the
// game received, and the title says "hoverpad: exit S".
'use strict';

const params = new URLSearchParams(location.search);
const $ = (id) => document.getElementById(id);
const canvas = $('picture');
const showStatus = (text) => { $('status').textContent = text; };

// --- Drawing ---------------------------------------------------------------

const source = document.createElement('canvas');   // the 320x200 picture
source.width = 320;
source.height = 200;
const sourceContext = source.getContext('2d');
const sourceImage = sourceContext.createImageData(320, 200);
const sourceWords = new Uint32Array(sourceImage.data.buffer);
const palette = new Uint32Array(256);
const sharp = document.createElement('canvas');    // the whole-factor picture
let graphics = false;                              // mode 13h on screen

const widen = (v) => (v << 2) | (v >> 4);

function drawPicture(pixels, dac, mode) {
  graphics = mode === 0x13;
  if (graphics) {
    for (let i = 0; i < 256; ++i) {
      palette[i] = 0xff000000 | (widen(dac[3 * i + 2]) << 16) | (widen(dac[3 * i + 1]) << 8) |
                   widen(dac[3 * i]);
    }
    for (let i = 0; i < 64000; ++i) sourceWords[i] = palette[pixels[i]];
    sourceContext.putImageData(sourceImage, 0, 0);
  }
  present();
}

// Where the picture goes: the window's own layout, from the game's code.
let layoutOf = null;

// Nearest neighbour to a whole factor, then once smoothly to the canvas,
// with black bars where the shape differs; text mode shows black.
function present() {
  const ratio = window.devicePixelRatio || 1;
  const width = Math.max(1, Math.round(canvas.clientWidth * ratio));
  const height = Math.max(1, Math.round(canvas.clientHeight * ratio));
  if (canvas.width !== width || canvas.height !== height) {
    canvas.width = width;
    canvas.height = height;
  }
  const c = canvas.getContext('2d');
  c.fillStyle = '#000';
  c.fillRect(0, 0, width, height);
  if (!graphics || !layoutOf) return;
  const l = layoutOf(width, height);
  if (sharp.width !== 320 * l.fx || sharp.height !== 200 * l.fy) {
    sharp.width = 320 * l.fx;
    sharp.height = 200 * l.fy;
  }
  const s = sharp.getContext('2d');
  s.imageSmoothingEnabled = false;
  s.drawImage(source, 0, 0, sharp.width, sharp.height);
  c.imageSmoothingEnabled = true;
  c.imageSmoothingQuality = 'high';
  c.drawImage(sharp, l.x, l.y, l.width, l.height);
}
new ResizeObserver(present).observe(canvas);

// --- Runs --------------------------------------------------------------------

let run = null;        // the run on screen: { module, virtual, ... }
let lastStart = null;  // how it was started, to play again

function hexOf(buffer) {
  return Array.from(new Uint8Array(buffer), (b) => b.toString(16).padStart(2, '0')).join('');
}

// The digest of a frame as the tests take it of a PNG dump: the palette
// widened to 8 bits, then the pixels.
function frameDigest(pixels, dac) {
  const bytes = new Uint8Array(768 + 64000);
  for (let i = 0; i < 768; ++i) bytes[i] = widen(dac[i]);
  bytes.set(pixels, 768);
  return crypto.subtle.digest('SHA-256', bytes).then(hexOf);
}

function readText(module, path) {
  try {
    return module.FS.readFile(path, { encoding: 'utf8' });
  } catch (e) {
    return '';
  }
}

// files: { name: Uint8Array } for the game's directory; options: virtual,
// keys (Uint8Array of a key script) and frames (the text of N).
function startRun(files, options) {
  stopRun();
  lastStart = { files, options };
  // A timedemo times the game alone: the trace and the demo, each line
  // written out as it is complete, would cost the browser more than a frame.
  const args = ['--dir', '/run'];
  if (!options.timedemo) args.push('--trace', '/out/trace', '--record', '/out/demo.keys');
  if (options.keys) args.push('--keys', '/in/keys');
  if (options.frames) args.push('--frames', options.frames);
  if (options.virtual) args.push('--headless');
  if (options.timedemo) args.push('--timedemo');
  const me = { module: null, virtual: options.virtual, digests: [], output: [], stopped: false };
  run = me;
  const say = (line) => {
    me.output.push(line);
    if (run === me && line.trim()) showStatus(line.trim());
  };
  createHoverpad({
    print: say,
    printErr: say,
    hoverpadShow(pixels, dac, mode, frame) {
      if (run !== me) return;
      if (frame && me.virtual && window.crypto && crypto.subtle) me.digests.push(frameDigest(pixels, dac));
      drawPicture(pixels, dac, mode);
    },
    onExit(code) {
      if (me.stopped) return;
      finishRun(me, code);
    },
  }).then((module) => {
    me.module = module;
    if (me.stopped) return;
    const FS = module.FS;
    for (const dir of ['/run', '/out', '/in']) FS.mkdir(dir);
    for (const [name, data] of Object.entries(files)) FS.writeFile('/run/' + name, data);
    if (options.keys) FS.writeFile('/in/keys', options.keys);
    const layout = module._malloc(6 * 4);
    layoutOf = (width, height) => {
      module._hoverpad_layout(width, height, layout);
      const v = module.HEAP32.subarray(layout >> 2, (layout >> 2) + 6);
      return { x: v[0], y: v[1], width: v[2], height: v[3], fx: v[4], fy: v[5] };
    };
    me.keyName = module._malloc(64);
    canvas.focus();
    if (!me.virtual) showStatus('Arrow keys drive, Esc ends the game, Alt+Enter is fullscreen.');
    // What a script can wait for: the page's runs so far, and that one plays.
    document.body.dataset.runs = String(Number(document.body.dataset.runs || 0) + 1);
    document.body.dataset.run = me.virtual ? 'scripted' : 'playing';
    module.callMain(args);
  });
}

// Another run takes the screen: the one before ends at its next wait, unseen.
function stopRun() {
  if (!run) return;
  releaseKeys();
  run.stopped = true;
  if (run.module) run.module.hoverpadStopAsked = true;
  run = null;
}

async function finishRun(me, code) {
  const frames = await Promise.all(me.digests);
  $('trace').textContent = readText(me.module, '/out/trace');
  $('demo').textContent = readText(me.module, '/out/demo.keys');
  $('frames').textContent = frames.map((d, i) => `${i + 1} ${d}\n`).join('');
  $('output').textContent = me.output.join('\n');
  if (run === me) {
    run = null;
    document.body.dataset.run = 'over';
    const last = me.output.filter((l) => l.trim()).pop();
    showStatus((code !== 0 && last ? last.trim() + ' \u2013 ' : '') +
               'The game is over: Enter plays again, or choose a track.');
  }
  document.title = `hoverpad: exit ${code}`;
}

// --- Tracks --------------------------------------------------------------------

// The pictures a track names: the first word of each of its texture lines.
function pictureNames(text) {
  const lines = text.split(/\r?\n/);
  const count = parseInt(lines[0], 10);
  const names = new Set(['hoverpad.pcx']);
  for (let i = 1; i <= count && i < lines.length && names.size <= 64; ++i) {
    const name = lines[i].trim().split(/\s+/)[0];
    // Only a plain file name is fetched; anything else the game reports itself.
    if (/^[A-Za-z0-9_][A-Za-z0-9._-]*$/.test(name)) names.add(name);
  }
  return [...names];
}

async function fetchBytes(url, problems) {
  try {
    const response = await fetch(url);
    if (response.ok) return new Uint8Array(await response.arrayBuffer());
    problems.push(`${url}: ${response.status} ${response.statusText}`);
  } catch (e) {
    problems.push(`${url}: ${e.message}`);
  }
  return null;
}

// The track in a folder at this address, with its pictures. A file that
// cannot be fetched is left out: the game says what it misses, as it does
// on a disk.
async function fetchTrack(folder) {
  const base = new URL(folder.endsWith('/') ? folder : folder + '/', location.href);
  const problems = [];
  const files = {};
  showStatus('Loading the track...');
  const track = await fetchBytes(new URL('track', base), problems);
  if (track) {
    files.track = track;
    const names = pictureNames(new TextDecoder('latin1').decode(track));
    const pictures = await Promise.all(names.map((n) => fetchBytes(new URL(n, base), problems)));
    names.forEach((n, i) => { if (pictures[i]) files[n] = pictures[i]; });
  }
  if (problems.length) showStatus(problems.join('; '));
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

async function playInstalled(name) {
  const t = tracks.find((x) => x.name === name) || tracks[0];
  if (!t) {
    showStatus('No tracks are installed beside this page (tracks/index.json).');
    return;
  }
  $('track').value = t.name;
  startRun(await fetchTrack(t.dir), { virtual: false });
}

// "Play your own track": the track file and its pictures, picked or dropped.
// The file called track is the track (or else the one file that is not a
// picture); the hoverpad's sheet comes from the first installed track when
// it is not among them.
async function playOwn(fileList) {
  const picked = [...fileList];   // the input's list empties once it is reset
  const files = {};
  for (const f of picked) files[f.name] = new Uint8Array(await f.arrayBuffer());
  const names = Object.keys(files);
  if (!files.track) {
    const others = names.filter((n) => !/\.pcx$/i.test(n));
    if (others.length !== 1) {
      showStatus('Choose the track file (named track) and the pictures it names, together.');
      return;
    }
    files.track = files[others[0]];
    delete files[others[0]];
  }
  if (!files['hoverpad.pcx'] && tracks[0]) {
    const problems = [];
    const sheet = await fetchBytes(new URL('hoverpad.pcx', new URL(tracks[0].dir, location.href)), problems);
    if (sheet) files['hoverpad.pcx'] = sheet;
  }
  startRun(files, { virtual: false });
}

// --- Keys ----------------------------------------------------------------------

const held = new Set();      // codes the game was told are down
const hotkeys = new Set();   // codes the page took for itself until released

function sendKey(code, down) {
  if (!run || run.virtual || !run.module || !run.keyName) return;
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
  if (event.target instanceof HTMLSelectElement || event.target instanceof HTMLInputElement) return;
  if (!run) {
    if (down && code === 'Enter' && lastStart) startRun(lastStart.files, lastStart.options);
    return;
  }
  if (!down && !held.has(code)) return;
  sendKey(code, down);
  // The page does not scroll or act on the game's keys; the browser keeps its
  // function keys and shortcuts.
  if (!event.ctrlKey && !event.metaKey && !/^F\d+$/.test(code)) event.preventDefault();
}
window.addEventListener('keydown', (e) => onKey(e, true));
window.addEventListener('keyup', (e) => onKey(e, false));
window.addEventListener('blur', releaseKeys);

// --- Fullscreen ----------------------------------------------------------------

function toggleFullscreen() {
  if (document.fullscreenElement) document.exitFullscreen();
  else $('screen').requestFullscreen().catch(() => {});
}
$('fullscreen').addEventListener('click', (e) => {
  toggleFullscreen();
  e.target.blur();
});

// --- Controls --------------------------------------------------------------------

$('track').addEventListener('change', (e) => {
  const name = e.target.value;
  e.target.blur();
  history.replaceState(null, '', '?track=' + encodeURIComponent(name));
  playInstalled(name);
});
$('own').addEventListener('click', (e) => {
  e.target.blur();
  $('own-input').click();
});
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

(async () => {
  await loadTrackList();
  const folder = params.get('case');
  const local = params.get('local');
  if (!folder && local === null) {
    playInstalled(params.get('track'));
    return;
  }
  const options = { virtual: params.has('keys') || params.has('frames') };
  if (params.has('frames')) options.frames = params.get('frames');
  options.timedemo = params.has('timedemo');
  if (params.has('keys')) {
    const problems = [];
    options.keys = await fetchBytes(new URL(params.get('keys'), location.href), problems);
    if (!options.keys) {
      showStatus(problems.join('; '));
      document.title = 'hoverpad: exit 2';
      return;
    }
  }
  startRun(local !== null ? await localTrack(local) : await fetchTrack(folder), options);
})();
