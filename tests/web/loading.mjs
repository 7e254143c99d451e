// The page when its build cannot load, checked by browser_test.mjs: a
// missing or empty vorn4026.js, a missing vorn4026.wasm and one that does
// not compile each say so in one line with a way to try again, and trying
// again once the file is mended runs the demo; a build whose offline copy
// was tampered with or partly lost is not served again: the service worker
// drops the copy and fetches the build afresh, or, without the network, the
// page says it cannot load and runs once the network is back. Sound that cannot start
// (the sound player missing, a browser that cannot open its audio) leaves
// the demo running silently, and the status line says why in one line.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
// Bytes that start as WebAssembly and then make no sense.
const garbage = Buffer.from([0x00, 0x61, 0x73, 0x6d, 0x01, 0x00, 0x00, 0x00, 0x01, 0xff, 0xff, 0xff]);

// A copy of the build, served on a port of its own (an origin of its own,
// so no other check's service worker is in the way).
function copyBuild(t) {
  const copy = fs.mkdtempSync(path.join(os.tmpdir(), 'vorn-loading-'));
  for (const name of fs.readdirSync(t.webDir)) fs.copyFileSync(path.join(t.webDir, name), path.join(copy, name));
  return copy;
}

// What the page says, once it says that the build could not load (or after
// the given seconds, whatever it says then).
async function failure(page, seconds) {
  await page.waitForFunction(() => /could not load/.test(document.getElementById('message').textContent),
                             { timeout: seconds * 1000 }).catch(() => {});
  return page.evaluate(() => {
    const message = document.getElementById('message');
    const button = message.querySelector('button');
    return { text: message.hidden ? '' : message.textContent, button: button ? button.textContent : '' };
  });
}

// Clicks the page's start, then waits for frames.
async function runs(page) {
  await page.click('#message').catch(() => {});
  await page.waitForFunction(() => window.vorn && window.vorn.frames > 20, { timeout: 15000 }).catch(() => {});
  return page.evaluate(() => (window.vorn ? window.vorn.frames : 0));
}

// Try again loads the page afresh; the start then runs the demo.
async function tryAgain(page) {
  await Promise.all([page.waitForNavigation({ waitUntil: 'load', timeout: 15000 }).catch(() => {}),
                     page.$eval('#message button', (button) => button.click()).catch(() => {})]);
  return runs(page);
}

// The one line of a failure: "The demo could not load: <file> <why>." and Try again.
function saysWhy(seen, file) {
  return seen.text.startsWith('The demo could not load: ') && seen.text.includes(file) && !seen.text.includes('\n') &&
    seen.button === 'Try again';
}

export async function checkLoading(t) {
  const cases = [
    ['a missing vorn4026.js', 'vorn4026.js', null],
    ['an empty vorn4026.js', 'vorn4026.js', Buffer.alloc(0)],
    ['a missing vorn4026.wasm', 'vorn4026.wasm', null],
    ['a vorn4026.wasm that does not compile', 'vorn4026.wasm', garbage],
  ];
  for (const [what, file, bytes] of cases) {
    const copy = copyBuild(t);
    const whole = fs.readFileSync(path.join(copy, file));
    if (bytes) fs.writeFileSync(path.join(copy, file), bytes);
    else fs.rmSync(path.join(copy, file));
    const served = await t.serve(copy);
    const { page } = await t.openPage(null, { url: `${served.base}/vorn4026.html` });
    await page.click('#message').catch(() => {});
    const seen = await failure(page, 10);
    t.check(saysWhy(seen, file), `${what}: the page says so in one line and offers to try again`,
            JSON.stringify(seen));
    fs.writeFileSync(path.join(copy, file), whole);
    const frames = await tryAgain(page);
    t.check(frames > 20, `${what}, mended: Try again runs the demo`, `${frames} frames`);
    await page.close();
    await served.stop();
    fs.rmSync(copy, { recursive: true, force: true });
  }
  await checkTamperedCache(t);
  await checkSoundMissing(t);
}

