#!/usr/bin/env node
// Drives the game's page in headless Chromium over the DevTools protocol (on
// a pipe: nothing to install) and writes what the run left: trace, frames
// (one "N DIGEST" a frame), demo (the bytes the game received), output (what
// it printed), sound (the digest of its --sound-out track, if any), title.
// usage: drive_page.js CHROMIUM ROOT PAGE OUT [ACTION ...]
//   ROOT is served on a free loopback port, or is the http:// address of a
//   server already running (hoverpad-server --site); PAGE is the address in
//   it (site/index.html?case=...); an ACTION is down:CODE or up:CODE (a key
//   event with that KeyboardEvent.code; down:CODE:alt with Alt held),
//   fullscreen (a line in OUT/fullscreen: whether the page is), pad:MASK:X:Y (a standard gamepad
//   with those buttons held and its left stick there, -1 to 1; pad:none
//   unplugs it), files:PATH,... ("play your own track" given those files),
//   wait:MS, started[:N] (until the page's Nth run, the first by default,
//   plays on the browser's clock), touch:CODE+CODE... (fingers on the touch
//   controls for those keys, and on no others; touch: lifts them all),
//   viewport:W:H[:mobile] (the window's size; mobile: a phone's, with touch),
//   screenshot:NAME (OUT/NAME.png), eval:NAME:EXPRESSION (its value in
//   OUT/NAME), choose:TRACK (the chooser set with the pointer),
//   throttle:MS:KBITS (the network that slow; throttle:off), offline (the
//   server goes away), reload, title (until the title says the run ended),
//   focus:SELECTOR, click:SELECTOR, until:EXPRESSION (until it is true),
//   go:EXPRESSION (the address it gives opened, relative to the page's),
//   tab:hidden or tab:visible (the page told its tab is hidden or shown, as a
//   browser tells it), busy:NAME:MS (the share of a core the page's main thread
//   used over MS, in OUT/NAME), or cpu:NAME:MS (the share of a core the whole
//   browser used over MS, all its processes: the compositor's drawing too). It ends when the title says the run
//   ended, or fails after HOVERPAD_PAGE_TIMEOUT seconds (default 300).
'use strict';
const fs = require('fs');
const path = require('path');
const { serve, launch } = require('./devtools');

const [chromium, root, page, out, ...actions] = process.argv.slice(2);
if (!out) {
  console.error('usage: drive_page.js CHROMIUM ROOT PAGE OUT [ACTION ...]');
  process.exit(2);
}
const timeoutMs = 1000 * Number(process.env.HOVERPAD_PAGE_TIMEOUT || 300);
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// The user and system time (clock ticks, 100 a second) of the process pid
// and every process below it, from /proc.
function browserTicks(pid) {
  const parent = new Map(), ticks = new Map();
  for (const name of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    let stat;
    try {
      stat = fs.readFileSync(`/proc/${name}/stat`, 'utf8');
    } catch (e) {
      continue;   // gone meanwhile
    }
    const f = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
    parent.set(Number(name), Number(f[1]));
    ticks.set(Number(name), Number(f[11]) + Number(f[12]));
  }
  let sum = 0;
  for (const [p, t] of ticks) {
    for (let q = p; q; q = parent.get(q)) {
      if (q === pid) {
        sum += t;
        break;
      }
    }
  }
  return sum;
}

