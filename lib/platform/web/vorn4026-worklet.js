// The page's sound worklet: it plays 882-value blocks from a bounded queue.
// It waits for three blocks (60 ms) before it plays, so that a block's
// sound comes well within 100 ms; a queue run empty by the timer jitter of
// a busy machine (the next block came within a tenth of a second, unlike
// a part without music) makes it wait for four. After five seconds of
// playing without running empty it waits for three again, and skips the
// block's worth of the oldest sound that the fourth put ahead, so that one
// slow moment does not add 20 ms to the rest of the visit. It keeps at
// most eight (160 ms), dropping the oldest beyond that; empty, it plays
// silence and waits again. Every tenth of a second it reports what it has
// played, how often it ran empty (starved) or dropped a block, and how
// many values on average stood ahead of each block that came (wait; -1
// when none came). The page posts Float32Array blocks, or 'clear'.
class VornSound extends AudioWorkletProcessor {
  constructor() {
    super();
    this.blocks = [];
    this.offset = 0;
    this.playing = false;
    this.startBlocks = 3;
    this.starvedAt = -1;
    this.playingSince = 0;
    this.played = 0;
    this.peak = 0;
    this.dropped = 0;
    this.starved = 0;
    this.sinceReport = 0;
    this.waitSum = 0;
    this.waitCount = 0;
    this.port.onmessage = (event) => {
      if (event.data === 'clear') {
        this.blocks = [];
        this.offset = 0;
        this.playing = false;
        return;
      }
      if (!this.playing && this.starvedAt >= 0 && currentFrame - this.starvedAt < 4410) this.startBlocks = 4;
      this.starvedAt = -1;
      if (this.playing && this.startBlocks > 3 && currentFrame - this.playingSince >= 5 * 44100) {
        this.startBlocks = 3;
        this.skip(Math.min(882, this.ahead() - 2 * 882));
      }
      const ahead = this.ahead();
      this.waitSum += ahead;
      this.waitCount++;
      this.blocks.push(event.data);
      while (this.blocks.length > 8) {
        this.blocks.shift();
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
      this.playing = true;
      this.playingSince = currentFrame;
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
      this.port.postMessage({ played: this.played, peak: this.peak, queued: this.blocks.length, dropped: this.dropped, starved: this.starved, wait });
    }
    return true;
  }
}
registerProcessor('vorn-sound', VornSound);
