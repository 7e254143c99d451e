// The native build's speed under X by its own clock, timed exactly as the
// page is (speed.mjs): the demo writes each frame's times to the file that
// VORN4026_FRAME_TIMES names, and xdotool presses the keys.
//
//   node native_speed.mjs DEMO        (on the X display in DISPLAY)
//
// The demo runs without sound, as the muted page does.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { spawn, execFileSync } from 'node:child_process';
import { measureEntries, printSpeed } from './speed.mjs';

const demoPath = process.argv[2];
if (!demoPath || !process.env.DISPLAY) {
  console.error('usage: DISPLAY=... node native_speed.mjs DEMO');
  process.exit(2);
}
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'vorn-speed-'));
const timesFile = path.join(work, 'frames.txt');

// The file's whole lines so far, read as it grows. Each: start, start to
// show, show, start to poll (microseconds).
const lines = [];
let readBytes = 0;
function readLines() {
  if (!fs.existsSync(timesFile)) return lines;
  const fd = fs.openSync(timesFile, 'r');
  const chunk = Buffer.alloc(65536);
  for (let n; (n = fs.readSync(fd, chunk, 0, chunk.length, readBytes)) > 0;) {
    // A line still being written waits for the next read.
    const end = chunk.lastIndexOf(10, n - 1);
    if (end < 0) break;
    lines.push(...chunk.toString('utf8', 0, end).split('\n'));
    readBytes += end + 1;
  }
  fs.closeSync(fd);
  return lines;
}

const demo = spawn(demoPath, [], {
  env: { ...process.env, VORN4026_AUDIO: 'none', VORN4026_FRAME_TIMES: timesFile },
  stdio: 'ignore',
});
let status = 0;
try {
  // The frame loop starts with the letter rows, after the start-up picture.
  const end = Date.now() + 20000;
  while (readLines().length < 10 && Date.now() < end) await sleep(100);
  if (lines.length < 10) throw new Error('the demo drew no frames within 20 s');
  const window = execFileSync('xdotool', ['search', '--name', '^VORN4026$']).toString().trim().split('\n').pop();
  const keys = { Space: 'space' };
  const build = {
    press: async (key) => { execFileSync('xdotool', ['key', '--window', window, keys[key] || key], { stdio: 'ignore' }); },
    count: async () => readLines().length,
    frames: async (from, to) => readLines().slice(from, to).map((line) => {
      const [, , show, whole] = line.split(' ').map(Number);
      return [(whole - show) / 1000, show / 1000];
    }),
  };
  printSpeed(await measureEntries(build));
} catch (error) {
  console.log(`FAIL: the native timing stopped: ${error.message}`);
  status = 1;
} finally {
  demo.kill();
  fs.rmSync(work, { recursive: true, force: true });
}
process.exit(status);
