// The page's sound worklet on its own, under Node.js: its queue is driven
// by a made-up clock, a block of 882 values every 20 ms and a quantum of 128
// values played at a time, through an output that starts late, one slow
// moment of the page and one of the output. An output that starts late
// plays the newest blocks, not all that waited for it; the wait
// ahead of each block must be about one and a half blocks while all is
// calm, about two and a half for a while after the queue ran empty (a gap
// in the music), and one and a half again once the worklet has played five
// calm seconds, without running empty again; blocks a stalled output left
// in the queue are skipped; every value it took is played, lost (skipped)
// or still held.
//
//   node sound_queue.mjs
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const source = path.join(path.dirname(fileURLToPath(import.meta.url)), '..', '..', 'lib', 'platform', 'web', 'vorn4026-worklet.js');

// What the audio worklet's scope gives: the processor base with its port,
// registerProcessor and the frame clock.
let Processor = null;
const reports = [];
globalThis.currentFrame = 0;
globalThis.AudioWorkletProcessor = class {
  constructor() { this.port = { postMessage: (message) => reports.push({ frame: currentFrame, ...message }), onmessage: null }; }
};
globalThis.registerProcessor = (name, processor) => { if (name === 'vorn-sound') Processor = processor; };
await import(pathToFileURL(source).href);
if (!Processor) {
  console.error(`FAIL: ${source} registers no vorn-sound processor`);
  process.exit(1);
}

const block = 882;
const quantum = 128;
const worklet = new Processor();
const out = [[new Float32Array(quantum)]];
let nextBlock = 0;

// Runs the clock to the given second; the page sends its blocks on time
// but for none in [stallFrom, stallTo), and the output asks for none in
// [outputFrom, outputTo).
function runTo(seconds, stallFrom = Infinity, stallTo = Infinity, outputFrom = Infinity, outputTo = Infinity) {
  while (currentFrame < seconds * 44100) {
    while (nextBlock <= currentFrame) {
      if (nextBlock < stallFrom * 44100 || nextBlock >= stallTo * 44100) {
        worklet.port.onmessage({ data: new Float32Array(block).fill(0.25) });
      }
      nextBlock += block;
    }
    if (currentFrame < outputFrom * 44100 || currentFrame >= outputTo * 44100) worklet.process([], out);
    currentFrame += quantum;
  }
}

// The mean wait reported over [from, to) seconds, in blocks.
function waitBetween(from, to) {
  const waits = reports.filter((r) => r.frame >= from * 44100 && r.frame < to * 44100 && r.wait >= 0).map((r) => r.wait);
  return waits.reduce((a, b) => a + b, 0) / waits.length / block;
}

let failures = 0;
function check(ok, what, detail) {
  console.log(`${ok ? 'PASS' : 'FAIL'}: ${what} (${detail})`);
  if (!ok) failures++;
}

// The output starts half a second after the first block: what came before
// is dropped but for the newest two, so the music does not start late.
runTo(3, Infinity, Infinity, 0, 0.5);
const started = waitBetween(0.7, 1);
const startLost = worklet.lost;
const startDropped = worklet.dropped;
check(started < 2 && startLost > 20 * block, 'an output that starts late plays the newest blocks, not all that waited',
      `${started.toFixed(2)} blocks ahead, ${(startLost / block).toFixed(1)} blocks dropped`);
const calm = waitBetween(1, 3);
check(calm > 1.2 && calm < 1.8, 'calm, about one and a half blocks stand ahead of each block', `${calm.toFixed(2)} blocks`);

// The page draws nothing for 100 ms, then goes on: the queue runs empty,
// and the next block comes within a tenth of a second of that.
runTo(4, 3, 3.1);
runTo(7);
const after = waitBetween(5, 7);
check(worklet.starved === 1 && worklet.gaps === 1 && after > 2.2 && after < 2.8,
      'after running empty the worklet waits for a block more', `${worklet.starved} times empty, ${worklet.gaps} gaps, ${after.toFixed(2)} blocks`);

runTo(12);
const settled = waitBetween(10, 12);
check(worklet.starved === 1 && worklet.dropped === startDropped && settled > 1.2 && settled < 1.8,
      'five calm seconds later it waits for one and a half again, without running empty',
      `${worklet.starved} times empty, ${worklet.dropped - startDropped} dropped, ${settled.toFixed(2)} blocks`);
// The browser's output stands still for 100 ms: five blocks more wait in
// the queue, and within ten seconds they are skipped at once.
runTo(13);
runTo(24, Infinity, Infinity, 13, 13.1);
const trimmed = waitBetween(22, 24);
check(worklet.starved === 1 && worklet.dropped === startDropped && trimmed > 1.2 && trimmed < 1.8,
      'the blocks a stalled output left in the queue are skipped', `${trimmed.toFixed(2)} blocks, ${worklet.lost} values lost`);
const last = reports[reports.length - 1];
check(last.received === last.played + last.lost + last.ahead && last.lost - startLost < 7 * 882,
      'every value taken is played, lost or held, and only the skipped ones are lost', JSON.stringify(last));

if (failures) process.exit(1);
