#!/usr/bin/env node
// Drives the track editor's page in headless Chromium (1280 x 800) over the
// DevTools protocol on a pipe, as drive_page.js drives the game's page, and
// writes what the actions ask for into OUT.
// usage: drive_editor.js CHROMIUM ROOT PAGE OUT [ACTION ...]
//   ROOT is served on a free loopback port, PAGE is the address in it. An
//   ACTION is one of
//     ready                  until the editor has started and opened what the address says
//     files:PATH,...         the Open files input given those files; then until they are open
//     drag:K:END:X:Y         the mouse drags end END (0, 1) of wall K to plan point (X, Y)
//     mouse:X:Y:X2:Y2        the mouse drags from plan point (X, Y) to (X2, Y2)
//     point:X:Y              a click at plan point (X, Y)
//     click:ID               a click on the element with that id
//     key:KEY[:ctrl][:shift] a key pressed on the plan (KeyboardEvent.key)
//     state:NAME             the editor's state as OUT/NAME.json, its track file as OUT/NAME.track
//     title:NAME             the page's title as OUT/NAME
//     shot:NAME              a screenshot, OUT/NAME.png
//     save:NAME              Save clicked, the download kept as OUT/NAME
//     game:ADDRESS           the game's page at ADDRESS (in ROOT) in a tab of the same
//                            browser, until its run ends: OUT/game-trace, game-frames, game-title
//     eval:NAME:EXPR         the value of a JavaScript expression in the page as OUT/NAME
//     wait:MS
// Fails after HOVERPAD_PAGE_TIMEOUT seconds (default 300).
'use strict';
const fs = require('fs');
const path = require('path');
const { serve, launch } = require('./devtools');

