// The demo's speed by its own clock, the same way for every build: each
// entry of the cycle, reached with SPACE, is timed for a while, muted so
// that no music is mixed in. A frame's figure is its work from its start to
// the key poll that ends it (drawing, finishing and the music's turn), less
// the show, which is the platform's upload and not the demo's code.
//
// Keys go in at set frame numbers, not at set times: the looks each part
// picks come from one random sequence, whose place depends on the frames
// drawn before, so both builds then time the same pictures. A key pressed
// just after a frame ends reaches the demo well before the next one does.
//
// A build is driven through a small record:
//   press(key)        presses a key: 'o', 'Space'
//   count()           frames timed so far
//   frames(from, to)  frames from .. to - 1, each [work_ms, show_ms]
//   looks(entry)      optional: says when the canvas does not look like the entry
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

export const entries = ['letter rows', 'transition', 'wave mesh', 'transition', 'letter pictures', 'transition',
                        'ellipses', 'transition', 'stars', 'transition', 'filled ellipses', 'transition'];

// Waits until the build has timed `frame` frames; gives up after a minute.
async function reach(build, frame) {
  const end = Date.now() + 60000;
  for (;;) {
    const now = await build.count();
    if (now >= frame) return now;
    if (Date.now() > end) throw new Error(`frame ${frame} did not come (at ${now})`);
    // Near the frame, a look every 2 ms; before, fewer looks to load the machine less.
    await sleep(frame - now > 2 ? (frame - now - 2) * 18 : 2);
  }
}

// Times every entry from the letter rows on, the demo being in its first
// letter rows. Gives [{ entry, frames, mean, p99, median, show }] in
// microseconds.
//
// The cycle is run through once untimed first, exactly as it is timed, and
// the second time round is timed: the figures are the steady work per
// frame. A browser starts WebAssembly on code from its quick baseline
// compiler and swaps in optimised code function by function as each gets
// hot, on threads of its own, over the first seconds; the native build has
// its optimised code from the start. (The first round of the page's letter
// rows, mesh and pictures costs a tenth to a fifth more.)
export async function measureEntries(build) {
  // The first second of the rows goes by before the timing starts.
  const frame = await reach(build, 50);
  await build.press('o');
  const warming = await timeCycle(build, frame);
  return (await timeCycle(build, warming.frame)).results;
}

// Times each entry once round the cycle from `frame`, a frame the demo has
// reached; gives the results and the frame reached at the end.
async function timeCycle(build, frame) {
  const results = [];
  for (const entry of entries) {
    // A part is timed for 400 frames (8 s), within the shortest part (the
    // wave mesh, 501 frames); a transition, which ends by itself, for its
    // first 50, so that SPACE never skips a part.
    const from = await reach(build, frame + 15), to = from + (entry === 'transition' ? 50 : 400);
    if (build.looks) {
      const wrong = await build.looks(entry);
      if (wrong) console.log(`SPEED: (${entry}: ${wrong})`);
    }
    frame = await reach(build, to);
    await build.press('Space');
    const frames = await build.frames(from, to);
    const work = frames.map(([w]) => 1000 * w).sort((a, b) => a - b);
    const show = frames.reduce((sum, [, s]) => sum + 1000 * s, 0) / Math.max(1, frames.length);
    const mean = work.reduce((a, b) => a + b, 0) / Math.max(1, work.length);
    const p99 = work[Math.min(work.length - 1, Math.floor(work.length * 0.99))] || 0;
    const median = work[Math.floor(work.length / 2)] || 0;
    results.push({ entry, frames: work.length, mean, p99, median, show });
  }
  return { results, frame };
}

// One line per entry, which bench/web_speed.sh reads.
export function printSpeed(results) {
  for (const { entry, frames, mean, p99, median, show } of results) {
    console.log(`SPEED: ${entry.padEnd(16)} frames ${String(frames).padStart(4)}  drawing and finishing mean ` +
                `${mean.toFixed(0)} us  p99 ${p99.toFixed(0)} us  median ${median.toFixed(0)} us  (show mean ${show.toFixed(0)} us)`);
  }
}
