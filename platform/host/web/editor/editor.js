// The track editor's page. The track lives in the editor's WebAssembly
// (hoverpad-editor.js, extras/editor_commands.h): the page sends it each
// step as a line of words and draws what it answers: the plan (walls in
// their textures' colours, the start and its gate, the check's findings),
// the game's own view from the point and heading picked on the plan, the
// textures. Nothing leaves the browser unless the maker saves it.
//
// The address says what to open:
//   ?edit=URL/       the track in that folder on the site (its track, the
//                    pictures it names, hoverpad.pcx, description)
//   ?track=NAME      one of the installed tracks (../tracks/index.json)
//   #share=DATA      a track a link holds (Share link makes them)
// and by default the first installed track. The title says
// "hoverpad editor: NAME (N walls)".
'use strict';

const $ = (id) => document.getElementById(id);
const params = new URLSearchParams(location.search);
const plan = $('plan');
const body = document.body;

function say(text, bad) {
  $('status').textContent = text;
  $('status').classList.toggle('bad', !!bad);
}

// --- The editor's WebAssembly ------------------------------------------------

let wasm = null;
let folder = null;    // its folder for the track open now, /edit/N
let opens = 0;
let state = null;     // what the last step answered
let track = null;     // { name, files: { name: Uint8Array } but the track file, base: URL or null }

function step(line) {
  const answer = JSON.parse(wasm.ccall('editor_command', 'string', ['string', 'string'], [folder, line]));
  if (answer.walls) show(answer);
  if (!answer.ok && answer.error) say(answer.error, true);
  return answer;
}

function trackText() {
  return wasm.UTF8ToString(wasm._editor_text());
}

// --- Opening -------------------------------------------------------------------

let defaultSheet = null;   // the site's hoverpad.pcx, for a track without one

async function fetchBytes(url) {
  const response = await fetch(url);
  if (!response.ok) throw new Error(`${url}: ${response.status} ${response.statusText || 'error'}`);
  return new Uint8Array(await response.arrayBuffer());
}

async function siteSheet() {
  if (!defaultSheet) {
    try {
      defaultSheet = await fetchBytes(new URL('../tracks/default/hoverpad.pcx', location.href));
    } catch (e) {
      defaultSheet = null;
    }
  }
  return defaultSheet;
}

// The pictures a track names: the first word of each of its texture lines.
function pictureNames(text) {
  const lines = text.split(/\r?\n/);
  const count = parseInt(lines[0], 10);
  const names = new Set();
  for (let i = 1; i <= count && i < lines.length && names.size < 256; ++i) {
    const name = lines[i].split(' ').filter((w) => w)[0];
    if (name && /^[A-Za-z0-9_][A-Za-z0-9._-]*$/.test(name)) names.add(name);
  }
  return [...names];
}

// files: { name: Uint8Array }, the track file among them as 'track'.
async function openTrack(name, files, base) {
  if (!files.track) {
    say('There is no file called track among these: choose the track file and its pictures together.', true);
    return false;
  }
  if (!files['hoverpad.pcx']) {
    const sheet = await siteSheet();
    if (sheet) files['hoverpad.pcx'] = sheet;
  }
  const previous = folder;
  folder = `/edit/${++opens}`;
  wasm.FS.mkdir(folder);
  for (const [n, data] of Object.entries(files)) wasm.FS.writeFile(`${folder}/${n}`, data);
  const answer = step('open');
  if (!answer.ok && !answer.refused) {
    folder = previous;
    say(`${name}: ${answer.error}. The editor cannot open it.`, true);
    return false;
  }
  const rest = { ...files };
  delete rest.track;
  track = { name, files: rest, base };
  selected = -1;
  view = { x: 0, y: 1, heading: 0 };
  fit();
  show(answer);
  if (answer.refused) {
    say(`${name}: the game refuses this track (the errors are listed under Check). Shown is what could be read: ` +
        `${answer.walls.length} walls, ${answer.textures.length} textures; the first change writes the track as ` +
        'shown, without what could not be read. Play waits until the track loads.', true);
  } else {
    say(`${name}: ${answer.walls.length} walls, ${answer.textures.length} textures.`);
  }
  body.dataset.opens = String(opens);
  return true;
}

async function openFolderURL(url, name) {
  const base = new URL(url.endsWith('/') ? url : url + '/', location.href);
  say('Loading the track\u2026');
  try {
    const files = { track: await fetchBytes(new URL('track', base)) };
    const names = pictureNames(new TextDecoder('latin1').decode(files.track));
    for (const n of [...names, 'hoverpad.pcx', 'description']) {
      try {
        files[n] = await fetchBytes(new URL(n, base));
      } catch (e) {
        if (names.includes(n)) say(`${e.message}: the game shows what it has instead.`, true);
      }
    }
    return openTrack(name || decodeURIComponent(base.pathname.split('/').filter((p) => p).pop() || 'track'),
                     files, base);
  } catch (e) {
    say(`The track could not be loaded: ${e.message}.`, true);
    return false;
  }
}

