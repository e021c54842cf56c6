// SPDX-License-Identifier: MIT
// The service worker: the site kept on the first visit, so that the installed page plays
// with no network; a changed site has a new cache name, and the old cache goes.
'use strict';

const cacheName = '@GOBLINS_CACHE_NAME@';
const siteFiles = [@GOBLINS_SITE_FILES@];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(cacheName).then((cache) => cache.addAll(siteFiles)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches
      .keys()
      .then((names) => Promise.all(names.filter((name) => name.startsWith('goblins-') && name !== cacheName)
        .map((name) => caches.delete(name))))
      .then(() => self.clients.claim()),
  );
});

// The site's folder is its page, kept once, as index.html.
function keptAs(request) {
  const url = new URL(request.url);
  return url.pathname.endsWith('/') ? new URL('index.html', url).href : request;
}

// The kept copy first; what the site has that is not kept (the licences) from the network.
self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') {
    return;
  }
  event.respondWith(
    caches.open(cacheName)
      .then((cache) => cache.match(keptAs(event.request), { ignoreSearch: true }))
      .then((kept) => kept || fetch(event.request)),
  );
});
