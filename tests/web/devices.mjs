// The page where links are opened, checked by browser_test.mjs: emulated
// phones in portrait and landscape (touch, device pixel ratios 3 and 2.625),
// the page in another page's iframe, a reload without the network after one
// visit and a new build that replaces the cached one, and a recording that
// ffprobe reads.
//
// Every check gets the test's record `t`: the browser, the server's address
// and a way to serve another copy of the page, openPage, the canvas judges
// and the check functions.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { execFileSync, spawnSync } from 'node:child_process';

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// The iframe's host: a long page that would scroll with the arrows or SPACE;
// its frame may not use the Fullscreen API.
export const hostPage = `<!doctype html>
<html><head><meta charset="utf-8"><title>host</title><link rel="icon" href="data:,"></head>
<body style="margin:0;height:4000px;background:#333">
<p style="margin:0;height:40px">A page with the demo in it</p>
<iframe id="demo" src="/vorn4026.html" width="640" height="420" style="border:0;display:block" allow="fullscreen 'none'"></iframe>
</body></html>`;

// The canvas as the browser lays it out, in device pixels: its corner and
// size, the stage's size, and the scale the page chose. Layout keeps 1/64 of
// a CSS pixel; painting snaps edges to the nearest device pixel.
function measure(frame) {
  return frame.evaluate(() => {
    const ratio = window.devicePixelRatio;
    const rect = document.getElementById('screen').getBoundingClientRect();
    const stage = document.getElementById('stage').getBoundingClientRect();
    return { ratio, left: rect.left * ratio, top: rect.top * ratio, right: rect.right * ratio, bottom: rect.bottom * ratio,
             inside: rect.left >= stage.left - 0.02 && rect.top >= stage.top - 0.02 &&
                     rect.right <= stage.right + 0.02 && rect.bottom <= stage.bottom + 0.02,
             stage: [stage.width * ratio, stage.height * ratio], scale: window.vorn.view.scale };
  });
}

// Each frame pixel is `scale` whole device pixels, the largest that fits, on a device pixel corner.
function sharp(m, scale) {
  const fits = Math.max(1, Math.floor(Math.min(m.stage[0], m.stage[1]) / 256 + 1e-6));
  const whole = (x) => Math.abs(x - Math.round(x)) <= m.ratio / 64;
  const size = (a, b) => Math.round(b) - Math.round(a);
  return [m.left, m.top, m.right, m.bottom].every(whole) && size(m.left, m.right) === 256 * scale &&
    size(m.top, m.bottom) === 256 * scale && scale === fits && m.scale === scale && m.inside;
}

// The share of the frame's pixels that the screen shows as one colour over
// their whole square of device pixels: 1 where the picture is sharp.
async function squares(page, m, scale, outDir) {
  const file = path.join(outDir, 'squares.png');
  await page.screenshot({ path: file });
  const width = Number(execFileSync('identify', ['-format', '%w', file]).toString());
  const rgb = execFileSync('convert', [file, '-depth', '8', 'rgb:-'], { maxBuffer: 64 << 20 });
  const origin = Math.round(m.top) * width + Math.round(m.left);
  let even = 0;
  for (let by = 0; by < 256; by++) {
    for (let bx = 0; bx < 256; bx++) {
      const first = (origin + by * scale * width + bx * scale) * 3;
      let same = true;
      for (let y = 0; y < scale && same; y++) {
        for (let x = 0; x < scale && same; x++) {
          const at = (origin + (by * scale + y) * width + bx * scale + x) * 3;
          same = rgb[at] === rgb[first] && rgb[at + 1] === rgb[first + 1] && rgb[at + 2] === rgb[first + 2];
        }
      }
      if (same) even++;
    }
  }
  return even / 65536;
}

const keyLog = (frame) => frame.evaluate(() => window.vorn.keyLog.slice());
async function lastKey(frame, before) {
  const log = await keyLog(frame);
  return log.length > before ? log[log.length - 1] : 0;
}