// Files the maker picked: a folder's, or a .zip of one.
async function openPicked(list) {
  const picked = [...list];
  let files = {};
  let name = 'track';
  const zip = picked.find((f) => /\.(zip|hoverpad)$/i.test(f.name));
  try {
    if (zip) {
      files = await hoverpadZip.read(new Uint8Array(await zip.arrayBuffer()));
      name = zip.name.replace(/\.(zip|hoverpad)$/i, '');
    } else {
      for (const f of picked) files[f.name] = new Uint8Array(await f.arrayBuffer());
      const path = picked[0] && picked[0].webkitRelativePath;
      if (path && path.includes('/')) name = path.split('/')[0];
    }
  } catch (e) {
    say(`${zip ? zip.name : 'The files'}: ${e.message}`, true);
    return false;
  }
  if (!files.track) {
    const others = Object.keys(files).filter((n) => !/\.pcx$/i.test(n) && n !== 'description');
    if (others.length === 1) {
      files.track = files[others[0]];
      delete files[others[0]];
    }
  }
  return openTrack(name, files, null);
}

let installed = [];

async function loadInstalled() {
  try {
    const response = await fetch('../tracks/index.json');
    if (response.ok) installed = await response.json();
  } catch (e) {
    installed = [];
  }
  for (const t of installed) {
    const option = document.createElement('option');
    option.value = t.name;
    option.textContent = t.name;
    option.title = t.description || '';
    $('installed').appendChild(option);
  }
}

function openInstalled(name) {
  const t = installed.find((x) => x.name === name);
  if (!t) {
    say(installed.length ? `There is no installed track called '${name}'.` : 'No tracks are installed beside this page.', true);
    return Promise.resolve(false);
  }
  $('installed').value = t.name;
  return openFolderURL(new URL('../' + t.dir, location.href).href, t.name);
}

// --- Saving, sharing, playing ----------------------------------------------------

// The track's folder as the game reads it: the track file, the pictures it
// names that are here, the sprite sheet and the description.
function folderFiles() {
  const files = { track: new TextEncoder().encode(trackText()) };
  const wanted = new Set(state.textures.map((t) => t.picture));
  for (const [n, data] of Object.entries(track.files)) {
    if (wanted.has(n) || n === 'hoverpad.pcx' || n === 'description') files[n] = data;
  }
  return files;
}

function download(blob, name) {
  const a = document.createElement('a');
  a.href = URL.createObjectURL(blob);
  a.download = name;
  document.body.appendChild(a);
  a.click();
  a.remove();
  setTimeout(() => URL.revokeObjectURL(a.href), 60000);
}

function save() {
  if (!state) return;
  const name = (track.name || 'track').replace(/[^A-Za-z0-9._-]+/g, '_');
  download(hoverpadZip.write(folderFiles()), `${name}.zip`);
  say(`Saved ${name}.zip: unpack it into a folder of its own and play it with hoverpad --track FOLDER.`);
}

function base64url(bytes) {
  let s = '';
  for (let i = 0; i < bytes.length; i += 0x8000) s += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
  return btoa(s).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
}

function fromBase64url(text) {
  const s = atob(text.replace(/-/g, '+').replace(/_/g, '/'));
  return Uint8Array.from(s, (c) => c.charCodeAt(0));
}

async function squeeze(bytes, compress) {
  const kind = compress ? new CompressionStream('deflate-raw') : new DecompressionStream('deflate-raw');
  return new Uint8Array(await new Response(new Blob([bytes]).stream().pipeThrough(kind)).arrayBuffer());
}

// A link's track: a name and files, each as NAME NUL SIZE (4 bytes) BYTES,
// deflated where the browser can ('z' first, else 'r' for raw).
function packFiles(name, files) {
  const encoder = new TextEncoder();
  const chunks = [encoder.encode(name), new Uint8Array([0])];
  for (const [n, data] of Object.entries(files)) {
    const size = new DataView(new ArrayBuffer(4));
    size.setUint32(0, data.length, true);
    chunks.push(encoder.encode(n), new Uint8Array([0]), new Uint8Array(size.buffer), data);
  }
  const out = new Uint8Array(chunks.reduce((s, c) => s + c.length, 0));
  let at = 0;
  for (const c of chunks) {
    out.set(c, at);
    at += c.length;
  }
  return out;
}

function unpackFiles(bytes) {
  const decoder = new TextDecoder();
  let at = bytes.indexOf(0);
  if (at < 0) throw new Error('the link is damaged');
  const name = decoder.decode(bytes.subarray(0, at++));
  const files = {};
  while (at < bytes.length) {
    const nul = bytes.indexOf(0, at);
    if (nul < 0 || nul + 5 > bytes.length) throw new Error('the link is damaged');
    const n = decoder.decode(bytes.subarray(at, nul));
    const size = new DataView(bytes.buffer, bytes.byteOffset + nul + 1, 4).getUint32(0, true);
    const start = nul + 5;
    if (start + size > bytes.length) throw new Error('the link is cut short');
    files[n] = bytes.slice(start, start + size);
    at = start + size;
  }
  return { name, files };
}