async function checkSoundMissing(t) {
  const copy = copyBuild(t);
  fs.rmSync(path.join(copy, 'vorn4026-worklet.js'));
  const served = await t.serve(copy);
  const noDevice = () => {
    window.AudioContext = class { constructor() { throw new DOMException('no audio device', 'NotSupportedError'); } };
  };
  for (const [what, url, prepare, expected] of [
    ['without its sound player', `${served.base}/vorn4026.html`, null,
     /^No sound: the sound player \(vorn4026-worklet\.js\) could not load \(.+\); the demo runs silently\.$/],
    ['where the browser cannot start its audio', `${t.base}/vorn4026.html`, noDevice,
     /^No sound: the browser could not start its audio \(no audio device\); the demo runs silently\.$/],
  ]) {
    const { page, errors } = await t.openPage(prepare, { url });
    const frames = await runs(page);
    await sleep(2500);
    const status = await page.$eval('#status', (line) => line.textContent);
    const quiet = prepare ? errors.length === 0 : true;
    t.check(frames > 20 && expected.test(status) && quiet, `${what} the demo runs silently and the status line says why`,
            `${frames} frames, "${status}" ${prepare ? errors.join(' | ') : ''}`);
    await page.close();
  }
  await served.stop();
  fs.rmSync(copy, { recursive: true, force: true });
}

// The service worker's copy of the wasm replaced by bytes that do not
// compile, or (lost) taken out of the copy.
function tamper(page, lost = false) {
  return page.evaluate(async (bytes, lost) => {
    await navigator.serviceWorker.ready;
    for (let i = 0; i < 100 && (await caches.keys()).length !== 1; i++) await new Promise((r) => setTimeout(r, 100));
    const cache = await caches.open((await caches.keys())[0]);
    const url = new URL('vorn4026.wasm', location.href).href;
    if (lost) await cache.delete(url);
    else await cache.put(url, new Response(new Uint8Array(bytes), { headers: { 'Content-Type': 'application/wasm' } }));
  }, Array.from(garbage), lost);
}

// Whether the worker's copy holds the wasm the server has, byte for byte.
async function cachedWhole(page, wasm) {
  for (let i = 0; i < 50; i++) {
    const size = await page.evaluate(async () => {
      const keys = await caches.keys();
      if (keys.length !== 1) return -1;
      const response = await (await caches.open(keys[0])).match(new URL('vorn4026.wasm', location.href).href);
      return response ? (await response.arrayBuffer()).byteLength : -1;
    });
    if (size === wasm.length) return true;
    await sleep(100);
  }
  return false;
}

async function checkTamperedCache(t) {
  const copy = copyBuild(t);
  const wasm = fs.readFileSync(path.join(copy, 'vorn4026.wasm'));
  let served = await t.serve(copy);
  const port = new URL(served.base).port;
  const { page } = await t.openPage(null, { url: `${served.base}/vorn4026.html` });
  for (const [what, lost] of [['a tampered', false], ['a partly lost', true]]) {
    await tamper(page, lost);
    await page.reload({ waitUntil: 'load' });
    const frames = await runs(page);
    t.check(frames > 20, `${what} offline copy is not served: the page fetches the build afresh and runs`, `${frames} frames`);
    t.check(await cachedWhole(page, wasm), `the service worker keeps the build afresh in place of ${what} copy`);
  }

  // Without the network the tampered copy is dropped all the same, and the page says it cannot load.
  await tamper(page);
  await served.stop();
  await page.reload({ waitUntil: 'load' }).catch(() => {});
  const seen = await failure(page, 10);
  t.check(saysWhy(seen, 'vorn4026'),
          'a tampered offline copy without the network: the page says it cannot load, in one line', JSON.stringify(seen));
  served = await t.serve(copy, port);
  const again = await tryAgain(page);
  t.check(again > 20, 'with the network back, Try again runs the demo', `${again} frames`);
  await page.close();
  await served.stop();
  fs.rmSync(copy, { recursive: true, force: true });
}
