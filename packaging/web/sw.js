// SPDX-License-Identifier: MIT
// The service worker: the site kept on the first visit, so that the installed page plays
// with no network. A release is kept whole or not at all: each of its files is asked of the
// server (the browser's HTTP cache, where an old release may still count as fresh, is used
// only where the server says its copy is current) and checked against its digest; a page is
// served from one release's cache alone, and a new release takes over only at a load with no
// other page of the site open.
'use strict';

const cacheName = '@GOBLINS_CACHE_NAME@';
// Each file kept, with the SHA-256 of the bytes this release has in it.
const siteFiles = {@GOBLINS_SITE_FILES@};

function hex(digest) {
  return [...new Uint8Array(digest)].map((byte) => byte.toString(16).padStart(2, '0')).join('');
}

// The file as this release has it: asked of the server (a copy the browser holds is used only
// if the server says it is still current), again in full if the answer is not the release's,
// and refused if that is not either (a host part way through changing the site).
async function fetchOfRelease(file) {
  for (const cache of ['no-cache', 'reload']) {
    const response = await fetch(new Request(file, { cache }));
    if (!response.ok) {
      throw new Error(`${file}: ${response.status} ${response.statusText}`);
    }
    const body = await response.arrayBuffer();
    if (hex(await crypto.subtle.digest('SHA-256', body)) === siteFiles[file]) {
      return new Response(body, { status: response.status, statusText: response.statusText, headers: response.headers });
    }
  }
  throw new Error(`${file} is not the one this release has`);
}

// Every file fetched and checked before the cache is written: a failed install keeps nothing.
self.addEventListener('install', (event) => {
  const files = Object.keys(siteFiles);
  event.waitUntil(
    Promise.all(files.map(fetchOfRelease)).then(async (responses) => {
      const cache = await caches.open(cacheName);
      await Promise.all(files.map((file, i) => cache.put(file, responses[i])));
    }),
  );
});

// Asked to take over at a load (below): the worker that asked hears once it may answer. (The
// promise skipWaiting returns settles only once the worker that asked has answered.)
self.addEventListener('message', (event) => {
  if (event.data === 'take over') {
    self.skipWaiting();
    event.source.postMessage('taking over');
  } else if (event.data === 'taking over') {
    heardTakingOver?.();
  }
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

// Called when the waiting release has said it takes over.
let heardTakingOver = null;
// The waiting release asked to take over; from then on every load is sent again.
let handingOverTo = null;

// Resolves once `worker` says it takes over, or false after a few seconds.
function askToTakeOver(worker) {
  return new Promise((resolve) => {
    const timer = setTimeout(() => resolve(false), 3000);
    heardTakingOver = () => {
      clearTimeout(timer);
      resolve(true);
    };
    worker.postMessage('take over');
  });
}

// A load with a new release waiting and no other page of the site open (the page being
// reloaded is the one client) is the moment no page mixes the two. Once the new release has
// said it takes over, the load is answered with a page that loads again at once: the new
// release takes over when this answer is done (not while a load it answers goes on, even
// through redirects), and the load again is all its own.
async function handedOver(request) {
  if (request.mode !== 'navigate') {
    return false;
  }
  // Once handed over, a load that still comes here (WebKit may send one after the new
  // release is active, when this release's cache is gone) is sent again too.
  if (handingOverTo !== null) {
    return true;
  }
  const waiting = self.registration.waiting;
  if (!waiting) {
    return false;
  }
  if ((await self.clients.matchAll()).length > 1 || !(await askToTakeOver(waiting))) {
    return false;
  }
  handingOverTo = waiting;
  return true;
}

const loadAgain = '<!DOCTYPE html><meta charset="utf-8"><meta http-equiv="refresh" content="0"><title>goblins</title>';

async function answer(request) {
  if (await handedOver(request)) {
    return new Response(loadAgain, { headers: { 'Content-Type': 'text/html; charset=utf-8', 'Cache-Control': 'no-store' } });
  }
  const kept = await (await caches.open(cacheName)).match(keptAs(request), { ignoreSearch: true });
  // What the site has that is not kept (the licences) from the network.
  return kept || fetch(request);
}

self.addEventListener('fetch', (event) => {
  if (event.request.method === 'GET') {
    event.respondWith(answer(event.request));
  }
});