async function shareLink() {
  if (!state) return;
  const files = folderFiles();
  // The site's own sprite sheet needs no room in the link.
  const sheet = await siteSheet();
  if (sheet && files['hoverpad.pcx'] && sheet.length === files['hoverpad.pcx'].length &&
      sheet.every((b, i) => b === files['hoverpad.pcx'][i])) {
    delete files['hoverpad.pcx'];
  }
  const packed = packFiles(track.name || 'track', files);
  const data = typeof CompressionStream !== 'undefined' ? 'z' + base64url(await squeeze(packed, true))
                                                         : 'r' + base64url(packed);
  const link = `${location.origin}${location.pathname}#share=${data}`;
  if (link.length > 1500000) {
    say(`This track needs a link of ${link.length} characters, too long to share: Save it instead.`, true);
    return;
  }
  history.replaceState(null, '', link);
  try {
    await navigator.clipboard.writeText(link);
    say(`The link that holds this track (${link.length} characters) is in the address bar and on the clipboard.`);
  } catch (e) {
    say(`The link that holds this track (${link.length} characters) is in the address bar.`);
  }
}

async function openShared(data) {
  try {
    let bytes = fromBase64url(data.slice(1));
    if (data[0] === 'z') bytes = await squeeze(bytes, false);
    else if (data[0] !== 'r') throw new Error('the link is damaged');
    const { name, files } = unpackFiles(bytes);
    return openTrack(name, files, null);
  } catch (e) {
    say(`The shared track could not be read: ${e.message}.`, true);
    return false;
  }
}

// The game's page plays what the editor keeps in the browser (IndexedDB,
// the page's ?local=NAME), here under 'editor'.
function keepForPlay(files) {
  return new Promise((resolve, reject) => {
    const open = indexedDB.open('hoverpad', 1);
    open.onupgradeneeded = () => open.result.createObjectStore('tracks');
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const db = open.result;
      const t = db.transaction('tracks', 'readwrite');
      t.objectStore('tracks').put({ name: track.name, files }, 'editor');
      t.oncomplete = () => {
        db.close();
        resolve();
      };
      t.onerror = () => reject(t.error);
    };
  });
}

async function play() {
  if (!state || !state.loaded) return;
  try {
    await keepForPlay(folderFiles());
  } catch (e) {
    say(`The browser would not keep the track for the game (${e.message}): Save it and play it with hoverpad.`, true);
    return;
  }
  const address = new URL('../index.html?local=editor', location.href).href;
  if (!window.open(address, 'hoverpad-play')) location.href = address;
}

// --- The plan ------------------------------------------------------------------

let scale = 8;             // pixels a unit
let centre = { x: 0, y: 20 };
let selected = -1;
let current = 1;           // the texture a new wall takes
let view = { x: 0, y: 1, heading: 0 };
let drag = null;
let hover = null;          // { wall, end } under the pointer
const ratio = () => window.devicePixelRatio || 1;

function toScreen(x, y) {
  return [plan.clientWidth / 2 + (x - centre.x) * scale, plan.clientHeight / 2 - (y - centre.y) * scale];
}

function toPlan(sx, sy) {
  return { x: centre.x + (sx - plan.clientWidth / 2) / scale, y: centre.y - (sy - plan.clientHeight / 2) / scale };
}

function fit() {
  if (!state) return;
  let minX = 0, maxX = 0, minY = 1, maxY = 1;
  for (const w of state.walls) {
    minX = Math.min(minX, w[0], w[2]);
    maxX = Math.max(maxX, w[0], w[2]);
    minY = Math.min(minY, w[1], w[3]);
    maxY = Math.max(maxY, w[1], w[3]);
  }
  const width = Math.max(plan.clientWidth - 60, 100), height = Math.max(plan.clientHeight - 90, 100);
  scale = Math.min(width / Math.max(maxX - minX, 1), height / Math.max(maxY - minY, 1));
  if (!isFinite(scale) || scale <= 0) scale = 1e-6;
  centre = { x: minX / 2 + maxX / 2, y: minY / 2 + maxY / 2 };
  draw();
}

// 1, 2 or 5 times a power of ten: grid lines about 40 pixels or more apart.
function gridStep() {
  const raw = 40 / scale;
  const p = Math.pow(10, Math.floor(Math.log10(raw)));
  for (const m of [1, 2, 5, 10]) if (m * p >= raw) return m * p;
  return 10 * p;
}

function findingsByWall() {
  const marks = new Map();
  for (const f of state.findings) {
    if (f.wall < 0) continue;
    marks.set(f.wall, marks.get(f.wall) === 'error' || f.error ? 'error' : 'warning');
  }
  return marks;
}

