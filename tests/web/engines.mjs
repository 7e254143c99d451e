// The page's main checks in each browser engine: Debian's chromium through
// puppeteer-core (DevTools protocol), firefox-esr through puppeteer-core
// (WebDriver BiDi), and WebKitGTK's MiniBrowser through WebKitWebDriver and
// selenium-webdriver, on the X display in DISPLAY. Sound goes to the sound
// server the environment names (PULSE_SERVER: the stage's null sink).
//
// In each engine: the start gesture brings the start-up picture (exactly
// the native build's first frame) and the letter rows; the music flows to
// the sound server; SPACE moves on; 50 frames a second hold for ten
// seconds, with a stated sound latency of at most 100 ms and at most one
// block in 500 lost or played late; ESC ends the demo; the page reloads
// without the network; what the engine lacks (the Fullscreen API, an audio
// session, MediaRecorder or its formats) loses only that feature; and sound
// that cannot start (no sound server, a context that stays suspended) is
// said on the status line. No check may see a console error.
//
//   node engines.mjs WEB_DIR SHOT_TOOL OUT_DIR ENGINE...   (chromium firefox webkit)
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { spawn, execFileSync } from 'node:child_process';
import puppeteer from 'puppeteer-core';
import { Builder, By, Key } from 'selenium-webdriver';
import { verdict, pass, fail, check, sleep, serve, canvasPixels, stats as statsOf, awaitLook, unlikeGolden,
         isRows, isTransition, isMesh } from './common.mjs';

const [webDir, shotTool, outDir, ...engines] = process.argv.slice(2);
if (!webDir || !shotTool || !outDir || !engines.length) {
  console.error('usage: node engines.mjs WEB_DIR SHOT_TOOL OUT_DIR ENGINE... (chromium firefox webkit)');
  process.exit(2);
}
fs.mkdirSync(outDir, { recursive: true });
const stats = (page) => statsOf(page, shotTool, outDir);
const awaitRows = (page, what, seconds) => awaitLook(page, shotTool, outDir, what, seconds, isRows);

// Put first into every page served: console errors, uncaught errors and
// failed loads are kept in window.vornErrors (WebDriver classic cannot
// listen to the console), the first picture shown in window.firstShow, and
// the audio context made last in window.vornContext.
const probe = `(function () {
  const Context = window.AudioContext;
  if (Context) window.AudioContext = class extends Context {
    constructor(options) { super(options); window.vornContext = this; }
  };
  const errors = window.vornErrors = [];
  const error = console.error;
  console.error = function () { errors.push(Array.from(arguments).join(' ')); return error.apply(console, arguments); };
  addEventListener('error', function (event) {
    errors.push(event.message || 'could not load ' + (event.target && (event.target.src || event.target.href)));
  }, true);
  addEventListener('unhandledrejection', function (event) {
    errors.push('unhandled: ' + String(event.reason && event.reason.message || event.reason));
  });
  const put = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function (data) {
    if (!window.firstShow) {
      let text = '';
      for (let i = 0; i < data.data.length; i += 8192) text += String.fromCharCode.apply(null, data.data.subarray(i, i + 8192));
      window.firstShow = btoa(text);
    }
    return put.apply(this, arguments);
  };
})();`;

// --- The engines behind one small seam: launch(env) gives a browser whose
// open(url, prepare) loads a page (with `prepare`, a function, run before
// the page's own script) and gives a page record:
//   evaluate(fn, ...args)  runs fn in the page, gives its (awaited) result
//   click(selector)        clicks the element in its middle
//   press(key)             presses a key: puppeteer's names ('Space', 'Escape', 'r')
//   reload()               loads the page again
//   errors()               the console errors seen so far
//   close()
// and close() ends the browser.
async function freePort() {
  const server = net.createServer();
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const { port } = server.address();
  await new Promise((resolve) => server.close(resolve));
  return port;
}