const [chromium, root, page, out, ...actions] = process.argv.slice(2);
if (!out) {
  console.error('usage: drive_editor.js CHROMIUM ROOT PAGE OUT [ACTION ...]');
  process.exit(2);
}
const timeoutMs = 1000 * Number(process.env.HOVERPAD_PAGE_TIMEOUT || 300);
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function main() {
  const server = await serve(root);
  const origin = `http://127.0.0.1:${server.address().port}`;
  const browser = launch(chromium, out);
  const deadline = Date.now() + timeoutMs;
  const errors = [];
  fs.mkdirSync(out, { recursive: true });
  const downloads = path.resolve(out, 'downloads');
  fs.mkdirSync(downloads, { recursive: true });

  async function tab(url) {
    const { targetId } = await browser.send('Target.createTarget', { url: 'about:blank' });
    const { sessionId } = await browser.send('Target.attachToTarget', { targetId, flatten: true });
    const send = (method, params) => browser.send(method, params, sessionId);
    browser.on((m) => {
      if (m.sessionId === sessionId && m.method === 'Runtime.exceptionThrown') {
        errors.push(JSON.stringify(m.params.exceptionDetails));
      }
      if (m.sessionId === sessionId && m.method === 'Runtime.consoleAPICalled' && process.env.HOVERPAD_PAGE_DEBUG) {
        console.error('page:', m.params.args.map((a) => a.value).join(' '));
      }
    });
    await send('Runtime.enable');
    await send('Page.enable');
    await send('Emulation.setDeviceMetricsOverride', { width: 1280, height: 800, deviceScaleFactor: 1, mobile: false });
    const value = async (expression) => {
      const r = await send('Runtime.evaluate', { expression, returnByValue: true, awaitPromise: true });
      if (r.exceptionDetails) throw new Error(`${expression}: ${JSON.stringify(r.exceptionDetails)}`);
      return r.result.value;
    };
    const until = async (expression, what) => {
      // Before the page is there its document has no body yet: not yet.
      while (!(await value(expression).catch(() => false))) {
        if (errors.length) throw new Error('the page threw: ' + errors.join('\n'));
        if (Date.now() > deadline) throw new Error(`timed out waiting for ${what}`);
        await sleep(50);
      }
    };
    await send('Page.navigate', { url: `${origin}/${url}` });
    return { targetId, send, value, until };
  }

  try {
    await browser.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads, eventsEnabled: true });
    const done = new Map();
    browser.on((m) => {
      if (m.method === 'Browser.downloadProgress' && m.params.state === 'completed') done.set(m.params.guid, true);
      if (m.method === 'Browser.downloadWillBegin') done.set(m.params.guid, m.params.suggestedFilename);
    });
    const editor = await tab(page);
    const { send, value, until } = editor;
    const opens = async () => Number(await value('document.body.dataset.opens || 0'));
    const mouse = async (type, [x, y]) => send('Input.dispatchMouseEvent', {
      type, x, y, button: 'left', buttons: type === 'mouseReleased' ? 0 : 1, clickCount: 1, pointerType: 'mouse',
    });
    const dragBetween = async (from, to) => {
      await mouse('mouseMoved', from);
      await mouse('mousePressed', from);
      for (let i = 1; i <= 8; ++i) {
        await mouse('mouseMoved', [from[0] + ((to[0] - from[0]) * i) / 8, from[1] + ((to[1] - from[1]) * i) / 8]);
        await sleep(20);
      }
      await mouse('mouseReleased', to);
    };
    for (const action of actions) {
      const [kind, ...args] = action.split(':');
      const arg = args.join(':');
      if (kind === 'ready') await until("document.body.dataset.ready === 'yes'", 'the editor to start');
      else if (kind === 'wait') await sleep(Number(arg));
      else if (kind === 'files') {
        const before = await opens();
        const { root: doc } = await send('DOM.getDocument');
        const { nodeId } = await send('DOM.querySelector', { nodeId: doc.nodeId, selector: '#open-input' });
        await send('DOM.setFileInputFiles', { nodeId, files: arg.split(',').map((f) => path.resolve(f)) });
        await until(`Number(document.body.dataset.opens || 0) > ${before}`, 'the files to open');
      } else if (kind === 'drag') {
        const [k, end, x, y] = args.map(Number);
        const from = await value(`editorTest.endOnPage(${k}, ${end})`);
        const to = await value(`editorTest.pageOf(${x}, ${y})`);
        await dragBetween(from, to);
      } else if (kind === 'mouse') {
        const [x, y, x2, y2] = args.map(Number);
        await dragBetween(await value(`editorTest.pageOf(${x}, ${y})`), await value(`editorTest.pageOf(${x2}, ${y2})`));
      } else if (kind === 'point') {
        const at = await value(`editorTest.pageOf(${args[0]}, ${args[1]})`);
        await mouse('mouseMoved', at);
        await mouse('mousePressed', at);
        await mouse('mouseReleased', at);
      } else if (kind === 'click') {
        await value(`document.getElementById(${JSON.stringify(arg)}).click(), true`);
      } else if (kind === 'key') {
        const modifiers = (args.includes('ctrl') ? 2 : 0) | (args.includes('shift') ? 8 : 0);
        for (const type of ['keyDown', 'keyUp']) {
          await send('Input.dispatchKeyEvent', { type, key: args[0], code: args[0], modifiers });
        }
      } else if (kind === 'state') {
        fs.writeFileSync(path.join(out, `${arg}.json`), JSON.stringify(await value('editorTest.state()'), null, 1));
        fs.writeFileSync(path.join(out, `${arg}.track`), await value('editorTest.text()'));
      } else if (kind === 'eval') {
        const result = await value(args.slice(1).join(':'));
        fs.writeFileSync(path.join(out, args[0]), `${typeof result === 'string' ? result : JSON.stringify(result)}\n`);
      } else if (kind === 'title') {
        fs.writeFileSync(path.join(out, arg), (await value('document.title')) + '\n');
      } else if (kind === 'shot') {
        await sleep(100);
        const { data } = await send('Page.captureScreenshot', { format: 'png' });
        fs.writeFileSync(path.join(out, `${arg}.png`), Buffer.from(data, 'base64'));
      } else if (kind === 'save') {
        const before = new Set(done.keys());
        await value("document.getElementById('save').click(), true");
        let guid = null;
        while (!guid) {
          for (const [g, v] of done) if (!before.has(g) && v === true) guid = g;
          if (Date.now() > deadline) throw new Error('timed out waiting for the download');
          await sleep(50);
        }
        const name = [...fs.readdirSync(downloads)].find((f) => f.endsWith('.zip'));
        if (!name) throw new Error('the download is not in ' + downloads);
        fs.renameSync(path.join(downloads, name), path.join(out, arg));
      } else if (kind === 'game') {
        const game = await tab(arg);
        await game.until("document.title.startsWith('hoverpad: exit')", 'the game to end');
        for (const id of ['trace', 'frames']) {
          fs.writeFileSync(path.join(out, `game-${id}`), await game.value(`document.getElementById('${id}').textContent`));
        }
        fs.writeFileSync(path.join(out, 'game-title'), (await game.value('document.title')) + '\n');
        await browser.send('Target.closeTarget', { targetId: game.targetId });
      } else throw new Error(`unknown action ${action}`);
      if (errors.length) throw new Error('the page threw: ' + errors.join('\n'));
    }
  } finally {
    server.close();
    await browser.close();
  }
}

main().catch((e) => {
  console.error(`drive_editor: ${e.message}`);
  process.exit(1);
});
