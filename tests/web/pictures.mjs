// The README's pictures of the page, taken from a build in Debian's
// chromium: the desktop page (docs/browser.png, 800 x 640) and a phone 390
// pixels wide at a pixel ratio of 3, upright and sideways, with its key bar
// (docs/phone-portrait.png, docs/phone-landscape.png); each in the letter
// rows, once the status line states a settled latency of the sound.
//
//   node pictures.mjs WEB_DIR SHOT_TOOL OUT_DIR
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';
import { verdict, sleep, serve, awaitLook, isRows } from './common.mjs';

const [webDir, shotTool, outDir] = process.argv.slice(2);
if (!webDir || !shotTool || !outDir) {
  console.error('usage: node pictures.mjs WEB_DIR SHOT_TOOL OUT_DIR');
  process.exit(2);
}
fs.mkdirSync(outDir, { recursive: true });
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'vorn-pictures-'));
const served = await serve(webDir);
const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
  headless: true,
  userDataDir: scratch,
  args: ['--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-background-networking', '--disable-component-update'],
});

// Opens the page in this viewport, starts it (a tap on a touch screen),
// and waits for the letter rows and a settled status line.
async function started(viewport) {
  const page = await browser.newPage();
  await page.setViewport(viewport);
  await page.goto(`${served.base}/vorn4026.html`, { waitUntil: 'load' });
  if (viewport.hasTouch) await page.touchscreen.tap(viewport.width / 2, viewport.height / 2);
  else await page.click('#message');
  if (!await awaitLook(page, shotTool, scratch, 'the letter rows', 20, isRows)) throw new Error('no letter rows');
  // The queue's first seconds may hold more than it keeps (see the worklet).
  await page.waitForFunction(() => window.vorn.frames > 400 && /^sound latency ([1-9]|[1-9]\d|100) ms$/.test(document.getElementById('status').textContent),
                             { timeout: 30000 }).catch(() => {});
  return page;
}

try {
  const desktop = await started({ width: 800, height: 640 });
  await desktop.screenshot({ path: path.join(outDir, 'browser.png') });
  await desktop.close();
  const phone = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
  const upright = await started(phone);
  await upright.screenshot({ path: path.join(outDir, 'phone-portrait.png') });
  await upright.setViewport({ ...phone, width: phone.height, height: phone.width, isLandscape: true });
  await sleep(500);
  await upright.screenshot({ path: path.join(outDir, 'phone-landscape.png') });
  await upright.close();
} catch (error) {
  console.log(`FAIL: the pictures: ${error.stack || error}`);
  verdict.failures++;
} finally {
  await browser.close();
  await served.stop();
  fs.rmSync(scratch, { recursive: true, force: true });
}
process.exit(verdict.failures ? 1 : 0);
