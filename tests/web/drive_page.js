#!/usr/bin/env node
// Drives the game's page in headless Chromium over the DevTools protocol (on
// a pipe: nothing to install) and writes what the run left: trace, frames
// (one "N DIGEST" a frame), demo (the bytes the game received), output (what
// it printed), title.
// usage: drive_page.js CHROMIUM ROOT PAGE OUT [ACTION ...]
//   ROOT is served on a free loopback port; PAGE is the address in it
//   (site/index.html?case=...); an ACTION is down:CODE or up:CODE (a key
//   event with that KeyboardEvent.code; down:CODE:alt with Alt held),
//   fullscreen (a line in OUT/fullscreen: whether the page is), pad:MASK:X:Y (a standard gamepad
//   with those buttons held and its left stick there, -1 to 1; pad:none
//   unplugs it), files:PATH,... ("play your own track" given those files),
//   wait:MS, or started[:N] (until the page's Nth run, the first by default,
//   plays on the browser's clock). It
//   ends when the title says the run ended, or fails after
//   HOVERPAD_PAGE_TIMEOUT seconds (default 300).
'use strict';
const fs = require('fs');
const http = require('http');
const path = require('path');
const { spawn } = require('child_process');

const [chromium, root, page, out, ...actions] = process.argv.slice(2);
if (!out) {
  console.error('usage: drive_page.js CHROMIUM ROOT PAGE OUT [ACTION ...]');
  process.exit(2);
}
const timeoutMs = 1000 * Number(process.env.HOVERPAD_PAGE_TIMEOUT || 300);
const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
                '.json': 'application/json' };

function serve() {
  const top = path.resolve(root);
  const server = http.createServer((req, res) => {
    const file = path.join(top, decodeURIComponent(new URL(req.url, 'http://x').pathname));
    if (!file.startsWith(top + path.sep)) {
      res.writeHead(403).end();
      return;
    }
    fs.readFile(file, (err, data) => {
      if (err) {
        res.writeHead(404).end();
        return;
      }
      res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
      res.end(data);
    });
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// The browser end of the protocol: JSON messages, each ended by a NUL byte,
// written on its fd 3 and read from its fd 4.
function launch() {
  const profile = `${path.resolve(out)}.profile`;   // beside what the run leaves
  const browser = spawn(chromium, [
    '--headless', '--no-sandbox', '--disable-gpu', '--no-first-run', '--no-default-browser-check',
    '--remote-debugging-pipe', `--user-data-dir=${profile}`, 'about:blank',
  ], { stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'] });
  let stderr = '';
  browser.stdio[2].on('data', (d) => { stderr += d; });
  const pending = new Map();
  const listeners = [];
  let nextId = 1;
  let buffer = '';
  browser.stdio[4].on('data', (chunk) => {
    buffer += chunk;
    let end;
    while ((end = buffer.indexOf('\0')) >= 0) {
      const message = JSON.parse(buffer.slice(0, end));
      buffer = buffer.slice(end + 1);
      if (message.id && pending.has(message.id)) {
        const { resolve, reject } = pending.get(message.id);
        pending.delete(message.id);
        if (message.error) reject(new Error(JSON.stringify(message.error)));
        else resolve(message.result);
      } else {
        for (const l of listeners) l(message);
      }
    }
  });
  browser.on('exit', (code) => {
    for (const { reject } of pending.values()) reject(new Error(`chromium exited (${code}): ${stderr}`));
    pending.clear();
  });
  return {
    send(method, params = {}, sessionId) {
      const id = nextId++;
      browser.stdio[3].write(JSON.stringify({ id, method, params, sessionId }) + '\0');
      return new Promise((resolve, reject) => pending.set(id, { resolve, reject }));
    },
    on(listener) { listeners.push(listener); },
    close() {
      return new Promise((resolve) => {
        if (browser.exitCode !== null || browser.signalCode !== null) resolve();
        else {
          browser.once('exit', () => resolve());
          browser.kill();
        }
      });
    },
  };
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function main() {
  const server = await serve();
  const browser = launch();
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
    // The page's gamepad is the one the pad: actions hold.
    await send('Page.addScriptToEvaluateOnNewDocument', {
      source: 'navigator.getGamepads = () => (window.testPad ? [window.testPad] : []);',
    });
    const value = async (expression) =>
      (await send('Runtime.evaluate', { expression, returnByValue: true })).result.value;
    const until = async (expression, what) => {
      while (!(await value(expression))) {
        if (errors.length) throw new Error('the page threw: ' + errors.join('\n'));
        if (Date.now() > deadline) throw new Error(`timed out waiting for ${what}`);
        await sleep(50);
      }
    };
    await send('Page.navigate', { url: `http://127.0.0.1:${server.address().port}/${page}` });
    for (const action of actions) {
      const [kind, arg] = action.split(':');
      const args = action.split(':').slice(1);
      if (kind === 'wait') await sleep(Number(arg));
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
        });
      } else if (kind === 'fullscreen') {
        fs.mkdirSync(out, { recursive: true });
        fs.appendFileSync(path.join(out, 'fullscreen'), `${await value('!!document.fullscreenElement')}\n`);
      } else throw new Error(`unknown action ${action}`);
    }
    await until("document.title.startsWith('hoverpad: exit')", 'the run to end');
    fs.mkdirSync(out, { recursive: true });
    for (const id of ['trace', 'frames', 'demo', 'output']) {
      fs.writeFileSync(path.join(out, id), await value(`document.getElementById('${id}').textContent`));
    }
    fs.writeFileSync(path.join(out, 'title'), (await value('document.title')) + '\n');
  } finally {
    server.close();
    await browser.close();
  }
}

main().catch((e) => {
  console.error(`drive_page: ${e.message}`);
  process.exit(1);
});
