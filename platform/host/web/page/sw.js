// The page's service worker: the site's files kept in the browser, so that
// the installed page plays offline after the first visit. ./web writes the
// list of the site's files (site-files.json) and their digest (the version
// below), so that a new site replaces the one kept.
'use strict';
const version = 'SITE_VERSION';
const cacheName = `hoverpad-${version}`;

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(cacheName);
    const files = await (await fetch('site-files.json', { cache: 'no-store' })).json();
    await cache.addAll(files);
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name.startsWith('hoverpad-') && name !== cacheName) await caches.delete(name);
    }
    await self.clients.claim();
  })());
});

// The network first, so that a server's newer files are seen; the kept
// files when it cannot be reached. Only the site's own files are kept.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith((async () => {
    const cache = await caches.open(cacheName);
    try {
      const response = await fetch(request);
      if (response.ok && new URL(request.url).pathname.startsWith(new URL('./', self.location).pathname)) {
        cache.put(request, response.clone());
      }
      return response;
    } catch (e) {
      // The folder's own address is its index.html.
      const kept = await cache.match(request, { ignoreSearch: true }) ||
                   (request.mode === 'navigate' ? await cache.match('index.html') : undefined);
      if (kept) return kept;
      throw e;
    }
  })());
});