function draw() {
  const r = ratio();
  const w = plan.clientWidth, h = plan.clientHeight;
  if (plan.width !== Math.round(w * r) || plan.height !== Math.round(h * r)) {
    plan.width = Math.round(w * r);
    plan.height = Math.round(h * r);
  }
  const c = plan.getContext('2d');
  c.setTransform(r, 0, 0, r, 0, 0);
  c.fillStyle = '#141a14';
  c.fillRect(0, 0, w, h);
  if (!state) return;

  // The grid, and the axes through the origin.
  const g = gridStep();
  const a = toPlan(0, h), b = toPlan(w, 0);
  c.lineWidth = 1;
  c.strokeStyle = '#1f281f';
  c.beginPath();
  for (let x = Math.ceil(a.x / g) * g; x <= b.x; x += g) {
    const [sx] = toScreen(x, 0);
    c.moveTo(Math.round(sx) + 0.5, 0);
    c.lineTo(Math.round(sx) + 0.5, h);
  }
  for (let y = Math.ceil(a.y / g) * g; y <= b.y; y += g) {
    const [, sy] = toScreen(0, y);
    c.moveTo(0, Math.round(sy) + 0.5);
    c.lineTo(w, Math.round(sy) + 0.5);
  }
  c.stroke();

  const marks = findingsByWall();
  // A wall's line on the plan, in a colour and width of its own.
  const wallLine = (wall, style, width) => {
    const [x1, y1] = toScreen(wall[0], wall[1]), [x2, y2] = toScreen(wall[2], wall[3]);
    c.strokeStyle = style;
    c.lineWidth = width;
    c.beginPath();
    c.moveTo(x1, y1);
    c.lineTo(x2, y2);
    c.stroke();
  };
  // The walls a finding is about, under their own lines.
  c.lineCap = 'round';
  for (const [k, kind] of marks)
    wallLine(state.walls[k], kind === 'error' ? 'rgba(255,60,60,0.55)' : 'rgba(255,170,40,0.45)', 11);
  if (selected >= 0 && selected < state.walls.length) wallLine(state.walls[selected], '#fff', 7);
  for (const wall of state.walls) {
    const t = state.textures[wall[4] - 1];
    wallLine(wall, t ? t.colour : '#888', 3);
  }
  // End points, where there is room to pick them.
  if (state.walls.length < 5000 && scale > 2) {
    c.fillStyle = '#ddd';
    for (const wall of state.walls) {
      for (const e of [0, 2]) {
        const [x, y] = toScreen(wall[e], wall[e + 1]);
        c.fillRect(x - 2, y - 2, 4, 4);
      }
    }
  }
  if (hover) {
    const wall = state.walls[hover.wall];
    if (wall) {
      const [x, y] = toScreen(wall[2 * hover.end], wall[2 * hover.end + 1]);
      c.strokeStyle = '#ff0';
      c.lineWidth = 2;
      c.strokeRect(x - 5, y - 5, 10, 10);
    }
  }
  // A mark at the middle of each wall a finding is about, its number in the list.
  c.font = 'bold 11px sans-serif';
  c.textAlign = 'center';
  c.textBaseline = 'middle';
  state.findings.forEach((f, i) => {
    if (f.wall < 0) return;
    const wall = state.walls[f.wall];
    const [x, y] = toScreen(wall[0] / 2 + wall[2] / 2, wall[1] / 2 + wall[3] / 2);
    c.fillStyle = f.error ? '#d33' : '#d80';
    c.beginPath();
    c.arc(x, y, 8, 0, 2 * Math.PI);
    c.fill();
    c.fillStyle = '#fff';
    c.fillText(String(i + 1), x, y + 0.5);
  });

  // The start gate, along y = 1 out to the walls it meets.
  if (state.gate) {
    const [gx1, gy] = toScreen(state.gate[0], 1), [gx2] = toScreen(state.gate[1], 1);
    c.setLineDash([6, 4]);
    c.strokeStyle = '#ee4';
    c.lineWidth = 2;
    c.beginPath();
    c.moveTo(gx1, gy);
    c.lineTo(gx2, gy);
    c.stroke();
    c.setLineDash([]);
  }
  // The start (0, 1), facing +y.
  const [sx, sy] = toScreen(0, 1);
  c.fillStyle = '#fff';
  c.strokeStyle = '#000';
  c.lineWidth = 2;
  c.beginPath();
  c.arc(sx, sy, 5, 0, 2 * Math.PI);
  c.fill();
  c.stroke();
  arrow(c, sx, sy, 0, 22, '#fff');

  // The view: the hoverpad, the camera 3 units behind it and the 64 degrees it sees.
  const rad = (view.heading * Math.PI) / 180;
  const dx = Math.sin(rad), dy = Math.cos(rad);
  const [cx, cy] = toScreen(view.x - 3 * dx, view.y - 3 * dy);
  const reach = Math.max(60, 30 * scale);
  c.fillStyle = 'rgba(120,200,255,0.12)';
  c.beginPath();
  c.moveTo(cx, cy);
  for (const off of [-32, 32]) {
    const q = rad + (off * Math.PI) / 180;
    c.lineTo(cx + Math.sin(q) * reach, cy - Math.cos(q) * reach);
  }
  c.closePath();
  c.fill();
  const [hx, hy] = toScreen(view.x, view.y);
  c.fillStyle = '#7cf';
  c.beginPath();
  c.arc(hx, hy, 4, 0, 2 * Math.PI);
  c.fill();
  arrow(c, hx, hy, view.heading, 16, '#7cf');

  // The centre line being clicked: from the start through the points, and
  // (dotted) back to it.
  if (centrePoints.length) {
    c.strokeStyle = '#9cf';
    c.lineWidth = 2;
    c.setLineDash([5, 4]);
    c.beginPath();
    c.moveTo(...toScreen(0, 1));
    for (const p of centrePoints) c.lineTo(...toScreen(p.x, p.y));
    c.stroke();
    c.setLineDash([1, 4]);
    c.beginPath();
    c.moveTo(...toScreen(centrePoints[centrePoints.length - 1].x, centrePoints[centrePoints.length - 1].y));
    c.lineTo(...toScreen(0, 1));
    c.stroke();
    c.setLineDash([]);
    c.fillStyle = '#9cf';
    for (const p of centrePoints) {
      const [x, y] = toScreen(p.x, p.y);
      c.fillRect(x - 3, y - 3, 6, 6);
    }
  }
  // A wall being drawn.
  if (drag && drag.kind === 'add' && drag.b) {
    const [x1, y1] = toScreen(drag.a.x, drag.a.y), [x2, y2] = toScreen(drag.b.x, drag.b.y);
    c.setLineDash([4, 3]);
    c.strokeStyle = state.textures[current - 1] ? state.textures[current - 1].colour : '#fff';
    c.lineWidth = 3;
    c.beginPath();
    c.moveTo(x1, y1);
    c.lineTo(x2, y2);
    c.stroke();
    c.setLineDash([]);
  }
  scaleBar(c, w, h);
}