// chromium and firefox-esr through puppeteer-core.
function puppeteerEngine(name, options) {
  return async (env) => {
    const browser = await puppeteer.launch({ headless: true, protocolTimeout: 60000, env, ...options });
    return {
      version: await browser.version(),
      open: async (url, prepare) => {
        const page = await browser.newPage();
        const seen = [];
        page.on('console', (message) => { if (message.type() === 'error') seen.push(message.text()); });
        page.on('pageerror', (error) => seen.push(String(error)));
        if (prepare) await page.evaluateOnNewDocument(prepare);
        await page.setViewport({ width: 800, height: 640 });
        await page.goto(url, { waitUntil: 'load' });
        return {
          evaluate: (fn, ...args) => page.evaluate(fn, ...args),
          click: (selector) => page.click(selector),
          press: (key) => page.keyboard.press(key),
          reload: () => page.reload({ waitUntil: 'load' }),
          screenshot: (file) => page.screenshot({ path: file }),
          errors: async () => [...new Set([...seen, ...await page.evaluate(() => window.vornErrors || []).catch(() => [])])],
          close: () => page.close(),
        };
      },
      close: () => browser.close(),
    };
  };
}

// WebKitGTK's MiniBrowser through its WebDriver, one window at a time. The
// page's `prepare` goes in through the server's preload, before the page's script.
const webkitKeys = { Space: Key.SPACE, Escape: Key.ESCAPE };
async function webkitEngine(env, served) {
  const port = await freePort();
  const log = fs.openSync(path.join(outDir, 'webkit-driver.log'), 'a');
  const driverProcess = spawn('WebKitWebDriver', [`--port=${port}`], { env, stdio: ['ignore', log, log] });
  let driver = null;
  for (let i = 0; i < 100 && !driver; i++) {
    await sleep(100);
    driver = await new Builder().usingServer(`http://127.0.0.1:${port}`).withCapabilities({
      browserName: 'MiniBrowser',
      'webkitgtk:browserOptions': { binary: process.env.MINIBROWSER || '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser',
                                    args: ['--automation'] },
    }).build().catch((error) => (driverProcess.exitCode === null && i < 99 ? null : Promise.reject(error)));
  }
  await driver.manage().window().setRect({ width: 800, height: 700 });
  const evaluate = async (fn, ...args) => {
    const result = await driver.executeAsyncScript(`const done = arguments[arguments.length - 1];
      Promise.resolve().then(() => (${fn}).apply(null, Array.from(arguments).slice(0, -1)))
        .then((value) => done({ value: value === undefined ? null : value }), (error) => done({ error: String(error) }));`, ...args);
    if (result.error) throw new Error(result.error);
    return result.value;
  };
  return {
    version: `MiniBrowser/${(await driver.getCapabilities()).get('browserVersion')}`,
    open: async (url, prepare) => {
      served.preload = probe + (prepare ? `(${prepare})();` : '');
      await driver.get(url);
      served.preload = probe;
      return {
        evaluate,
        click: async (selector) => driver.findElement(By.css(selector)).click(),
        press: (key) => driver.actions().sendKeys(webkitKeys[key] || key).perform(),
        reload: () => driver.navigate().refresh(),
        screenshot: async (file) => fs.writeFileSync(file, Buffer.from(await driver.takeScreenshot(), 'base64')),
        errors: () => evaluate(() => window.vornErrors || []),
        close: () => driver.get('about:blank'),
      };
    },
    close: async () => {
      await driver.quit().catch(() => {});
      driverProcess.kill();
      fs.closeSync(log);
    },
  };
}

const launchers = {
  chromium: puppeteerEngine('chromium', {
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
           '--disable-component-update', '--disable-sync'],
  }),
  firefox: puppeteerEngine('firefox', { browser: 'firefox', executablePath: process.env.FIREFOX || '/usr/bin/firefox-esr' }),
  webkit: webkitEngine,
};

// Waits until fn, run in the page, gives something true, or `seconds` pass.
async function until(page, seconds, fn, ...args) {
  const end = Date.now() + seconds * 1000;
  for (;;) {
    const value = await page.evaluate(fn, ...args).catch(() => null);
    if (value || Date.now() > end) return value;
    await sleep(100);
  }
}
const framesNow = (page) => page.evaluate(() => window.vorn.frames);
const statusLine = (page) => page.evaluate(() => document.getElementById('status').textContent);

