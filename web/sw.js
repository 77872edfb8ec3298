// SPDX-License-Identifier: MIT
// Plenkwise offline: every file of the site is kept in the browser's cache
// as it is fetched (the game's files already at the first visit), and the
// cache answers when the network does not. The network is asked first, so
// a new build is seen as soon as it is online.
'use strict';
const CACHE = 'plenkwise';
const GAME_FILES = ['plenkwise.html', 'plenkwise.js', 'plenkwise.wasm', 'plenkwise.data'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(GAME_FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => event.waitUntil(self.clients.claim()));

self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  event.respondWith(
    fetch(event.request)
      .then((response) => {
        if (response.ok) {
          const copy = response.clone();
          caches.open(CACHE).then((cache) => cache.put(event.request, copy));
        }
        return response;
      })
      .catch(() => caches.match(event.request, { ignoreSearch: true })));
});