function arrow(c, x, y, heading, length, colour) {
  const q = (heading * Math.PI) / 180;
  const ex = x + Math.sin(q) * length, ey = y - Math.cos(q) * length;
  c.strokeStyle = colour;
  c.fillStyle = colour;
  c.lineWidth = 2;
  c.beginPath();
  c.moveTo(x, y);
  c.lineTo(ex, ey);
  c.stroke();
  c.beginPath();
  c.moveTo(ex + Math.sin(q) * 6, ey - Math.cos(q) * 6);
  c.lineTo(ex + Math.cos(q) * 5, ey + Math.sin(q) * 5);
  c.lineTo(ex - Math.cos(q) * 5, ey - Math.sin(q) * 5);
  c.fill();
}

function scaleBar(c, w, h) {
  const units = gridStep() * 2;
  const length = units * scale;
  const x = w - length - 20, y = h - 20;
  c.strokeStyle = '#ccc';
  c.lineWidth = 2;
  c.beginPath();
  c.moveTo(x, y - 5);
  c.lineTo(x, y);
  c.lineTo(x + length, y);
  c.lineTo(x + length, y - 5);
  c.stroke();
  c.fillStyle = '#ccc';
  c.font = '11px sans-serif';
  c.textAlign = 'center';
  c.fillText(`${+units.toPrecision(6)} units`, x + length / 2, y - 9);
}

// What is under a point of the canvas: an end point within 8 pixels, else a
// wall within 6.
function endAt(sx, sy) {
  let best = 64, found = null;
  state.walls.forEach((wall, k) => {
    for (const end of [0, 1]) {
      const [x, y] = toScreen(wall[2 * end], wall[2 * end + 1]);
      const d = (x - sx) ** 2 + (y - sy) ** 2;
      if (d <= best) {
        best = d;
        found = { wall: k, end };
      }
    }
  });
  return found;
}

function wallAt(sx, sy) {
  let best = 36, found = -1;
  state.walls.forEach((wall, k) => {
    const [x1, y1] = toScreen(wall[0], wall[1]), [x2, y2] = toScreen(wall[2], wall[3]);
    const vx = x2 - x1, vy = y2 - y1;
    const l = vx * vx + vy * vy;
    const t = l > 0 ? Math.max(0, Math.min(1, ((sx - x1) * vx + (sy - y1) * vy) / l)) : 0;
    const d = (x1 + t * vx - sx) ** 2 + (y1 + t * vy - sy) ** 2;
    if (d <= best) {
      best = d;
      found = k;
    }
  });
  return found;
}

const tool = () => document.querySelector('input[name=tool]:checked').value;
const grid = () => $('grid').value;
const reach = () => String(8 / scale);

function setTool(name) {
  document.querySelector(`input[name=tool][value=${name}]`).checked = true;
}

function pointer(e) {
  const box = plan.getBoundingClientRect();
  return [e.clientX - box.left, e.clientY - box.top];
}

let pendingMove = null;

function flushMove() {
  if (!pendingMove || !drag || drag.kind !== 'end') return;
  const p = pendingMove;
  pendingMove = null;
  step(`move ${p.x} ${p.y} ${grid()} ${reach()}`);
}

plan.addEventListener('pointerdown', (e) => {
  if (!state) return;
  plan.focus();
  plan.setPointerCapture(e.pointerId);
  const [sx, sy] = pointer(e);
  const at = toPlan(sx, sy);
  if (e.button !== 0) {
    drag = { kind: 'pan', sx, sy, centre: { ...centre }, moved: true };
    return;
  }
  if (tool() === 'add') {
    drag = { kind: 'add', a: at, b: null };
    return;
  }
  if (tool() === 'centre') {
    const [ssx, ssy] = toScreen(0, 1);
    if (centrePoints.length >= 2 && (sx - ssx) ** 2 + (sy - ssy) ** 2 <= 100) layCentre();
    else centrePoints.push({ x: +at.x.toFixed(3), y: +at.y.toFixed(3) });
    showCentre();
    draw();
    return;
  }
  if (tool() === 'view') {
    view = { x: at.x, y: at.y, heading: view.heading };
    drag = { kind: 'view' };
    renderView();
    draw();
    return;
  }
  const end = endAt(sx, sy);
  if (end) {
    const joint = $('joint').checked && !e.shiftKey;
    const answer = step(`drag ${end.wall} ${end.end} ${joint ? 1 : 0}`);
    if (answer.ok) {
      drag = { kind: 'end' };
      selected = end.wall;
      showWall();
    }
    return;
  }
  drag = { kind: 'pan', sx, sy, centre: { ...centre }, moved: false, wall: wallAt(sx, sy) };
});