// The sound server's streams: how many play now (not corked).
function soundStreams() {
  if (!process.env.PULSE_SERVER) return -1;
  const list = execFileSync('pactl', ['list', 'sink-inputs']).toString();
  return (list.match(/Corked: no/g) || []).length;
}

// --- The checks, each given the engine's browser and the server.
async function checkRun(browser, served) {
  const page = await browser.open(`${served.base}/vorn4026.html`);
  const prompt = await page.evaluate(() => { const m = document.getElementById('message'); return m.hidden ? '' : m.textContent; });
  check(prompt === 'click or press a key to start', 'the page asks for the start gesture', `it says "${prompt}"`);
  check(await framesNow(page) === 0, 'nothing runs before the start gesture');
  await page.click('#message');
  const shown = await until(page, 10, () => window.firstShow);
  const unlike = unlikeGolden(shown && Buffer.from(shown, 'base64'));
  check(unlike === '', 'the start-up picture is the native build\'s first frame', unlike);
  await awaitRows(page, 'the letter rows', 20);

  // The music reaches the worklet, is not silence, and plays on the sound server.
  const audio = await until(page, 10, () => window.vorn.audio.played >= 44100 && window.vorn.audio);
  check(audio && audio.state === 'running' && audio.peak > 0.001, 'the sound worklet plays the music', JSON.stringify(audio));
  const streams = soundStreams();
  if (streams >= 0) check(streams >= 1, 'the music plays on the sound server', `${streams} streams playing`);

  await page.press('Space');
  await awaitLook(page, shotTool, outDir, 'SPACE moves on to a transition', 5, isTransition);
  if (!isMesh(await stats(page))) await page.press('Space');
  await awaitLook(page, shotTool, outDir, 'SPACE again brings the wave mesh', 8, isMesh);
  await checkPace(page);

  await page.press('Escape');
  const ended = await until(page, 5, () => window.vorn.ended && document.getElementById('message').textContent);
  check(ended && ended.startsWith('The demo has ended.') && ended.includes('Start again'), 'ESC ends the demo and the page says so', ended);
  const stopped = await framesNow(page);
  await sleep(500);
  check(await framesNow(page) === stopped, 'no frames come after the end');
  const errors = await page.errors();
  check(errors.length === 0, 'no console errors through the whole run', errors.join(' | '));
  await page.close();
}

// Ten seconds at 50 frames a second (three tries: the machine is shared).
// Over them at most one block in 500 of the music is lost (the queue full,
// or skipped), and it breaks off (runs empty while the music goes on) at
// most twice, plus once for every two frames the page did not draw: the
// calm queue holds a block and a half, so about every second block that
// does not come empties it; at their end the status line states a latency
// of at most 100 ms.
async function checkPace(page) {
  const sound = () => page.evaluate(() => ({ frames: window.vorn.frames, ...window.vorn.audio,
                                             base: window.vornContext ? Math.round(window.vornContext.baseLatency * 1000) : -1,
                                             output: window.vornContext ? Math.round(window.vornContext.outputLatency * 1000) : -1 }));
  let figures = null;
  for (let attempt = 0; attempt < 3; attempt++) {
    const before = await sound();
    await sleep(10000);
    const after = await sound();
    const text = await page.evaluate(() => document.getElementById('latency').textContent);
    const rate = after.frames - before.frames;
    figures = { rate, blocks: Math.round((after.received - before.received) / 882), lost: (after.lost - before.lost) / 882,
                gaps: after.gaps - before.gaps, starved: after.starved - before.starved, latency: after.latency, text,
                base: after.base, output: after.output };
    console.log(`FIGURES: ${verdict.prefix}${JSON.stringify(figures)}`);
    const stated = Number((/^sound latency (\d+) ms$/.exec(text) || [])[1]);
    figures.ok = [rate >= 485,
                  figures.lost <= Math.max(1, Math.floor(figures.blocks / 500)) && figures.gaps <= 2 + Math.ceil(Math.max(0, 500 - rate) / 2),
                  stated > 0 && stated <= 100 && after.latency <= 100];
    if (figures.ok.every(Boolean)) break;
  }
  check(figures.ok[0], '50 frames a second are held', `${figures.rate} frames in 10 s`);
  check(figures.ok[1], 'at most one block in 500 of the music is lost, and it seldom breaks off', JSON.stringify(figures));
  check(figures.ok[2], 'the status line states a sound latency of at most 100 ms', JSON.stringify(figures));
}

