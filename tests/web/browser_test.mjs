// The web build in Debian's chromium, headless, driven by puppeteer-core:
// the page loads without console errors, the start gesture brings the
// start-up picture (exactly the native build's first frame) and then the
// letter rows, the sound worklet plays what is not silence, 50 frames a
// second hold for ten seconds, SPACE moves on, keys the demo does not use
// do nothing, a hidden tab resumes calmly, the status line states the
// sound's latency, and ESC ends the demo with a way to start again; then
// devices.mjs checks the page on emulated phones, in another page's iframe,
// recording, and offline, loading.mjs a build that cannot load, and
// gentle.mjs the start prompt's Gentle choice.
//
//   node browser_test.mjs WEB_DIR SHOT_TOOL OUT_DIR [--speed | --speed-only]
//
// WEB_DIR holds vorn4026.html, .js and .wasm; SHOT_TOOL is the xt_shot
// program that judges pictures by their pixel statistics; OUT_DIR receives
// a screenshot of the page (page.png) and a failing picture. With --speed
// it also measures the drawing time of every entry of the cycle (speed.mjs);
// with --speed-only it measures that alone, from a fresh start.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';
import { measureEntries, printSpeed } from './speed.mjs';
import { hostPage, checkPhones, checkIframe, checkOffline, checkRecording } from './devices.mjs';
import { checkLoading } from './loading.mjs';
import { checkGentle } from './gentle.mjs';
import { verdict, pass, fail, check, sleep, sourceDir, serve as serveBuild, stats as statsOf, awaitLook,
         isRows, isTransition, isMesh } from './common.mjs';

const [webDir, shotTool, outDir] = process.argv.slice(2);
const speedOnly = process.argv.includes('--speed-only');
const speed = process.argv.includes('--speed');
if (!webDir || !shotTool || !outDir) {
  console.error('usage: node browser_test.mjs WEB_DIR SHOT_TOOL OUT_DIR [--speed | --speed-only]');
  process.exit(2);
}
fs.mkdirSync(outDir, { recursive: true });

// The build, the golden pictures and the host page of the iframe checks.
const serve = (dir, port = 0) => serveBuild(dir, port, { '/host.html': hostPage });
const served = await serve(webDir);
const base = served.base;

const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'vorn-chromium-'));
const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
  headless: true,
  protocolTimeout: 60000,
  userDataDir: profile,
  args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
         '--disable-component-update', '--disable-sync'],
});

const stats = (page) => statsOf(page, shotTool, outDir);
const await_ = (page, what, seconds, test) => awaitLook(page, shotTool, outDir, what, seconds, test);

// Opens the page (or another, such as the iframe's host) in a fresh tab of
// the given viewport; touch and the device pixel ratio are set before it loads.
async function openPage(prepare = null, { url = `${base}/vorn4026.html`, viewport = { width: 800, height: 640 } } = {}) {
  const page = await browser.newPage();
  if (prepare) await page.evaluateOnNewDocument(prepare);
  const errors = [];
  page.on('console', (message) => { if (message.type() === 'error') errors.push(message.text()); });
  page.on('pageerror', (error) => errors.push(String(error)));
  page.on('requestfailed', (request) => errors.push(`request failed: ${request.url()}`));
  // Keeps a copy of the first picture the page shows.
  await page.evaluateOnNewDocument(() => {
    const put = CanvasRenderingContext2D.prototype.putImageData;
    CanvasRenderingContext2D.prototype.putImageData = function (data, ...rest) {
      if (!window.firstShow) window.firstShow = Array.from(data.data);
      return put.call(this, data, ...rest);
    };
  });
  await page.setViewport(viewport);
  await page.goto(url, { waitUntil: 'load' });
  return { page, errors };
}

const framesNow = (page) => page.evaluate(() => window.vorn.frames);