// Taps the key bar's button with this label.
async function tapButton(page, label) {
  const box = await page.$$eval('#keys button', (buttons, label) => {
    const button = buttons.find((b) => b.textContent === label);
    if (!button) return null;
    const r = button.getBoundingClientRect();
    return { x: r.left + r.width / 2, y: r.top + r.height / 2 };
  }, label);
  if (!box) throw new Error(`no button ${label}`);
  await page.touchscreen.tap(box.x, box.y);
}

async function swipeLeft(page) {
  const { x, y, w } = await page.$eval('#screen', (c) => {
    const r = c.getBoundingClientRect();
    return { x: r.left + r.width * 0.8, y: r.top + r.height / 2, w: r.width };
  });
  await page.touchscreen.touchStart(x, y);
  for (let i = 1; i <= 6; i++) await page.touchscreen.touchMove(x - (w * 0.6 * i) / 6, y + i);
  await page.touchscreen.touchEnd();
}

const phones = [
  // name, CSS width and height, device pixel ratio, the scale that fits
  ['portrait, ratio 3', 390, 844, 3, 4],
  ['landscape, ratio 3', 844, 390, 3, 4],
  ['portrait, ratio 2.625', 412, 915, 2.625, 4],
  ['landscape, ratio 2.625', 915, 412, 2.625, 4],
];
const phoneView = ([, width, height, ratio]) => ({ width, height, deviceScaleFactor: ratio, isMobile: true, hasTouch: true,
                                                   isLandscape: width > height });

export async function checkPhones(t) {
  const { page, errors } = await t.openPage(null, { viewport: phoneView(phones[0]) });
  const barShown = () => page.$eval('#keys', (k) => getComputedStyle(k).display !== 'none');
  t.check(!(await barShown()), 'on a phone the key bar waits for the first touch');
  // A quick double tap low on the screen: the second lands on a button of the bar the first brought.
  await page.touchscreen.tap(40, 844 - 120);
  await sleep(200);
  const under = await page.evaluate(() => (document.elementFromPoint(40, 844 - 120) || {}).textContent);
  await page.touchscreen.tap(40, 844 - 120);
  await sleep(1500);
  const buttons = await page.$$eval('#keys button', (bs) => bs.map((b) => ({ label: b.textContent, height: b.getBoundingClientRect().height })));
  t.check(await barShown() && buttons.length >= 14 && buttons.every((b) => b.height >= 44),
          'the first touch brings the key bar, every button at least 44 pixels high', JSON.stringify(buttons));
  const started = await page.evaluate(() => ({ frames: window.vorn.frames, keys: window.vorn.keyLog.length }));
  t.check(started.frames > 0 && started.keys === 0, 'a tap during the start-up second is the start gesture and nothing more',
          `${JSON.stringify(started)}, the second tap on ${under}`);
  await t.await_(page, 'the letter rows on a phone', 20, t.isRows);

  // Every size, turned and changed in quick succession, ends sharp and whole.
  for (const phone of phones) await page.setViewport(phoneView(phone));
  await sleep(300);
  for (const phone of phones) {
    await page.setViewport(phoneView(phone));
    await sleep(300);
    const m = await measure(page);
    const even = await squares(page, m, phone[4], t.outDir);
    t.check(sharp(m, phone[4]) && even === 1,
            `${phone[0]}: each frame pixel is a sharp square of ${phone[4]} x ${phone[4]} device pixels, the most that fit`,
            `${JSON.stringify(m)}, ${even} of the squares even`);
    if (phone === phones[0] || phone === phones[1]) await page.screenshot({ path: path.join(t.outDir, `phone-${phone[0].split(',')[0]}.png`) });
  }
  await page.setViewport(phoneView(phones[0]));
  await sleep(300);

  // A swipe and a button move on: from the letter rows to a transition, and on to the wave mesh.
  await swipeLeft(page);
  await t.await_(page, 'a swipe to the left moves on to a transition', 5, t.isTransition);
  if (!t.isMesh(await t.stats(page))) await tapButton(page, 'Next');
  await t.await_(page, 'the Next button brings the wave mesh', 8, t.isMesh);

  // Each button gives what the keyboard gives for its key (Quit last: it ends the demo).
  const same = [];
  for (const [label, key] of [['Pause', 'p'], ['Mute', 'o'], ['Blur', 'b'], ['Glare', 'g'], ['Fade', 'f'], ['White', 'w'],
                              ['Stats', 's'], ['25/s', '5'], ['50/s', '6'], ['Rate', '8'], ['Next', 'Space'], ['Quit', 'Escape']]) {
    let before = (await keyLog(page)).length;
    if (key !== 'Escape') {
      await page.keyboard.press(key);
      await sleep(100);
    }
    const typed = key === 'Escape' ? 27 : await lastKey(page, before);
    before = (await keyLog(page)).length;
    await tapButton(page, label);
    await sleep(150);
    const tapped = await lastKey(page, before);
    if (!typed || tapped !== typed) same.push(`${label}: ${tapped} for ${key}'s ${typed}`);
  }
  t.check(same.length === 0, 'each button gives exactly the key text the keyboard gives', same.join(', '));
  await page.waitForFunction(() => window.vorn.ended, { timeout: 5000 }).catch(() => {});
  t.check(await page.evaluate(() => window.vorn.ended), 'the Quit button ends the demo');

  // No touch zooms or scrolls the page, and nothing is selected.
  const still = await page.evaluate(() => ({ zoom: window.visualViewport.scale, x: window.scrollX, y: window.scrollY,
                                             selected: String(window.getSelection()), action: getComputedStyle(document.body).touchAction }));
  t.check(still.zoom === 1 && still.x === 0 && still.y === 0 && !still.selected && still.action === 'none',
          'touches neither zoom, scroll nor select the page', JSON.stringify(still));
  t.check(errors.length === 0, 'on a phone no console errors', errors.join(' | '));
  await page.close();
}