plan.addEventListener('pointermove', (e) => {
  if (!state) return;
  const [sx, sy] = pointer(e);
  const at = toPlan(sx, sy);
  $('cursor').textContent = `${at.x.toFixed(2)}, ${at.y.toFixed(2)}`;
  if (!drag) {
    const h = tool() === 'select' ? endAt(sx, sy) : null;
    if (JSON.stringify(h) !== JSON.stringify(hover)) {
      hover = h;
      draw();
    }
    return;
  }
  if (drag.kind === 'end') {
    pendingMove = at;
    requestAnimationFrame(flushMove);
  } else if (drag.kind === 'add') {
    drag.b = at;
    draw();
  } else if (drag.kind === 'view') {
    const dx = at.x - view.x, dy = at.y - view.y;
    if (dx * dx + dy * dy > 0.01) {
      let heading = (Math.atan2(dx, dy) * 180) / Math.PI;
      if (heading < 0) heading += 360;
      view.heading = Math.round(heading * 10) / 10 % 360;
      renderView();
      draw();
    }
  } else if (drag.kind === 'pan') {
    if (Math.abs(sx - drag.sx) + Math.abs(sy - drag.sy) > 3) drag.moved = true;
    centre = { x: drag.centre.x - (sx - drag.sx) / scale, y: drag.centre.y + (sy - drag.sy) / scale };
    draw();
  }
});

function endDrag(e) {
  if (!drag) return;
  const d = drag;
  if (d.kind === 'end') {
    if (e && e.type === 'pointerup') pendingMove = toPlan(...pointer(e));
    flushMove();
    drag = null;
    step('end');
  } else if (d.kind === 'add') {
    drag = null;
    if (d.b && (Math.abs(d.b.x - d.a.x) + Math.abs(d.b.y - d.a.y)) * scale > 4) {
      step(`add ${d.a.x} ${d.a.y} ${d.b.x} ${d.b.y} ${current} ${grid()} ${reach()}`);
    }
    draw();
  } else {
    drag = null;
    if (d.kind === 'pan' && !d.moved) {
      selected = d.wall;
      showWall();
      showTextures();
      draw();
    }
  }
}
plan.addEventListener('pointerup', endDrag);
plan.addEventListener('pointercancel', endDrag);
plan.addEventListener('contextmenu', (e) => e.preventDefault());

plan.addEventListener('wheel', (e) => {
  if (!state) return;
  e.preventDefault();
  const [sx, sy] = pointer(e);
  const before = toPlan(sx, sy);
  scale = Math.min(1e6, Math.max(1e-6, scale * Math.pow(1.0015, -e.deltaY)));
  const after = toPlan(sx, sy);
  centre = { x: centre.x + before.x - after.x, y: centre.y + before.y - after.y };
  draw();
}, { passive: false });

new ResizeObserver(() => draw()).observe(plan);

// --- The view, the wall and the textures ---------------------------------------

const viewContext = $('view').getContext('2d');
const viewImage = viewContext.createImageData(320, 200);

function renderView() {
  if (!wasm || !state) return;
  const at = wasm._editor_view(view.x, view.y, view.heading);
  viewImage.data.set(wasm.HEAPU8.subarray(at, at + 320 * 200 * 4));
  viewContext.putImageData(viewImage, 0, 0);
  $('view-at').textContent = `the hoverpad at ${+view.x.toFixed(3)}, ${+view.y.toFixed(3)} heading ${view.heading}\u00b0`;
}

function showWall() {
  const wall = state && state.walls[selected];
  $('split').disabled = $('delete').disabled = !wall;
  if (!wall) {
    $('wall-title').textContent = 'No wall picked';
    $('wall-ends').textContent = 'Click a wall to pick it; drag an end point to move it.';
    return;
  }
  $('wall-title').textContent = `Wall ${selected + 1} of ${state.walls.length}, texture ${wall[4]}`;
  $('wall-ends').textContent = `(${wall[0]}, ${wall[1]}) to (${wall[2]}, ${wall[3]})`;
}

let shownTextures = '';

function showTextures() {
  const key = JSON.stringify(state.textures) + folder;
  const box = $('textures');
  if (key !== shownTextures) {
    shownTextures = key;
    box.textContent = '';
    state.textures.forEach((t, i) => {
      const b = document.createElement('button');
      b.title = `${i + 1}: ${t.picture} ${t.corners.join(' ')} (${t.width} x ${t.height})`;
      const picture = document.createElement('canvas');
      picture.width = t.width;
      picture.height = t.height;
      const at = wasm._editor_texture(i);
      if (at) {
        const image = new ImageData(new Uint8ClampedArray(wasm.HEAPU8.slice(at, at + t.width * t.height * 4).buffer),
                                    t.width, t.height);
        picture.getContext('2d').putImageData(image, 0, 0);
      }
      b.append(picture, String(i + 1));
      b.addEventListener('click', () => {
        current = i + 1;
        if (selected >= 0) step(`texture ${selected} ${i + 1}`);
        else showTextures();
      });
      box.appendChild(b);
    });
  }
  const wall = state.walls[selected];
  [...box.children].forEach((b, i) => {
    b.classList.toggle('current', i + 1 === current);
    b.classList.toggle('walls', !!wall && wall[4] === i + 1);
  });
  const pictures = $('nt-picture');
  const names = Object.keys(track.files).filter((n) => /\.pcx$/i.test(n) && n !== 'hoverpad.pcx');
  if (pictures.dataset.names !== names.join('/')) {
    pictures.dataset.names = names.join('/');
    pictures.textContent = '';
    for (const n of names) pictures.appendChild(new Option(n, n));
  }
}

