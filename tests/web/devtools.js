// What the page drivers (drive_page.js, drive_editor.js) share: a static
// server of a folder on a free loopback port, and headless Chromium driven
// over the DevTools protocol on a pipe (nothing to install).
'use strict';
const fs = require('fs');
const http = require('http');
const path = require('path');
const { spawn } = require('child_process');

const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
                '.json': 'application/json', '.png': 'image/png', '.css': 'text/css' };

// Serves the files under root (nothing outside it); stop() takes it away at
// once, keep-alive connections and all.
function serve(root) {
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
  const sockets = new Set();
  server.on('connection', (socket) => {
    sockets.add(socket);
    socket.on('close', () => sockets.delete(socket));
  });
  // Gone at once, keep-alive connections and all: the page is offline.
  server.stop = () => {
    server.close();
    for (const socket of sockets) socket.destroy();
  };
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// The browser end of the protocol: JSON messages, each ended by a NUL byte,
// written on its fd 3 and read from its fd 4.
function launch(chromium, out) {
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
    pid: browser.pid,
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

module.exports = { serve, launch };
