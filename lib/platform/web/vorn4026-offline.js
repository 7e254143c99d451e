// Offline: the service worker keeps this build (vorn4026-sw.js). A newer
// build's worker takes over only while this page has not started the demo,
// and the page then loads again, whole, from the new build.
//   keepOffline(page, loaded);   // once the page's own files are in

export async function keepOffline(page, loaded) {
  let workers = null;
  try {
    workers = window.isSecureContext ? navigator.serviceWorker : null;
  } catch (error) { /* a sandboxed frame may not reach them */ }
  if (!workers) return;
  await loaded;
  const idle = function () { return !page.running && !page.ended; };
  const hadController = !!workers.controller;
  workers.addEventListener('controllerchange', function () {
    if (hadController && idle()) location.reload();
  });
  const offer = function (worker) {
    if (worker && workers.controller && idle()) worker.postMessage('take over');
  };
  try {
    const registration = await workers.register('vorn4026-sw.js');
    offer(registration.waiting);
    registration.addEventListener('updatefound', function () {
      const worker = registration.installing;
      if (worker) worker.addEventListener('statechange', function () {
        if (worker.state === 'installed') offer(worker);
      });
    });
  } catch (error) { /* the page runs as it came */ }
}
