// The page's service worker: it keeps one whole build of the page in a cache
// of its own, so that after one visit the page loads and runs without the
// network. The build script (offline.py) writes in the build's name and the
// SHA-256 of each of its files; a file fetched with another digest belongs to
// another build, and the install fails rather than cache a mix. A cached file
// is checked against its digest each time it is served: a copy changed or
// partly lost (a tampered disk, a cache cut short) is never served again,
// but dropped and fetched afresh. A new worker waits until a page that has
// not started the demo asks it to take over (vorn4026-offline.js), so a
// running page never loses the files it came with.
'use strict';
const BUILD = '@BUILD@';
const FILES = '@FILES@';
const CACHE = 'vorn4026-' + BUILD;
const urls = new Map(Object.keys(FILES).map((name) => [new URL(name, self.location).href, name]));

async function digest(response) {
  const bytes = new Uint8Array(await crypto.subtle.digest('SHA-256', await response.clone().arrayBuffer()));
  return Array.from(bytes, (b) => b.toString(16).padStart(2, '0')).join('');
}

// Fetches every file (revalidated, not blindly from the HTTP cache), checks
// its digest, then caches them all; a failed install leaves no cache behind.
async function install() {
  const fetched = [];
  for (const [url, name] of urls) {
    const response = await fetch(url, { cache: 'no-cache' });
    if (!response.ok) throw new Error(`${name}: HTTP ${response.status}`);
    if (await digest(response) !== FILES[name]) throw new Error(`${name} belongs to another build`);
    fetched.push([url, response]);
  }
  try {
    const cache = await caches.open(CACHE);
    for (const [url, response] of fetched) await cache.put(url, response);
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

// Fills the cache again after a damaged copy was dropped, once at a time;
// where the network cannot give this build whole, the cache stays away.
let refilling = null;
function refill() {
  if (!refilling) refilling = install().catch(() => caches.delete(CACHE)).finally(() => { refilling = null; });
  return refilling;
}

// A build's file from the cache, checked; a changed or missing one drops
// the whole copy, and the file comes from the network, or, without it, an
// answer that says the copy cannot be mended now.
async function serve(event, url, name) {
  const cached = await caches.match(url, { cacheName: CACHE });
  if (cached) {
    if (await digest(cached) === FILES[name]) return cached;
  } else if (refilling || !(await caches.has(CACHE))) {
    return fetch(event.request);
  }
  await caches.delete(CACHE);
  event.waitUntil(refill());
  try {
    return await fetch(url, { cache: 'no-cache' });
  } catch (error) {
    const why = 'the offline copy was damaged and the network cannot be reached to fetch it afresh';
    const html = name.endsWith('.html');
    return new Response(html ? `<!doctype html><title>VORN4026</title><p>VORN4026: ${why}.</p>` : why,
                        { status: 503, statusText: why, headers: { 'Content-Type': html ? 'text/html' : 'text/plain' } });
  }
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
  // A static host answers a folder's address with its index.html, and so
  // does the worker, so that a bundle opened by its folder runs offline too.
  if (url.href.endsWith('/') && urls.has(url.href + 'index.html')) url.pathname += 'index.html';
  if (!urls.has(url.href)) return;
  event.respondWith(serve(event, url.href, urls.get(url.href)));
});