async function main() {
  const running = /^https?:\/\//.test(root);
  const server = running ? null : await serve(root);
  const top = running ? root.replace(/\/?$/, '/') : `http://127.0.0.1:${server.address().port}/`;
  const browser = launch(chromium, out);
  const deadline = Date.now() + timeoutMs;
  try {
    const { targetId } = await browser.send('Target.createTarget', { url: 'about:blank' });
    const { sessionId } = await browser.send('Target.attachToTarget', { targetId, flatten: true });
    const send = (method, params) => browser.send(method, params, sessionId);
    const errors = [];
    browser.on((m) => {
      if (m.sessionId !== sessionId) return;
      if (m.method === 'Runtime.exceptionThrown') errors.push(JSON.stringify(m.params.exceptionDetails));
      if (m.method === 'Runtime.consoleAPICalled' && process.env.HOVERPAD_PAGE_DEBUG) {
        console.error('page:', m.params.args.map((a) => a.value).join(' '));
      }
    });
    await send('Runtime.enable');
    await send('Page.enable');
    // The page's gamepad is the one the pad: actions hold. Every text the
    // status line shows is kept in window.statusShown (for eval:), however
    // soon the next replaces it.
    await send('Page.addScriptToEvaluateOnNewDocument', {
      source: `navigator.getGamepads = () => (window.testPad ? [window.testPad] : []);
        window.statusShown = [];
        document.addEventListener('DOMContentLoaded', () => {
          const status = document.getElementById('status');
          if (!status) return;
          new MutationObserver((records) => {
            for (const r of records) for (const n of r.addedNodes) statusShown.push(n.textContent);
          }).observe(status, { childList: true, subtree: true, characterData: true });
        });`,
    });
    const value = async (expression) =>
      (await send('Runtime.evaluate', { expression, returnByValue: true, awaitPromise: true })).result.value;
    const until = async (expression, what) => {
      while (!(await value(expression))) {
        if (errors.length) throw new Error('the page threw: ' + errors.join('\n'));
        if (Date.now() > deadline) throw new Error(`timed out waiting for ${what}`);
        await sleep(50);
      }
    };
    await send('Network.enable');
    const address = top + page;
    await send('Page.navigate', { url: address });
    const ended = () => until("document.title.startsWith('hoverpad: exit')", 'the run to end');
    const held = new Map();   // touch control's code: its finger
    let nextFinger = 1;
    const centre = async (selector) => value(`(() => { const r = document.querySelector(${JSON.stringify(selector)})
      .getBoundingClientRect(); return [r.left + r.width / 2, r.top + r.height / 2]; })()`);
    for (const action of actions) {
      const [kind, arg] = action.split(':');
      const args = action.split(':').slice(1);
      if (kind === 'wait') await sleep(Number(arg));
      else if (kind === 'touch') {
        const want = arg ? arg.split('+') : [];
        const where = async (code) => {
          await until(`!!document.querySelector('#touch [data-code=${code}]').offsetParent`, 'the touch controls');
          return centre(`#touch [data-code=${code}]`);
        };
        // Fingers lifted: a touchEnd naming them (none: all of them).
        const lifted = [];
        for (const [code, id] of [...held]) {
          if (want.includes(code)) continue;
          const [x, y] = await where(code);
          lifted.push({ x, y, id });
          held.delete(code);
        }
        if (lifted.length) {
          await send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: held.size ? lifted : [] });
        }
        // Fingers put down: a touchStart with every finger now down.
        if (want.some((code) => !held.has(code))) {
          for (const code of want) if (!held.has(code)) held.set(code, nextFinger++);
          const points = [];
          for (const [code, id] of held) {
            const [x, y] = await where(code);
            points.push({ x, y, id });
          }
          await send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: points });
        }
      } else if (kind === 'viewport') {
        const mobile = args[2] === 'mobile';
        await send('Emulation.setDeviceMetricsOverride', {
          width: Number(args[0]), height: Number(args[1]), deviceScaleFactor: mobile ? 3 : 1, mobile,
          screenOrientation: Number(args[0]) > Number(args[1]) ? { type: 'landscapePrimary', angle: 90 }
                                                                : { type: 'portraitPrimary', angle: 0 },
        });
        await send('Emulation.setTouchEmulationEnabled', { enabled: mobile, maxTouchPoints: 5 });
        await sleep(300);
      } else if (kind === 'screenshot') {
        fs.mkdirSync(out, { recursive: true });
        const { data } = await send('Page.captureScreenshot', { format: 'png' });
        fs.writeFileSync(path.join(out, `${arg}.png`), Buffer.from(data, 'base64'));
      } else if (kind === 'eval') {
        fs.mkdirSync(out, { recursive: true });
        const result = await value(args.slice(1).join(':'));
        fs.writeFileSync(path.join(out, arg), `${typeof result === 'string' ? result : JSON.stringify(result)}\n`);
      } else if (kind === 'choose') {
        await until(`document.querySelector('#track option[value="${arg}"]')`, 'the chooser');
        await value(`(() => { const s = document.getElementById('track');
          s.dispatchEvent(new PointerEvent('pointerdown')); s.value = ${JSON.stringify(arg)};
          s.dispatchEvent(new Event('change')); return true; })()`);
      } else if (kind === 'throttle') {
        await send('Network.emulateNetworkConditions', arg === 'off'
          ? { offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1 }
          : { offline: false, latency: Number(args[0]), downloadThroughput: Number(args[1]) * 125,
              uploadThroughput: Number(args[1]) * 125 });
      } else if (kind === 'busy') {   // busy:NAME:MS: the page's main thread's share of MS
        await send('Performance.enable');
        const task = async () => (await send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value;
        const before = await task();
        await sleep(Number(args[1]));
        fs.mkdirSync(out, { recursive: true });
        fs.writeFileSync(path.join(out, arg), `${((await task()) - before) / (Number(args[1]) / 1000)}\n`);
      } else if (kind === 'cpu') {   // cpu:NAME:MS: the browser's processes' share of a core over MS
        const before = browserTicks(browser.pid);
        await sleep(Number(args[1]));
        fs.mkdirSync(out, { recursive: true });
        fs.writeFileSync(path.join(out, arg), `${(browserTicks(browser.pid) - before) / 100 / (Number(args[1]) / 1000)}\n`);
      } else if (kind === 'offline') {
        if (!server) throw new Error('offline takes a ROOT this driver serves');
        server.stop();
      } else if (kind === 'until') await until(args.join(':'), args.join(':'));
      else if (kind === 'go') {
        const url = await value(`new URL(${args.join(':')}, location.href).href`);
        await send('Page.navigate', { url });
        await until(`location.href === ${JSON.stringify(url)}`, `the page to open ${url}`);
      }
      else if (kind === 'reload') await send('Page.reload', { ignoreCache: false });
      else if (kind === 'title') await ended();
      else if (kind === 'tab') {
        // A headless browser's one tab is never hidden: the document says so as a browser's
        // does when the tab goes behind another, and tells its listeners.
        await value(`Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => '${arg}' });
          Object.defineProperty(document, 'hidden', { configurable: true, get: () => ${arg === 'hidden'} });
          document.dispatchEvent(new Event('visibilitychange')); true`);
      }
      else if (kind === 'focus') await value(`document.querySelector(${JSON.stringify(arg)}).focus(); true`);
      else if (kind === 'click') {
        const [x, y] = await centre(arg);
        for (const type of ['mousePressed', 'mouseReleased']) {
          await send('Input.dispatchMouseEvent', { type, x, y, button: 'left', clickCount: 1 });
        }
      }
      else if (kind === 'pad') {
        const [mask, x, y] = args.map(Number);
        const pad = arg === 'none' ? 'null' : JSON.stringify({
          connected: true, mapping: 'standard', axes: [x || 0, y || 0, 0, 0],
          buttons: Array.from({ length: 17 }, (_, i) => ({ pressed: ((mask >> i) & 1) === 1 })),
        });
        await value(`window.testPad = ${pad}; true`);
      } else if (kind === 'files') {
        const { root: doc } = await send('DOM.getDocument');
        const { nodeId } = await send('DOM.querySelector', { nodeId: doc.nodeId, selector: '#own-input' });
        await send('DOM.setFileInputFiles', { nodeId, files: arg.split(',').map((f) => path.resolve(f)) });
      }
      else if (kind === 'started') {   // started[:N]: the Nth run of the page (the first) plays
        await until(`document.body.dataset.run === 'playing' && Number(document.body.dataset.runs) >= ${Number(arg || 1)}`,
                    'the game to start');
      }
      else if (kind === 'down' || kind === 'up') {
        await send('Input.dispatchKeyEvent', {
          type: kind === 'down' ? 'keyDown' : 'keyUp', code: arg, key: arg, modifiers: args[1] === 'alt' ? 1 : 0,
          ...(arg === 'Enter' && kind === 'down' && args[1] !== 'alt' ? { text: '\r' } : {}),
          ...(arg === 'Tab' ? { key: 'Tab', windowsVirtualKeyCode: 9 } : {}),
        });
      } else if (kind === 'fullscreen') {
        fs.mkdirSync(out, { recursive: true });
        fs.appendFileSync(path.join(out, 'fullscreen'), `${await value('!!document.fullscreenElement')}\n`);
      } else throw new Error(`unknown action ${action}`);
    }
    await ended();
    fs.mkdirSync(out, { recursive: true });
    for (const id of ['trace', 'frames', 'demo', 'output', 'status', 'sound']) {
      fs.writeFileSync(path.join(out, id), await value(`document.getElementById('${id}').textContent`));
    }
    fs.writeFileSync(path.join(out, 'title'), (await value('document.title')) + '\n');
  } finally {
    if (server) server.close();
    await browser.close();
  }
}

main().catch((e) => {
  console.error(`drive_page: ${e.message}`);
  process.exit(1);
});