export async function checkIframe(t) {
  const { page, errors } = await t.openPage(null, { url: `${t.base}/host.html`, viewport: { width: 800, height: 600 } });
  const frame = await (await page.$('#demo')).contentFrame();
  await frame.waitForSelector('#message');
  const box = await (await page.$('#demo')).boundingBox();
  await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
  await frame.waitForFunction(() => window.vorn.frames > 0, { timeout: 10000 }).catch(() => {});
  await sleep(1200);
  const before = (await keyLog(frame)).length;
  await page.keyboard.press('Space');
  await sleep(200);
  t.check(await lastKey(frame, before) === 32, 'in an iframe a click gives the demo the keys: SPACE reaches it');
  for (const key of ['ArrowDown', 'ArrowUp', 'ArrowRight', 'PageDown', 'End', 'Space']) await page.keyboard.press(key);
  await sleep(300);
  const scrolled = await page.evaluate(() => [window.scrollX, window.scrollY]);
  t.check(scrolled[0] === 0 && scrolled[1] === 0, 'the arrows and the demo\'s keys never scroll the host page', JSON.stringify(scrolled));
  const m = await measure(frame);
  const fits = await frame.evaluate(() => document.documentElement.scrollHeight <= window.innerHeight &&
                                          document.getElementById('app').getBoundingClientRect().bottom <= window.innerHeight);
  t.check(sharp(m, 1) && fits, 'the page fits the iframe\'s box, its picture sharp', JSON.stringify(m));
  // Without the Fullscreen API the Fullscreen button covers the frame, with a way back.
  const look = () => frame.evaluate(() => {
    const stage = document.getElementById('stage').getBoundingClientRect();
    return { covers: stage.width === window.innerWidth && stage.height === window.innerHeight,
             back: !document.getElementById('back').hidden, scale: window.vorn.view.scale };
  });
  // Clicked where the host shows them, as a user would.
  const click = async (selector) => {
    const r = await frame.$eval(selector, (e) => { const b = e.getBoundingClientRect(); return [b.left + b.width / 2, b.top + b.height / 2]; });
    await page.mouse.click(box.x + r[0], box.y + r[1]);
  };
  await click('#fullscreen');
  await sleep(300);
  const covered = await look();
  await click('#back');
  await sleep(300);
  const restored = await look();
  t.check(covered.covers && covered.back && !restored.covers && !restored.back,
          'where the frame may not go fullscreen, the page covers it and goes back', JSON.stringify({ covered, restored }));
  t.check(errors.length === 0, 'in an iframe no console errors', errors.join(' | '));
  await page.close();
}

