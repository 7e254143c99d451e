// The page's sound: Web Audio with the worklet (vorn4026-worklet.js) that
// plays the demo's blocks, the latency the status line states, and the
// gestures that let a suspended context play, and the word when no sound
// comes out.
//   const sound = createSound(page, showLatency, showSilence);
//   await sound.start();   // true with sound, false without it
//   sound.play(int16Values); sound.clear();
// Without sound, sound.failure says what failed ({ what, error }), or is
// null where the browser has no Web Audio at all.

// Keeps the latency of the last second: the values ahead of each block in
// the worklet's queue, then the context's own processing and output
// latencies; showLatency(ms, settled) gets it with every report.
function latencyMeter(page, context, showLatency) {
  const latencies = [];
  return function (wait) {
    if (!(wait >= 0)) return;
    const seconds = wait / context.sampleRate + (context.baseLatency || 0) + (context.outputLatency || 0);
    latencies.push(seconds * 1000);
    if (latencies.length > 10) latencies.shift();
    page.audio.latency = Math.round(latencies.reduce((a, b) => a + b, 0) / latencies.length);
    showLatency(page.audio.latency, latencies.length === 10);
  };
}

// Sound that does not start or stops (no sound device, a context that the
// browser keeps suspended) is said: the context's clock has stood still for
// two seconds while the demo runs in sight. showSilence(true) says it,
// showSilence(false) takes it back once the clock moves again.
function watchOutput(page, context, showSilence) {
  let last = -1;
  let still = 0;
  let said = false;
  const timer = setInterval(function () {
    // A context given up (its player could not load) says nothing more.
    if (context.state === 'closed') {
      clearInterval(timer);
      return;
    }
    const time = context.state === 'running' ? context.currentTime : -1;
    if (!page.running || document.hidden) still = 0;
    else still = time >= 0 && time !== last ? 0 : still + 1;
    last = time;
    if ((still >= 2) !== said) {
      said = still >= 2;
      page.audio.silent = said;
      showSilence(said);
    }
  }, 1000);
}

export function createSound(page, showLatency, showSilence) {
  const sound = { context: null, node: null, failure: null };
  let ready = null;

  // Sets up Web Audio once, and resolves whether there is sound; without
  // it the demo runs silently. The context is made before the first await,
  // inside the gesture, which some browsers need to let it play.
  sound.start = function () {
    if (ready) {
      sound.clear();
      return ready;
    }
    const AudioContextClass = window.AudioContext || window.webkitAudioContext;
    if (!AudioContextClass || typeof AudioWorkletNode !== 'function') return (ready = Promise.resolve(false));
    // A phone's silent switch mutes "ambient" sound, not "playback".
    try {
      if (navigator.audioSession) navigator.audioSession.type = 'playback';
    } catch (error) { /* without it the browser's default holds */ }
    let context;
    try {
      context = new AudioContextClass({ sampleRate: 44100, latencyHint: 'interactive' });
    } catch (error) {
      sound.failure = { what: 'the browser could not start its audio', error };
      return (ready = Promise.resolve(false));
    }
    sound.context = context;
    context.resume().catch(function () {});
    watchOutput(page, context, showSilence);
    ready = (async function () {
      try {
        await context.audioWorklet.addModule('vorn4026-worklet.js');
        const node = new AudioWorkletNode(context, 'vorn-sound', { numberOfInputs: 0, outputChannelCount: [1] });
        const noteLatency = latencyMeter(page, context, showLatency);
        node.port.onmessage = function (event) {
          Object.assign(page.audio, event.data);
          noteLatency(event.data.wait);
        };
        node.connect(context.destination);
        sound.node = node;
        page.audio.state = 'running';
        return true;
      } catch (error) {
        sound.failure = { what: 'the sound player (vorn4026-worklet.js) could not load', error };
        sound.context = null;
        context.close().catch(function () {});
        page.audio.state = 'none';
        return false;
      }
    })();
    return ready;
  };

  // Drops what waits in the worklet's queue.
  sound.clear = function () {
    if (sound.node) sound.node.port.postMessage('clear');
  };

  // Hands the worklet a block of signed 16-bit values as floats; a hidden
  // tab plays nothing.
  sound.play = function (values) {
    if (!sound.node || document.hidden) return;
    const block = new Float32Array(values.length);
    for (let i = 0; i < values.length; i++) block[i] = values[i] / 32768;
    sound.node.port.postMessage(block, [block.buffer]);
  };

  // Every gesture until sound plays lets it play: a touch's start does
  // not count as one for the browser, its end does.
  const unlock = function () {
    if (sound.context && sound.context.state === 'suspended') sound.context.resume().catch(function () {});
  };
  for (const type of ['pointerup', 'touchend', 'click', 'keydown']) document.addEventListener(type, unlock, true);

  // A hidden tab's timers run seldom: what the demo plays then, and what
  // waits in the queue, would come late, so it is dropped.
  document.addEventListener('visibilitychange', sound.clear);
  return sound;
}
