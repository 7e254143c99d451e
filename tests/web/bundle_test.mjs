// The web bundle as a static host serves it: Python's plain http.server
// (no special headers, its own file types) serves ROOT, where the bundle is
// unpacked in game/, and Debian's chromium opens game/index.html. The page
// asks for the start gesture without console errors, shows the native
// build's first frame, runs, is kept whole by its service worker, and runs
// again without the network, by its name and by its folder's address.
//
//   node bundle_test.mjs ROOT
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { spawn } from 'node:child_process';
import puppeteer from 'puppeteer-core';
import { check, unlikeGolden, verdict } from './common.mjs';

const [root] = process.argv.slice(2);
if (!root) {
  console.error('usage: node bundle_test.mjs ROOT');
  process.exit(2);
}

// http.server on a port the system hands out, which it names on its first line.
async function staticServer(dir) {
  const server = spawn('python3', ['-u', '-m', 'http.server', '--bind', '127.0.0.1', '--directory', dir, '0'],
                       { stdio: ['ignore', 'pipe', 'ignore'] });
  const port = await new Promise((resolve, reject) => {
    let text = '';
    server.stdout.on('data', (chunk) => {
      text += chunk;
      const found = /port (\d+)/.exec(text);
      if (found) resolve(Number(found[1]));
    });
    server.on('exit', () => reject(new Error(`http.server ended: ${text}`)));
  });
  const ended = new Promise((resolve) => server.once('exit', resolve));
  return { port, stop: () => { server.kill(); return ended; } };
}

const server = await staticServer(root);
const url = `http://127.0.0.1:${server.port}/game/index.html`;
const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'vorn-bundle-'));
const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
  headless: true,
  protocolTimeout: 60000,
  userDataDir: profile,
  args: ['--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-background-networking',
         '--disable-component-update', '--disable-sync'],
});
try {
  const page = await browser.newPage();
  const errors = [];
  page.on('console', (message) => { if (message.type() === 'error') errors.push(message.text()); });
  page.on('pageerror', (error) => errors.push(String(error)));
  // Keeps a copy of the first picture the page shows.
  await page.evaluateOnNewDocument(() => {
    const put = CanvasRenderingContext2D.prototype.putImageData;
    CanvasRenderingContext2D.prototype.putImageData = function (data, ...rest) {
      if (!window.firstShow) window.firstShow = Array.from(data.data);
      return put.call(this, data, ...rest);
    };
  });
  await page.goto(url, { waitUntil: 'load' });
  const prompt = await page.$eval('#message', (m) => (m.hidden ? '' : m.textContent));
  check(prompt === 'click or press a key to start', 'the bundle\'s index.html asks for the start gesture', `it says "${prompt}"`);

  await page.click('#message');
  await page.waitForFunction(() => window.firstShow, { timeout: 20000 }).catch(() => {});
  const differs = unlikeGolden(await page.evaluate(() => window.firstShow || null));
  check(differs === '', 'the start-up picture is the native build\'s first frame', differs);
  await page.waitForFunction(() => window.vorn.frames > 50, { timeout: 20000 }).catch(() => {});
  check(await page.evaluate(() => window.vorn.frames) > 50, 'the demo runs', `${await page.evaluate(() => window.vorn.frames)} frames`);

  // The worker was made for index.html: it caches every file of the bundle.
  const files = fs.readdirSync(path.join(root, 'game')).filter((name) => name !== 'vorn4026-sw.js').sort();
  const cached = await page.evaluate(async (count) => {
    // A worker whose install fails is never ready: the polling below ends it.
    for (let i = 0; i < 200; i++) {
      const keys = await caches.keys();
      if (keys.length === 1) {
        const requests = await (await caches.open(keys[0])).keys();
        const names = requests.map((r) => new URL(r.url).pathname.split('/').pop()).sort();
        if (names.length >= count || i === 199) return names;
      }
      await new Promise((resolve) => setTimeout(resolve, 100));
    }
    return [];
  }, files.length);
  check(JSON.stringify(cached) === JSON.stringify(files), 'the service worker keeps the whole bundle',
        `cached ${cached.join(' ')}; the bundle has ${files.join(' ')}`);

  await server.stop();
  await page.reload({ waitUntil: 'load' }).catch(() => {});
  await page.click('#message').catch(() => {});
  await page.waitForFunction(() => window.vorn.frames > 20, { timeout: 20000 }).catch(() => {});
  const offline = await page.evaluate(() => window.vorn?.frames ?? 0).catch(() => 0);
  check(offline > 20, 'without the network the bundle loads again and runs', `${offline} frames`);

  // A host that publishes the folder is opened by the folder's address.
  await page.goto(url.replace(/index\.html$/, ''), { waitUntil: 'load' }).catch(() => {});
  await page.click('#message').catch(() => {});
  await page.waitForFunction(() => window.vorn.frames > 20, { timeout: 20000 }).catch(() => {});
  const folder = await page.evaluate(() => window.vorn?.frames ?? 0).catch(() => 0);
  check(folder > 20, 'without the network the bundle also runs from its folder\'s address', `${folder} frames`);
  check(errors.length === 0, 'no console errors', errors.join(' | '));
} finally {
  await browser.close();
  await server.stop();
  fs.rmSync(profile, { recursive: true, force: true });
}
process.exit(verdict.failures ? 1 : 0);