function showFindings() {
  const list = $('findings');
  list.textContent = '';
  const errors = state.findings.filter((f) => f.error).length;
  const warnings = state.findings.length - errors;
  $('findings-title').textContent = state.findings.length
    ? `Check: ${errors} error${errors === 1 ? '' : 's'}, ${warnings} warning${warnings === 1 ? '' : 's'}`
    : 'Check';
  if (!state.findings.length) {
    const li = document.createElement('li');
    li.className = 'none';
    li.textContent = 'The check finds nothing: the game plays this track as it is meant.';
    list.appendChild(li);
  }
  for (const f of state.findings) {
    const li = document.createElement('li');
    li.className = f.error ? 'error' : 'warning';
    li.textContent = `${f.file}${f.line ? ':' + f.line : ''}: ${f.error ? 'error' : 'warning'}: ${f.text}` +
                     (f.wall >= 0 ? ` (wall ${f.wall + 1})` : '');
    li.addEventListener('click', () => {
      if (f.wall < 0) return;
      selected = f.wall;
      const wall = state.walls[f.wall];
      centre = { x: wall[0] / 2 + wall[2] / 2, y: wall[1] / 2 + wall[3] / 2 };
      const length = Math.hypot(wall[2] - wall[0], wall[3] - wall[1]);
      scale = Math.max(scale, Math.min(40, Math.min(plan.clientWidth, plan.clientHeight) / Math.max(length * 3, 1)));
      showWall();
      showTextures();
      draw();
    });
    list.appendChild(li);
  }
}

function show(answer) {
  state = answer;
  if (answer.selected >= 0) selected = answer.selected;
  if (selected >= state.walls.length) selected = -1;
  if (current > state.textures.length) current = Math.max(1, state.textures.length);
  document.title = `hoverpad editor: ${track ? track.name : 'track'} (${state.walls.length} walls)`;
  $('play').disabled = !state.loaded;
  $('play').title = state.loaded ? 'the game\'s page, with this track' : 'the game refuses this track: mend what Check lists';
  $('undo').disabled = !state.undo;
  $('redo').disabled = !state.redo;
  if (!track) return;
  showWall();
  showTextures();
  showFindings();
  showCentre();
  showPreview();
  renderView();
  draw();
  body.dataset.steps = String(Number(body.dataset.steps || 0) + 1);
}

// --- The centre line: points clicked, laid by hoverpad-track-from's own code ---

let centrePoints = [];

function textureChoices(select, fallback) {
  const n = state.textures.length;
  if (select.options.length !== n) {
    const was = Number(select.value) || fallback;
    select.textContent = '';
    for (let i = 1; i <= n; ++i) select.appendChild(new Option(String(i), String(i)));
    select.value = String(Math.min(Math.max(was, 1), Math.max(n, 1)));
  }
}

function showCentre() {
  if (!state) return;
  textureChoices($('cl-left'), 1);
  textureChoices($('cl-right'), 2);
  const n = centrePoints.length;
  $('cl-points').textContent = n ? `${n} point${n === 1 ? '' : 's'}` : 'no points';
  $('cl-lay').disabled = n < 2;
  $('cl-undo-point').disabled = $('cl-clear').disabled = !n;
}

function layCentre() {
  const numbers = centrePoints.map((p) => `${p.x} ${p.y}`).join(' ');
  const answer = step(`circuit ${Number($('cl-width').value)} ${Number($('cl-radius').value)} ` +
                      `${$('cl-left').value} ${$('cl-right').value} ${numbers}`);
  if (answer.centre_line) {
    $('cl-text').value = answer.centre_line;
    $('cl-text').hidden = false;
  }
  if (!answer.ok) return false;
  centrePoints = [];
  selected = -1;
  say(`Laid ${answer.walls.length} walls along the centre line (Undo takes them back).`);
  fit();
  showCentre();
  return true;
}

$('cl-lay').addEventListener('click', () => {
  if (state && centrePoints.length >= 2) layCentre();
});
$('cl-undo-point').addEventListener('click', () => {
  centrePoints.pop();
  showCentre();
  draw();
});
$('cl-clear').addEventListener('click', () => {
  centrePoints = [];
  showCentre();
  draw();
});

// --- A new texture's rectangle, previewed from its picture -------------------