// Serves a copy of the build, visits it once, and reloads it without the
// network; then a build whose worker expects other files than the server has
// is not taken, and a whole new build replaces the cached one on the next visit.
export async function checkOffline(t) {
  const copy = fs.mkdtempSync(path.join(os.tmpdir(), 'vorn-offline-'));
  for (const name of fs.readdirSync(t.webDir)) fs.copyFileSync(path.join(t.webDir, name), path.join(copy, name));
  let served = await t.serve(copy);
  const port = new URL(served.base).port;
  const url = `${served.base}/vorn4026.html`;
  const { page, errors } = await t.openPage(null, { url });
  const session = await page.createCDPSession();
  const installable = await session.send('Page.getInstallabilityErrors');
  t.check(installable.installabilityErrors.length === 0, 'the page can be installed as an app',
          JSON.stringify(installable.installabilityErrors));
  const [cached, firstBuild] = await page.evaluate(async () => {
    await navigator.serviceWorker.ready;
    const keys = await caches.keys();
    return [keys.length === 1 ? (await (await caches.open(keys[0])).keys()).length : -keys.length, keys[0]];
  });
  const worker = fs.readFileSync(path.join(copy, 'vorn4026-sw.js'), 'utf8');
  const files = Object.keys(JSON.parse(/const FILES = (\{[^}]*\});/.exec(worker)[1])).length;
  t.check(cached === files, 'after one visit the service worker holds the whole build', `${cached} of ${files} files cached`);

  await served.stop();
  await page.reload({ waitUntil: 'load' }).catch(() => {});
  await page.click('#message').catch(() => {});
  await page.waitForFunction(() => window.vorn.frames > 20, { timeout: 10000 }).catch(() => {});
  const offline = await page.evaluate(() => ({ frames: window.vorn.frames, first: window.vorn.firstFrameMs }));
  t.check(offline.frames > 20, 'without the network the page loads again and runs', JSON.stringify(offline));
  console.log(`The first frame came ${Math.round(offline.first)} ms after the start gesture, from the cache.`);
  t.check(errors.length === 0, 'offline no console errors', errors.join(' | '));

  // A build marked in its page: the worker made for it, with the page it
  // knows or, to prove that no mix is cached, the old page.
  const html = fs.readFileSync(path.join(copy, 'vorn4026.html'), 'utf8');
  const marked = html.replace('<title>VORN4026</title>', '<title>VORN4026</title><meta name="build" content="next">');
  fs.writeFileSync(path.join(copy, 'vorn4026.html'), marked);
  execFileSync('python3', [path.join(t.sourceDir, 'lib/platform/web/offline.py'), copy]);
  const visit = async () => {
    await page.reload({ waitUntil: 'load' }).catch(() => {});
    await sleep(3000);
    await page.waitForSelector('#message').catch(() => {});
    return page.evaluate(() => !!document.querySelector('meta[name=build]'));
  };
  for (const [what, page_, expected] of [['a worker whose files the server does not match is not taken', html, false],
                                          ['a new build replaces the cached one on the next visit', marked, true]]) {
    fs.writeFileSync(path.join(copy, 'vorn4026.html'), page_);
    served = await t.serve(copy, port);
    const isNew = await visit();
    const builds = await page.evaluate(async () => caches.keys());
    t.check(isNew === expected && builds.length === 1 && (builds[0] !== firstBuild) === expected, what,
            `the page is the ${isNew ? 'new' : 'old'} one; cached: ${builds.join(' ')}, first ${firstBuild}`);
    await served.stop();
  }
  await page.close();
  fs.rmSync(copy, { recursive: true, force: true });
}