// After one visit the page loads again and runs without the network.
async function checkOffline(browser) {
  const copy = fs.mkdtempSync(path.join(os.tmpdir(), 'vorn-offline-'));
  for (const name of fs.readdirSync(webDir)) fs.copyFileSync(path.join(webDir, name), path.join(copy, name));
  const served = await serve(copy);
  const page = await browser.open(`${served.base}/vorn4026.html`);
  const worker = fs.readFileSync(path.join(copy, 'vorn4026-sw.js'), 'utf8');
  const files = Object.keys(JSON.parse(/const FILES = (\{[^}]*\});/.exec(worker)[1])).length;
  const kept = await until(page, 20, async (files) => {
    await navigator.serviceWorker.ready;
    const keys = await caches.keys();
    const count = keys.length === 1 ? (await (await caches.open(keys[0])).keys()).length : 0;
    return count === files && count;
  }, files);
  check(kept === files, 'after one visit the service worker keeps the whole build', `${kept} of ${files} files kept`);
  await served.stop();
  await page.reload().catch(() => {});
  await page.click('#message').catch(() => {});
  const frames = await until(page, 15, () => window.vorn && window.vorn.frames > 20 && window.vorn.frames);
  check(frames > 20, 'without the network the page loads again and runs', `${frames} frames`);
  await page.close();
  fs.rmSync(copy, { recursive: true, force: true });
}

// What an engine may lack loses that feature only: the page runs, says
// nothing wrong, and offers what is left. What the engine has is printed.
async function checkLacking(browser, served) {
  const probePage = await browser.open(`${served.base}/vorn4026.html`);
  const has = await probePage.evaluate(() => ({
    fullscreen: !!document.fullscreenEnabled, audioSession: !!navigator.audioSession,
    recorder: typeof MediaRecorder === 'function' ? ['video/webm;codecs=vp8,opus', 'video/webm;codecs=vp9,opus', 'video/mp4']
      .filter((type) => MediaRecorder.isTypeSupported(type)) : 'none',
  }));
  console.log(`The engine has: ${JSON.stringify(has)}`);
  await probePage.close();
  const cases = [
    ['without the Fullscreen API the Fullscreen button covers the page, with a way back', () => {
      for (const name of ['fullscreenEnabled', 'webkitFullscreenEnabled'])
        Object.defineProperty(Document.prototype, name, { configurable: true, get: () => false });
      delete Element.prototype.requestFullscreen;
      delete Element.prototype.webkitRequestFullscreen;
    }, async (page) => {
      await page.click('#fullscreen');
      await sleep(300);
      return page.evaluate(() => document.body.classList.contains('pseudo') && !document.getElementById('back').hidden);
    }],
    ['an audio session that refuses the playback type leaves the music on', () => {
      Object.defineProperty(navigator, 'audioSession', { value: { set type(value) { throw new TypeError('no ' + value); } } });
    }, (page) => until(page, 5, () => window.vorn.audio.played > 0)],
    ['without an audio session the music plays', () => { delete Navigator.prototype.audioSession; },
     (page) => until(page, 5, () => window.vorn.audio.played > 0)],
    ['a MediaRecorder that knows none of the page\'s formats records in its own, or says it cannot', () => {
      if (typeof MediaRecorder === 'function') MediaRecorder.isTypeSupported = () => false;
    }, async (page) => {
      if (!await page.evaluate(() => typeof MediaRecorder === 'function')) return true;
      await page.press('r');
      await sleep(2500);
      await page.press('r');
      const saved = await until(page, 10, () => window.vorn.recording);
      // An engine that cannot record at all says so.
      const note = await page.evaluate(() => document.getElementById('note').textContent);
      return (saved && saved.size > 0) || /^The browser refused to record: /.test(note) ? true : note;
    }],
    ['without MediaRecorder there is no Record button', () => { delete window.MediaRecorder; },
     (page) => page.evaluate(() => document.getElementById('record').hidden)],
  ];
  for (const [what, prepare, test] of cases) {
    const page = await browser.open(`${served.base}/vorn4026.html`, prepare);
    await page.click('#message');
    await until(page, 10, () => window.vorn.frames > 20);
    const result = await test(page);
    const frames = await framesNow(page);
    const errors = await page.errors();
    check(result === true && frames > 20 && errors.length === 0, what,
          `${JSON.stringify(result)}, ${frames} frames, errors: ${errors.join(' | ')}`);
    await page.close();
  }
}