function showPreview() {
  if (!wasm || !state) return;
  const name = $('nt-picture').value;
  const corners = ['nt-xa', 'nt-ya', 'nt-xb', 'nt-yb'].map((id) => Math.trunc(Number($(id).value)) || 0);
  const note = $('nt-note'), canvas = $('nt-preview');
  if (!name) {
    note.textContent = 'Open a picture with the track to cut a texture from it.';
    return;
  }
  const answer = JSON.parse(wasm.ccall('editor_picture', 'string', ['string', 'string', 'number', 'number', 'number',
                                       'number'], [folder, name, ...corners]));
  note.classList.toggle('bad', !answer.ok);
  canvas.hidden = !answer.ok;
  if (!answer.ok) {
    note.textContent = answer.error;
    return;
  }
  canvas.width = answer.width;
  canvas.height = answer.height;
  const at = wasm._editor_picture_pixels();
  canvas.getContext('2d').putImageData(
    new ImageData(new Uint8ClampedArray(wasm.HEAPU8.slice(at, at + answer.width * answer.height * 4).buffer),
                  answer.width, answer.height), 0, 0);
  note.textContent = `${answer.width} x ${answer.height} from ${name}`;
}
for (const id of ['nt-picture', 'nt-xa', 'nt-ya', 'nt-xb', 'nt-yb']) $(id).addEventListener('input', showPreview);

// --- Controls ------------------------------------------------------------------

const act = (line) => () => {
  if (state) step(line);
};
$('undo').addEventListener('click', act('undo'));
$('redo').addEventListener('click', act('redo'));
$('split').addEventListener('click', () => {
  if (selected >= 0) step(`split ${selected}`);
});
$('delete').addEventListener('click', () => {
  if (selected < 0) return;
  const k = selected;
  selected = -1;
  step(`delete ${k}`);
});
$('nt-add').addEventListener('click', () => {
  const name = $('nt-picture').value;
  if (!name) {
    say('Open a picture with the track to cut a texture from it.', true);
    return;
  }
  const corners = ['nt-xa', 'nt-ya', 'nt-xb', 'nt-yb'].map((id) => Math.trunc(Number($(id).value)));
  const answer = step(`newtexture ${name} ${corners.join(' ')}`);
  if (answer.ok) current = answer.textures.length;
  showTextures();
});
$('fit').addEventListener('click', fit);
$('save').addEventListener('click', save);
$('share').addEventListener('click', shareLink);
$('play').addEventListener('click', play);
$('open').addEventListener('click', () => $('open-input').click());
$('open-folder').addEventListener('click', () => $('folder-input').click());
for (const id of ['open-input', 'folder-input']) {
  $(id).addEventListener('change', (e) => {
    if (e.target.files.length) openPicked(e.target.files);
    e.target.value = '';
  });
}
$('installed').addEventListener('change', (e) => {
  if (e.target.value) openInstalled(e.target.value);
  e.target.blur();
});
plan.addEventListener('dragover', (e) => e.preventDefault());
plan.addEventListener('drop', (e) => {
  e.preventDefault();
  if (e.dataTransfer.files.length) openPicked(e.dataTransfer.files);
});

window.addEventListener('keydown', (e) => {
  if (!state || e.target instanceof HTMLInputElement || e.target instanceof HTMLSelectElement) return;
  const key = e.key.toLowerCase();
  const ctrl = e.ctrlKey || e.metaKey;
  if (ctrl && key === 'z') step(e.shiftKey ? 'redo' : 'undo');
  else if (ctrl && key === 'y') step('redo');
  else if (ctrl) return;
  else if (key === 'backspace' && tool() === 'centre' && centrePoints.length) $('cl-undo-point').click();
  else if ((key === 'delete' || key === 'backspace') && selected >= 0) $('delete').click();
  else if (key === 's' && selected >= 0) step(`split ${selected}`);
  else if (key === 'a') setTool('add');
  else if (key === 'v') setTool('view');
  else if (key === 'c') setTool('centre');
  else if (key === 'f') fit();
  else if (key === 'escape') {
    setTool('select');
    selected = -1;
    showWall();
    showTextures();
    draw();
  } else return;
  e.preventDefault();
});

// For the tests: where a wall's end is in the page, and what the check found.
window.editorTest = {
  endOnPage(k, end) {
    const wall = state.walls[k];
    const [x, y] = toScreen(wall[2 * end], wall[2 * end + 1]);
    const box = plan.getBoundingClientRect();
    return [box.left + x, box.top + y];
  },
  pageOf(x, y) {
    const [sx, sy] = toScreen(x, y);
    const box = plan.getBoundingClientRect();
    return [box.left + sx, box.top + sy];
  },
  state: () => state,
  text: () => trackText(),
};

// --- Start ---------------------------------------------------------------------

(async () => {
  if (location.protocol === 'file:') {
    say('This page is opened as a file: serve its folder (./web in the source tree does).', true);
    return;
  }
  say('Loading the editor\u2026');
  wasm = await createHoverpadEditor({ print: () => {}, printErr: (l) => console.warn(l) });
  wasm.FS.mkdir('/edit');
  await loadInstalled();
  if (location.hash.startsWith('#share=')) await openShared(location.hash.slice(7));
  else if (params.has('edit')) await openFolderURL(params.get('edit'));
  else if (params.has('track')) await openInstalled(params.get('track'));
  else if (installed.length) await openInstalled(installed[0].name);
  else say('Open a track: its file called track and its pictures, or a .zip of them.');
  body.dataset.ready = 'yes';
})();
