// The page's sound worklet: it plays 882-value blocks from a bounded queue.
// It waits for two blocks and starts with half a block of silence: about
// one and a half blocks (30 ms) then stand ahead of each block that comes,
// more than a calm machine's timer jitter uses up, and a block's sound
// comes within 100 ms even where the browser's output (a sound server's
// buffer) adds 50 ms. A queue run empty by the jitter of a busy machine
// (the next block came within a tenth of a second, unlike a part without
// music) makes it wait for three. After five seconds of playing without
// running empty it waits for two again, and skips the block's worth of the
// oldest sound that the third put ahead, so that one slow moment does not
// add 20 ms to the rest of the visit; so too the blocks a stall of the
// browser's output left in the queue. It keeps at
// most eight (160 ms), dropping the oldest beyond that; empty, it plays
// silence and waits again. Every tenth of a second it reports the values
// it has received, played, and lost (dropped, skipped or cleared), and the
// values it holds (ahead); how often it ran empty (starved), how often of
// those the music went on within a tenth of a second (gaps: a break a
// listener hears), and how many blocks it dropped; and how many values on
// average stood ahead of each block that came (wait; -1 when none came).
// The page posts Float32Array blocks, or 'clear'.
// Values that stand ahead of each block while all is calm.
const calmWait = 1323;

class VornSound extends AudioWorkletProcessor {
  constructor() {
    super();
    this.blocks = [];
    this.offset = 0;
    this.playing = false;
    this.startBlocks = 2;
    this.pad = 0;
    this.started = false;
    this.starvedAt = -1;
    this.lowestSince = 0;
    this.lowest = Infinity;
    this.played = 0;
    this.peak = 0;
    this.dropped = 0;
    this.starved = 0;
    this.gaps = 0;
    this.received = 0;
    this.lost = 0;
    this.sinceReport = 0;
    this.waitSum = 0;
    this.waitCount = 0;
    this.port.onmessage = (event) => {
      if (event.data === 'clear') {
        this.lost += this.ahead();
        this.blocks = [];
        this.offset = 0;
        this.playing = false;
        return;
      }
      this.received += event.data.length;
      if (!this.playing && this.starvedAt >= 0 && currentFrame - this.starvedAt < 4410) {
        this.startBlocks = 3;
        this.gaps++;
      }
      this.starvedAt = -1;
      // Every five seconds of playing: calm again, and the oldest sound
      // beyond the calm wait skipped where half a block more than that
      // stood ahead of every block that came (after a slow moment of the
      // page, or of the browser's output, which kept the queue long).
      if (this.playing && currentFrame - this.lowestSince >= 5 * 44100) {
        this.startBlocks = 2;
        if (this.lowest >= calmWait + 441) this.skip(this.lowest - calmWait);
        this.lowest = Infinity;
        this.lowestSince = currentFrame;
      }
      const ahead = this.ahead();
      if (this.playing) this.lowest = Math.min(this.lowest, ahead);
      this.waitSum += ahead;
      this.waitCount++;
      this.blocks.push(event.data);
      while (this.blocks.length > 8) {
        this.lost += this.blocks.shift().length - this.offset;
        this.offset = 0;
        this.dropped++;
      }
    };
  }
  // The values queued and not yet played.
  ahead() {
    let values = -this.offset;
    for (const block of this.blocks) values += block.length;
    return values;
  }
  // Passes over the oldest values unplayed (none for a count below 1).
  skip(values) {
    while (values > 0 && this.blocks.length > 0) {
      const n = Math.min(values, this.blocks[0].length - this.offset);
      this.offset += n;
      this.lost += n;
      values -= n;
      if (this.offset >= this.blocks[0].length) {
        this.blocks.shift();
        this.offset = 0;
      }
    }
  }
  process(inputs, outputs) {
    const out = outputs[0][0];
    let i = 0;
    if (!this.playing && this.blocks.length >= this.startBlocks) {
      // Blocks that came before the output first ran (it starts a second
      // or so after the context) would all come late: only the newest are
      // played. Later, a stalled output's blocks wait for the trim below.
      while (!this.started && this.blocks.length > this.startBlocks) {
        this.lost += this.blocks.shift().length - this.offset;
        this.offset = 0;
      }
      this.started = true;
      this.playing = true;
      this.lowestSince = currentFrame;
      this.lowest = Infinity;
      this.pad = calmWait - 882;
    }
    if (this.playing && this.pad > 0) {
      i = Math.min(out.length, this.pad);
      out.fill(0, 0, i);
      this.pad -= i;
    }
    while (this.playing && i < out.length && this.blocks.length > 0) {
      const block = this.blocks[0];
      const n = Math.min(out.length - i, block.length - this.offset);
      for (let k = 0; k < n; k++) {
        const v = block[this.offset + k];
        out[i + k] = v;
        if (Math.abs(v) > this.peak) this.peak = Math.abs(v);
      }
      i += n;
      this.offset += n;
      this.played += n;
      if (this.offset >= block.length) {
        this.blocks.shift();
        this.offset = 0;
      }
    }
    if (i < out.length) {
      out.fill(0, i);
      if (this.playing && this.blocks.length === 0) {
        this.playing = false;
        this.starved++;
        this.starvedAt = currentFrame;
      }
    }
    this.sinceReport += out.length;
    if (this.sinceReport >= 4410) {
      this.sinceReport = 0;
      const wait = this.waitCount ? this.waitSum / this.waitCount : -1;
      this.waitSum = 0;
      this.waitCount = 0;
      this.port.postMessage({ received: this.received, played: this.played, lost: this.lost, ahead: this.ahead(), peak: this.peak,
                              queued: this.blocks.length, dropped: this.dropped, starved: this.starved, gaps: this.gaps, wait });
    }
    return true;
  }
}
registerProcessor('vorn-sound', VornSound);
