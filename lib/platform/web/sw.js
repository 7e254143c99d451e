// The page's service worker: it keeps one whole build of the page in a cache
// of its own, so that after one visit the page loads and runs without the
// network. The build script (offline.py) writes in the build's name and the
// SHA-256 of each of its files; a file fetched with another digest belongs to
// another build, and the install fails rather than cache a mix. A new worker
// waits until a page that has not started the demo asks it to take over
// (shell.html), so a running page never loses the files it came with.
'use strict';
const BUILD = '@BUILD@';
const FILES = '@FILES@';
const CACHE = 'vorn4026-' + BUILD;
const urls = new Map(Object.keys(FILES).map((name) => [new URL(name, self.location).href, name]));

function hex(buffer) {
  return Array.from(new Uint8Array(buffer), (b) => b.toString(16).padStart(2, '0')).join('');
}

// Fetches every file (revalidated, not blindly from the HTTP cache), checks
// its digest, then caches it; a failed install leaves no cache behind.
async function install() {
  const cache = await caches.open(CACHE);
  try {
    for (const [url, name] of urls) {
      const response = await fetch(url, { cache: 'no-cache' });
      if (!response.ok) throw new Error(`${name}: HTTP ${response.status}`);
      const digest = hex(await crypto.subtle.digest('SHA-256', await response.clone().arrayBuffer()));
      if (digest !== FILES[name]) throw new Error(`${name} belongs to another build`);
      await cache.put(url, response);
    }
  } catch (error) {
    await caches.delete(CACHE);
    throw error;
  }
}

// Drops the caches of every other build.
async function activate() {
  for (const key of await caches.keys())
    if (key.startsWith('vorn4026-') && key !== CACHE) await caches.delete(key);
}

self.addEventListener('install', (event) => event.waitUntil(install()));
self.addEventListener('activate', (event) => event.waitUntil(activate()));
self.addEventListener('message', (event) => {
  if (event.data === 'take over') self.skipWaiting();
});

// The build's files come from the cache, whatever query the page was opened
// with; anything else goes to the network as usual.
self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  const url = new URL(event.request.url);
  url.search = '';
  url.hash = '';
  if (!urls.has(url.href)) return;
  event.respondWith(caches.open(CACHE)
    .then((cache) => cache.match(url.href))
    .then((cached) => cached || fetch(event.request)));
});