// R records a few seconds, R again saves the file; ffprobe finds both streams, and the sound is not silent.
export async function checkRecording(t) {
  const downloads = fs.mkdtempSync(path.join(os.tmpdir(), 'vorn-record-'));
  const session = await t.browser.target().createCDPSession();
  await session.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
  const { page, errors } = await t.openPage();
  await page.click('#message');
  await t.await_(page, 'the letter rows, for the recording', 20, t.isRows);
  await page.keyboard.press('r');
  await sleep(500);
  const dot = await page.$eval('#recdot', (d) => !d.hidden && getComputedStyle(d).animationName);
  t.check(dot === 'blink', 'a blinking dot shows while recording', String(dot));
  await sleep(3500);
  await page.keyboard.press('r');
  let file = null;
  for (let i = 0; i < 100 && !file; i++) {
    await sleep(100);
    file = fs.readdirSync(downloads).find((name) => /^vorn4026-\d{8}-\d{6}\.(webm|mp4)$/.test(name));
  }
  if (!t.check(file !== null && file !== undefined, 'R again saves vorn4026-<date>-<time>.webm', fs.readdirSync(downloads).join(' '))) return;
  const streams = JSON.parse(execFileSync('ffprobe', ['-v', 'error', '-show_entries', 'stream=codec_type,width,height',
                                                     '-of', 'json', path.join(downloads, file)]).toString()).streams;
  const video = streams.find((s) => s.codec_type === 'video');
  const audio = streams.find((s) => s.codec_type === 'audio');
  t.check(video && audio && video.width === 512 && video.height === 512,
          'ffprobe reads the recording: a 512 x 512 picture and the sound', JSON.stringify(streams));
  const detected = spawnSync('ffmpeg', ['-nostats', '-i', path.join(downloads, file), '-map', '0:a', '-af', 'volumedetect',
                                      '-f', 'null', '-']).stderr.toString();
  const peak = Number((/max_volume: (-?[\d.]+) dB/.exec(detected) || [])[1]);
  t.check(peak > -40, 'the recording\'s sound is not silent', `loudest ${peak} dB`);
  const status = await page.$eval('#note', (n) => n.textContent);
  t.check(status === `Saved ${file} (${Math.round(fs.statSync(path.join(downloads, file)).size / 1024)} KB).`,
          'the status line names the saved file', status);
  t.check(errors.length === 0, 'recording gives no console errors', errors.join(' | '));
  await page.close();
  fs.rmSync(downloads, { recursive: true, force: true });

  // A browser that refuses, or has no MediaRecorder, loses only the recording.
  for (const [what, prepare, expected] of [
    ['a refused recording says so on the status line', () => {
      window.MediaRecorder = class { static isTypeSupported() { return true; } constructor() { throw new DOMException('Not allowed here', 'NotSupportedError'); } };
    }, 'The browser refused to record: Not allowed here'],
    ['no room for the file says so on the status line', () => {
      navigator.storage.estimate = async () => ({ quota: 10485760, usage: 0 });
    }, 'No room to record: 10 MB free, up to 29 MB needed.'],
    ['without MediaRecorder there is no Record button', () => { delete window.MediaRecorder; }, ''],
  ]) {
    const bare = await t.openPage(prepare);
    await bare.page.click('#message');
    await sleep(1500);
    await bare.page.keyboard.press('r');
    await sleep(500);
    const seen = await bare.page.evaluate(() => ({ note: document.getElementById('note').textContent,
                                                   button: !document.getElementById('record').hidden,
                                                   frames: window.vorn.frames, dot: !document.getElementById('recdot').hidden }));
    t.check(seen.note === expected && seen.button === (expected !== '') && seen.frames > 20 && !seen.dot && bare.errors.length === 0,
            what, JSON.stringify(seen) + bare.errors.join(' | '));
    await bare.page.close();
  }
}