// Sound that cannot start is said on the status line, in one line, and the
// demo runs on: here a context that never leaves "suspended".
const silenceSaid = () => {
  const line = document.getElementById('status');
  const text = line.textContent;
  const lines = Math.round(line.getBoundingClientRect().height / parseFloat(getComputedStyle(line).lineHeight || '18'));
  return /^No sound: /.test(text) && !/latency/.test(text) && window.vorn.running && `${text} (${lines} line${lines === 1 ? '' : 's'})`;
};
async function checkSuspended(browser, served) {
  const page = await browser.open(`${served.base}/vorn4026.html`, () => {
    const Context = window.AudioContext || window.webkitAudioContext;
    Object.defineProperty(Context.prototype, 'state', { get: () => 'suspended' });
    Context.prototype.resume = () => new Promise(() => {});
  });
  await page.click('#message');
  const said = await until(page, 10, silenceSaid);
  const frames = await framesNow(page);
  check(said && said.endsWith('(1 line)') && frames > 20, 'a context that stays suspended is said on the status line, in one line', `"${said}", ${frames} frames`);
  await page.close();
}

// The same without a sound server at all: the engine launched again.
async function checkNoDevice(name, served) {
  const env = { ...process.env, PULSE_SERVER: `unix:${path.join(os.tmpdir(), 'vorn-no-sound-server')}` };
  const browser = await launchers[name](env, served);
  try {
    const page = await browser.open(`${served.base}/vorn4026.html`);
    await page.click('#message');
    const said = await until(page, 10, silenceSaid);
    const state = await page.evaluate(() => window.vorn.audio);
    const frames = await framesNow(page);
    // chromium and WebKitGTK play into a stand-in output of their own when
    // there is no sound server: the page sees its sound run, and says so.
    if (!said && state.played > 5 * 44100 && !state.silent) {
      console.log(`NOTE: ${name} plays into a stand-in output without a sound server: ${state.played} values played`);
      check(frames > 20 && await statusLine(page) === `sound latency ${state.latency} ms`,
            'without a sound server the engine\'s own stand-in plays, and the status line states its latency',
            `${frames} frames, ${await statusLine(page)}`);
    } else {
      check(said && said.endsWith('(1 line)') && frames > 20, 'without a sound server the status line says so, in one line',
            `"${said}", ${frames} frames, ${JSON.stringify(state)}`);
    }
    await page.close();
  } finally {
    await browser.close();
  }
}

const served = await serve(webDir);
served.preload = probe;
for (const name of engines) {
  verdict.prefix = `${name}: `;
  const started = Date.now();
  let browser = null;
  try {
    browser = await launchers[name](process.env, served);
    console.log(`== ${name}: ${browser.version}`);
    for (const part of [checkRun, checkOffline, checkLacking, checkSuspended]) {
      try {
        await part(browser, served);
      } catch (error) {
        fail(`${part.name} stopped: ${error.stack || error}`);
      }
    }
    await browser.close();
    browser = null;
    await checkNoDevice(name, served);
  } catch (error) {
    fail(`the engine stopped: ${error.stack || error}`);
  } finally {
    if (browser) await browser.close().catch(() => {});
  }
  console.log(`${name}: ${Math.round((Date.now() - started) / 1000)} s`);
}
await served.stop();
verdict.prefix = '';
console.log(verdict.failures ? `${verdict.failures} check(s) failed` : `All checks passed in ${engines.join(', ')}.`);
process.exit(verdict.failures ? 1 : 0);
