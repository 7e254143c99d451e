// What the browser tests share, whatever drives the browser: a static
// server for the page, the canvas judged by xt_shot's pixel statistics, the
// looks of the parts, the golden start-up picture, and PASS/FAIL lines.
//
// A page here is anything with `evaluate(fn, ...args)`, as puppeteer's page
// and frame are and the WebDriver page of engines.mjs is.
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';
import { execFileSync } from 'node:child_process';
import { fileURLToPath } from 'node:url';

export const sourceDir = path.join(path.dirname(fileURLToPath(import.meta.url)), '..', '..');
const goldenDir = path.join(sourceDir, 'tests', 'golden');
export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Counts the failures; every check prints one line.
export const verdict = { failures: 0, prefix: '' };
export function pass(what) { console.log(`PASS: ${verdict.prefix}${what}`); }
export function fail(what) { console.log(`FAIL: ${verdict.prefix}${what}`); verdict.failures++; }
export function check(ok, what, detail = '') { ok ? pass(what) : fail(detail ? `${what}: ${detail}` : what); return !!ok; }

// A static server for a build of the page, the golden pictures and the
// given extra pages (path to HTML), on the given port (0: any free one).
// `served.preload`, while set, is a script put first into every HTML page
// the server sends: a hook for drivers that cannot run one before the page.
const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.png': 'image/png',
                '.webmanifest': 'application/manifest+json' };
export async function serve(dir, port = 0, pages = {}) {
  const served = { preload: '' };
  const server = http.createServer((request, response) => {
    const url = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    if (pages[url]) {
      response.writeHead(200, { 'Content-Type': 'text/html' });
      response.end(pages[url]);
      return;
    }
    const file = url.startsWith('/golden/') ? path.join(goldenDir, path.basename(url)) : path.join(dir, path.basename(url));
    fs.readFile(file, (error, data) => {
      if (error) { response.writeHead(404); response.end(); return; }
      if (served.preload && path.extname(file) === '.html')
        data = data.toString().replace('<head>', `<head><script>${served.preload}</script>`);
      // Cross-origin isolation gives the page's clock its fine resolution.
      response.writeHead(200, {
        'Content-Type': types[path.extname(file)] || 'application/octet-stream',
        'Cross-Origin-Opener-Policy': 'same-origin',
        'Cross-Origin-Embedder-Policy': 'require-corp',
      });
      response.end(data);
    });
  });
  await new Promise((resolve) => server.listen(port, '127.0.0.1', resolve));
  return Object.assign(served, {
    server, base: `http://127.0.0.1:${server.address().port}`,
    stop: () => new Promise((resolve) => { server.close(resolve); server.closeAllConnections(); }),
  });
}

// The canvas's pixels, as base64 RGBA (a short string through any driver).
export async function canvasPixels(page) {
  const { width, height, base64 } = await page.evaluate(() => {
    const canvas = document.getElementById('screen');
    const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let text = '';
    for (let i = 0; i < data.length; i += 8192) text += String.fromCharCode.apply(null, data.subarray(i, i + 8192));
    return { width: canvas.width, height: canvas.height, base64: btoa(text) };
  });
  return { width, height, rgba: Buffer.from(base64, 'base64') };
}

// A 32-bit XWD dump of RGBA pixels, which xt_shot reads.
function writeXwd(file, { width, height, rgba }) {
  const header = Buffer.alloc(100);
  const put = (offset, value) => header.writeUInt32BE(value >>> 0, offset);
  put(0, 100); put(4, 7); put(8, 2); put(12, 24); put(16, width); put(20, height);
  put(28, 0); put(44, 32); put(48, width * 4); put(56, 0xff0000); put(60, 0xff00); put(64, 0xff);
  put(76, 0);
  const pixels = Buffer.alloc(width * height * 4);
  for (let i = 0; i < width * height; i++) {
    pixels[4 * i] = rgba[4 * i + 2];
    pixels[4 * i + 1] = rgba[4 * i + 1];
    pixels[4 * i + 2] = rgba[4 * i];
  }
  fs.writeFileSync(file, Buffer.concat([header, pixels]));
}

// The canvas's statistics as xt_shot gives them; the dump stays in outDir.
export async function stats(page, shotTool, outDir) {
  const file = path.join(outDir, 'canvas.xwd');
  writeXwd(file, await canvasPixels(page));
  const line = execFileSync(shotTool, [file]).toString().trim();
  return Object.fromEntries(line.split(/\s+/).map((pair) => pair.split('=')).map(([k, v]) => [k, Number(v)]));
}

// Judges the canvas again and again until `test` accepts it or time is up;
// a picture not accepted is kept as failed.xwd.
export async function awaitLook(page, shotTool, outDir, what, seconds, test) {
  const end = Date.now() + seconds * 1000;
  let last = null;
  while (Date.now() < end) {
    last = await stats(page, shotTool, outDir);
    if (test(last)) { pass(what); return true; }
    await sleep(100);
  }
  fs.copyFileSync(path.join(outDir, 'canvas.xwd'), path.join(outDir, 'failed.xwd'));
  fail(`${what}: not seen within ${seconds} s; last: ${JSON.stringify(last)}`);
  return false;
}

// What the parts look like (the same judgements as the end-to-end tests under X).
export const isRows = (s) => (((s.light >= 0.6 || s.dark >= 0.6) && s.heq >= 0.8) || (s.dark >= 0.5 && s.colours >= 40)) &&
  s.colours >= 10 && s.solid < 0.015 && s.rough < 20;
export const isTransition = (s) => s.solid >= 0.02 && s.rough < 25 && s.heq >= 0.7 && s.veq >= 0.75;
export const isMesh = (s) => s.dark >= 0.5 && s.rough >= 40 && s.hues >= 4 && s.solid < 0.01;

// Where the first picture differs from the native build's first frame
// (tests/golden), or '' where it is the same; `rgba` holds its bytes.
export function unlikeGolden(rgba) {
  const golden = execFileSync('convert', [path.join(goldenDir, 'frame_00000.png'), '-depth', '8', 'rgba:-'], { maxBuffer: 16 << 20 });
  if (!rgba) return 'nothing was shown';
  if (golden.length !== rgba.length) return `the sizes differ: ${rgba.length} bytes for ${golden.length}`;
  for (let i = 0; i < golden.length; i++) if (golden[i] !== rgba[i]) return `byte ${i} differs: ${rgba[i]} != ${golden[i]}`;
  return '';
}