// The page as a build for the speed figures: its own clock's times per frame.
function pageBuild(page) {
  const judges = { 'letter rows': isRows, 'wave mesh': isMesh, transition: isTransition };
  return {
    press: (key) => page.keyboard.press(key),
    count: () => framesNow(page),
    // The page keeps its latest times only: the first it holds is frame `frames - times.length`.
    frames: (from, to) => page.evaluate((from, to) => {
      const { frames, times } = window.vorn;
      return times.slice(from - (frames - times.length), to - (frames - times.length)).map(([, upload, whole]) => [whole - upload, upload]);
    }, from, to),
    looks: async (entry) => (judges[entry] && !judges[entry](await stats(page)) ? 'not recognised on the canvas' : ''),
  };
}

// Only the speed figures, from a fresh start.
async function timeOnly() {
  const { page } = await openPage();
  await page.click('#message');
  await await_(page, 'the letter rows, for the timing', 20, isRows);
  printSpeed(await measureEntries(pageBuild(page)));
}

// Every check, then the speed figures when asked for.
async function checkAll() {
  const { page, errors } = await openPage();
  const prompt = await page.$eval('#message', (m) => (m.hidden ? '' : m.textContent));
  check(prompt === 'click or press a key to start', 'the page asks for the start gesture', `it says "${prompt}"`);
  check(await page.evaluate(() => document.title) === 'VORN4026', 'the page is titled VORN4026');
  await sleep(300);
  check(errors.length === 0, 'the page loads without console errors', errors.join(' | '));

  // Before the gesture nothing runs; the click starts it.
  check(await framesNow(page) === 0, 'nothing runs before the start gesture');
  await page.click('#message');
  await page.waitForFunction(() => window.firstShow, { timeout: 10000 }).catch(() => {});
  const same = await page.evaluate(async () => {
    if (!window.firstShow) return 'nothing was shown';
    const image = new Image();
    image.src = '/golden/frame_00000.png';
    await image.decode();
    const scratch = document.createElement('canvas');
    scratch.width = image.width;
    scratch.height = image.height;
    const context = scratch.getContext('2d');
    context.drawImage(image, 0, 0);
    const golden = context.getImageData(0, 0, image.width, image.height).data;
    if (golden.length !== window.firstShow.length) return 'the sizes differ';
    for (let i = 0; i < golden.length; i++)
      if (golden[i] !== window.firstShow[i]) return `byte ${i} differs: ${window.firstShow[i]} != ${golden[i]}`;
    return '';
  });
  check(same === '', 'the start-up picture is the native build\'s first frame', same);
  await await_(page, 'the letter rows', 20, isRows);
  const title = await page.evaluate(() => document.title);
  check(title === 'VORN4026', 'the title command names the page', title);

  // Sound reaches the worklet and is not silence.
  await page.waitForFunction(() => window.vorn.audio.played >= 44100, { timeout: 10000 }).catch(() => {});
  const audio = await page.evaluate(() => window.vorn.audio);
  check(audio.state === 'running' && audio.played >= 44100 && audio.peak > 0.001,
        'the sound worklet plays the music', JSON.stringify(audio));

  // A hidden tab plays nothing late: its sound is dropped, not queued, and
  // shown again it plays on at once.
  {
    const setHidden = (hidden) => page.evaluate((hidden) => {
      Object.defineProperty(document, 'hidden', { configurable: true, get: () => hidden });
      Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (hidden ? 'hidden' : 'visible') });
      document.dispatchEvent(new Event('visibilitychange'));
    }, hidden);
    await setHidden(true);
    await sleep(1000);
    const hiddenFrom = await page.evaluate(() => window.vorn.audio.played);
    await sleep(1000);
    const hidden = await page.evaluate(() => window.vorn.audio);
    check(hidden.played === hiddenFrom && hidden.queued === 0, 'a hidden tab queues and plays no sound',
          `${hidden.played - hiddenFrom} values played while hidden, ${hidden.queued} blocks queued`);
    await setHidden(false);
    await sleep(1000);
    const shown = await page.evaluate(() => window.vorn.audio);
    check(shown.played > hidden.played && shown.queued <= 8, 'shown again, the sound plays on from a short queue', JSON.stringify(shown));
  }

  // Keys the demo does not use change nothing.
  for (const key of ['ArrowLeft', 'F2', 'Shift', 'x', 'Enter']) await page.keyboard.press(key);
  await await_(page, 'keys the demo does not use leave the letter rows on', 3, isRows);
  await page.screenshot({ path: path.join(outDir, 'page.png') });
  // 800 x 600 for the canvas: twice its size fits, sharp; 1000 x 840: three times.
  for (const [width, height, size] of [[800, 640, '512px'], [1000, 880, '768px'], [300, 200, '256px']]) {
    await page.setViewport({ width, height });
    await sleep(200);
    const look = await page.$eval('#screen', (c) => ({ width: c.style.width, height: c.style.height, rendering: getComputedStyle(c).imageRendering }));
    check(look.width === size && look.height === size && ['pixelated', 'crisp-edges'].includes(look.rendering),
          `in a ${width} x ${height} page the canvas is ${size} with sharp pixels`, JSON.stringify(look));
  }
  await page.setViewport({ width: 800, height: 640 });

  // P pauses: the pause loop unwinds to the browser between its polls, so the
  // page answers and hears the P that resumes it.
  await page.keyboard.press('p');
  await sleep(300);
  const pausedAt = await framesNow(page);
  await sleep(700);
  const stillAt = await framesNow(page);
  await page.keyboard.press('p');
  await sleep(700);
  const resumedAt = await framesNow(page);
  check(stillAt === pausedAt && resumedAt > stillAt + 20, 'P pauses the demo and P again resumes it',
        `frames ${pausedAt}, ${stillAt} paused, ${resumedAt} resumed`);

  // SPACE moves on.
  await page.keyboard.press('Space');
  await await_(page, 'SPACE moves on to a transition', 5, isTransition);
  if (!isMesh(await stats(page))) await page.keyboard.press('Space');
  await await_(page, 'SPACE again brings the wave mesh', 8, isMesh);

  // 50 frames a second over ten seconds (three tries: the machine is shared).
  // Over the same ten seconds the sound queue does not overflow, and runs
  // empty at most twice (where a part without music begins), plus once for
  // every three frames the loaded machine kept the page from drawing (the
  // three or four blocks the worklet waits for before it plays again); a producer
  // that falls short runs it empty every few frames.
  // At the end of those ten seconds the status line states the sound's
  // latency: the worklet's queue ahead of each block, and the context's own
  // latencies. A queue run empty by the load makes the worklet wait for a
  // block more for five seconds, so a loaded try may state more.
  let rate = 0;
  let sound = null;
  let latency = null;
  const stated = () => Number((/^sound latency (\d+) ms$/.exec(latency.text) || [])[1]);
  const lowLatency = () => stated() > 0 && stated() <= 100 && latency.ms <= 100;
  for (let attempt = 0; attempt < 3 && (rate < 485 || !lowLatency()); attempt++) {
    const before = await framesNow(page);
    const soundBefore = await page.evaluate(() => ({ ...window.vorn.audio }));
    await sleep(10000);
    rate = (await framesNow(page)) - before;
    const soundAfter = await page.evaluate(() => ({ ...window.vorn.audio }));
    sound = { starved: soundAfter.starved - soundBefore.starved, dropped: soundAfter.dropped - soundBefore.dropped,
              queued: soundAfter.queued, frames: rate };
    latency = await page.evaluate(() => ({ ms: window.vorn.audio.latency, text: document.getElementById('latency').textContent }));
  }
  check(rate >= 485, '50 frames a second are held', `${rate} frames in 10 s`);
  check(sound.starved <= 2 + Math.ceil(Math.max(0, 500 - rate) / 3) && sound.dropped === 0 && sound.queued <= 8,
        'at 50 frames a second the sound queue neither starves nor overflows', JSON.stringify(sound));
  check(lowLatency(), 'the status line states a sound latency of at most 100 ms at 50 frames a second',
        JSON.stringify(latency));
  console.log(`The page states: ${latency.text}.`);

  // A frozen tab, active again, resumes without a burst of frames.
  const session = await page.createCDPSession();
  await session.send('Emulation.setFocusEmulationEnabled', { enabled: false });
  await session.send('Page.setWebLifecycleState', { state: 'frozen' });
  await sleep(2000);
  await session.send('Page.setWebLifecycleState', { state: 'active' });
  const resumed = await framesNow(page);
  await sleep(1000);
  const second = (await framesNow(page)) - resumed;
  check(second <= 52, 'a frozen tab resumes without a burst of frames', `${second} frames in the first second`);


  // ESC ends the demo; the page says so and starts it again on request.
  await page.keyboard.press('Escape');
  await page.waitForFunction(() => window.vorn.ended, { timeout: 5000 }).catch(() => {});
  const ended = await page.$eval('#message', (m) => (m.hidden ? '' : m.textContent));
  check(ended.startsWith('The demo has ended.') && ended.includes('Start again'), 'ESC ends the demo and the page says so', ended);
  const stopped = await framesNow(page);
  await sleep(500);
  check(await framesNow(page) === stopped, 'no frames come after the end');
  await page.$eval('#message button', (button) => button.click());
  await sleep(3000);
  check(await framesNow(page) > stopped + 20, 'Start again runs the demo once more');
  // Shift with q gives Q, as under X: the other quit key.
  await page.keyboard.down('Shift');
  await page.keyboard.press('KeyQ');
  await page.keyboard.up('Shift');
  await page.waitForFunction(() => window.vorn.ended, { timeout: 5000 }).catch(() => {});
  check(await page.evaluate(() => window.vorn.ended), 'Shift and q (Q) end the demo too');
  await page.$eval('#message button', (button) => button.click());
  await sleep(1500);
  check(errors.length === 0, 'no console errors through the whole run', errors.join(' | '));

  // A browser without WebAssembly gets a plain message; one without Web
  // Audio runs the demo silently and says so.
  {
    const bare = await openPage(() => { delete window.WebAssembly; });
    const said = await bare.page.$eval('#message', (m) => m.textContent);
    check(said === 'This browser cannot run WebAssembly, which the demo needs.', 'without WebAssembly the page says so', said);
    await bare.page.close();
    const mute = await openPage(() => { delete window.AudioWorkletNode; });
    await mute.page.click('#message');
    await sleep(3000);
    const silent = await mute.page.evaluate(() => ({ frames: window.vorn.frames, text: document.getElementById('status').textContent }));
    check(silent.frames > 20 && silent.text === 'No Web Audio in this browser: the demo runs silently.',
          'without Web Audio the demo runs silently and the page says so', JSON.stringify(silent));
    check(mute.errors.length === 0, 'without Web Audio no console errors', mute.errors.join(' | '));
    await mute.page.close();
  }

  // Phones, an iframe, offline, recording, a build that cannot load, and the Gentle choice.
  const t = { browser, base, serve, webDir, outDir, sourceDir, openPage, stats, await_, check, isRows, isTransition, isMesh };
  for (const part of [checkPhones, checkIframe, checkRecording, checkOffline, checkLoading, checkGentle]) {
    try {
      await part(t);
    } catch (error) {
      fail(`${part.name} stopped: ${error.stack || error}`);
    }
  }

  if (speed) {
    await await_(page, 'the letter rows again, for the timing', 20, isRows);
    printSpeed(await measureEntries(pageBuild(page)));
  }
}

try {
  await (speedOnly ? timeOnly() : checkAll());
} catch (error) {
  fail(`the browser test stopped: ${error.stack || error}`);
} finally {
  await browser.close();
  await served.stop();
  fs.rmSync(profile, { recursive: true, force: true });
}
console.log(verdict.failures ? `${verdict.failures} check(s) failed` : 'All browser checks passed.');
process.exit(verdict.failures ? 1 : 0);
