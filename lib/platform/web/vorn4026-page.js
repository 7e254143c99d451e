// The page around the demo: it starts the module on the first gesture (the
// browser allows sound only after one), scales the canvas by whole numbers
// of device pixels, and hands the module (library.js) its canvas, keys and
// sound. The keys and touch (vorn4026-keys.js), the sound
// (vorn4026-sound.js), the recording (vorn4026-record.js) and the offline
// copy (vorn4026-offline.js) live in modules of their own.
import { listenKeys } from './vorn4026-keys.js';
import { createSound } from './vorn4026-sound.js';
import { createRecorder, oneLine } from './vorn4026-record.js';
import { keepOffline } from './vorn4026-offline.js';

const byId = (id) => document.getElementById(id);
const stage = byId('stage');
const canvas = byId('screen');
const message = byId('message');
const keysBar = byId('keys');
const back = byId('back');
const context2d = canvas.getContext('2d');
let image = context2d.createImageData(canvas.width, canvas.height);

// Query options: ?muted starts with the music off, ?autostart starts on
// load where the browser allows sound, ?keys=0 never shows the key bar,
// ?gentle (or ?gentle=0) sets the start prompt's Gentle choice, which
// otherwise follows the browser's wish for reduced motion.
const options = new URLSearchParams(location.search);
const option = (name) => options.has(name) && options.get(name) !== '0';
const startMuted = option('muted');
const autostart = option('autostart');
if (options.get('keys') === '0') keysBar.hidden = true;
const gentleChoice = byId('gentle');
const gentleBox = byId('gentle-on');
gentleBox.checked = options.has('gentle') ? option('gentle')
  : !!(window.matchMedia && window.matchMedia('(prefers-reduced-motion: reduce)').matches);

// What the tests and the curious read: frames drawn; their times in
// milliseconds, the latest 10000 as [drawing (from the frame's start to
// the upload into the canvas), upload, whole (from the start to the end of
// the frame's work: drawing, finishing, music)]; what the sound worklet
// has played and the sound's latency; the latest 64 key codes queued; the
// scale in device pixels; the milliseconds from the start gesture to the
// first frame; the last recording saved; why the build could not load; and
// whether the demo runs gentle (--gentle: what would flash is held back).
const page = {
  running: false,
  ended: false,
  frames: 0,
  times: [],
  audio: { state: 'none', played: 0, peak: 0, queued: 0, dropped: 0, starved: 0, latency: 0, silent: false },
  keys: [],
  keyLog: [],
  view: { scale: 1, ratio: 1 },
  firstFrameMs: null,
  recording: null,
  failed: null,
  gentle: false,
};
window.vorn = page;

function say(text) {
  message.textContent = text;
  message.hidden = !text;
}

// One line on the status line: what went wrong, or what was saved.
function note(text) {
  byId('note').textContent = text;
}

// The shortest CSS length that layout holds exactly (it counts in 1/64 of
// a pixel) and that is a whole number of device pixels: 1 pixel at a ratio
// of 3, 8 at 2.625; 0 where there is none.
function layoutStep(ratio) {
  for (let m = 1; m <= 512; m++) {
    const device = (m / 64) * ratio;
    if (Math.abs(device - Math.round(device)) < 1e-9) return m / 64;
  }
  return 0;
}

// Where the canvas's edge goes, in CSS pixels from the viewport: as near
// the middle of the free space as a step allows, so that it falls on a
// device pixel both in layout and when painted.
function place(start, free, ratio) {
  const middle = start + Math.max(0, free) / 2;
  const step = layoutStep(ratio);
  if (step) {
    const lowest = Math.ceil((start - 1e-9) / step) * step;
    const highest = Math.floor((start + Math.max(0, free) + 1e-9) / step) * step;
    if (lowest <= highest) return Math.min(highest, Math.max(lowest, Math.round(middle / step) * step));
  }
  return Math.round(middle * ratio) / ratio;
}

// The largest whole number of device pixels per frame pixel that fits the
// stage, at least 1, with the canvas's corner on a device pixel, so that
// every frame pixel is a sharp square.
function fit() {
  const ratio = window.devicePixelRatio || 1;
  const box = stage.getBoundingClientRect();
  const scale = Math.max(1, Math.floor(Math.min(box.width * ratio / canvas.width, box.height * ratio / canvas.height) + 1e-6));
  const width = canvas.width * scale / ratio;
  const height = canvas.height * scale / ratio;
  canvas.style.left = place(box.left, box.width - width, ratio) - box.left + 'px';
  canvas.style.top = place(box.top, box.height - height, ratio) - box.top + 'px';
  // Layout counts in 1/64 of a CSS pixel: a size it cannot hold (1024
  // device pixels at a ratio of 3 are 341.33 CSS pixels) would come out a
  // hair short and shift a column of pixels here and there, so such a size
  // is reached by a scale, which layout does not round.
  if (Number.isInteger(width * 64) && Number.isInteger(height * 64)) {
    canvas.style.width = width + 'px';
    canvas.style.height = height + 'px';
    canvas.style.transform = '';
  } else {
    canvas.style.width = canvas.width + 'px';
    canvas.style.height = canvas.height + 'px';
    canvas.style.transform = 'scale(' + width / canvas.width + ', ' + height / canvas.height + ')';
  }
  page.view = { scale, ratio };
}
// A change of the device pixel ratio (another screen, the browser's zoom)
// ends the media query that matched the old one.
function followRatio() {
  if (!window.matchMedia) return;
  const query = window.matchMedia('(resolution: ' + (window.devicePixelRatio || 1) + 'dppx)');
  // Older WebKit has only the listener calls of the first media queries.
  if (!query.addEventListener) return;
  const changed = function () {
    query.removeEventListener('change', changed);
    fit();
    followRatio();
  };
  query.addEventListener('change', changed);
}
window.addEventListener('resize', fit);
if (typeof ResizeObserver === 'function') new ResizeObserver(fit).observe(stage);
followRatio();
fit();

// Fullscreen shows the picture alone (with the key bar on a touch screen).
// Where the browser has no Fullscreen API (or an iframe may not use it),
// the page itself covers its viewport, with a button back.
const app = byId('app');
function pretendFullscreen(on) {
  document.body.classList.toggle('pseudo', on);
  back.hidden = !on;
  fit();
}
// The Fullscreen API, or WebKit's older prefixed one, whose calls give no
// promise; a call that throws or is refused counts as refused.
const fullscreenElement = () => document.fullscreenElement || document.webkitFullscreenElement || null;
const fullscreenCall = (target, name, prefixed) => new Promise(function (resolve) {
  resolve((target[name] || target[prefixed]).call(target));
});
function toggleFullscreen() {
  if (document.body.classList.contains('pseudo')) pretendFullscreen(false);
  else if (fullscreenElement()) fullscreenCall(document, 'exitFullscreen', 'webkitExitFullscreen').catch(function () {});
  else if ((document.fullscreenEnabled || document.webkitFullscreenEnabled) && (app.requestFullscreen || app.webkitRequestFullscreen))
    fullscreenCall(app, 'requestFullscreen', 'webkitRequestFullscreen').catch(function () { pretendFullscreen(true); });
  else pretendFullscreen(true);
}
for (const type of ['fullscreenchange', 'webkitfullscreenchange']) document.addEventListener(type, function () {
  document.body.classList.toggle('full', !!fullscreenElement());
  fit();
});
back.addEventListener('click', function (event) {
  event.stopPropagation();
  pretendFullscreen(false);
});

// The module's script, as emscripten names it in the page.
const runtimeName = byId('runtime').content.querySelector('script').getAttribute('src');
const gestures = ['keydown', 'click', 'pointerup'];

// A file of the build, whole, or an error that says in a few words why not.
async function fetchBuildFile(name) {
  let response;
  try {
    response = await fetch(name);
  } catch (error) {
    throw new Error(name + ' could not be fetched (' + oneLine(error) + ')');
  }
  if (response.status === 404 || response.status === 410) throw new Error(name + ' is missing (HTTP ' + response.status + ')');
  if (!response.ok) throw new Error(name + ' could not be fetched (HTTP ' + response.status + (response.statusText ? ': ' + response.statusText : '') + ')');
  let bytes;
  try {
    bytes = await response.arrayBuffer();
  } catch (error) {
    throw new Error(name + ' came only in part (' + oneLine(error) + ')');
  }
  if (!bytes.byteLength) throw new Error(name + ' is empty');
  return bytes;
}

// Runs a script by its address, as the page's own, which a strict content
// policy allows where it would refuse a script made of fetched text.
function runScript(name) {
  return new Promise(function (resolve, reject) {
    const script = document.createElement('script');
    script.onload = resolve;
    script.onerror = function () { reject(new Error(name + ' could not be run')); };
    script.src = name;
    document.head.appendChild(script);
  });
}

// Fetches the module's script and its WebAssembly, compiles the one and
// runs the other (from the cache the fetch filled), which only defines the
// module's factory; resolves to { factory, compiled }.
async function loadBuild() {
  const [, wasm] = await Promise.all([fetchBuildFile(runtimeName), fetchBuildFile('vorn4026.wasm')]);
  let compiled;
  try {
    compiled = await WebAssembly.compile(wasm);
  } catch (error) {
    throw new Error('vorn4026.wasm does not compile (' + oneLine(error) + ')');
  }
  await runScript(runtimeName);
  if (typeof window.VornModule !== 'function') throw new Error(runtimeName + ' does not hold the demo');
  return { factory: window.VornModule, compiled };
}

// Why there is no sound, in one line.
function soundMissing(failure) {
  if (!failure) return 'No Web Audio in this browser: the demo runs silently.';
  return 'No sound: ' + failure.what + ' (' + oneLine(failure.error) + '); the demo runs silently.';
}

// Runs the page, unless the browser cannot run the demo at all.
function main() {
  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    say('This browser cannot run WebAssembly, which the demo needs.');
    return;
  }
  if (window.matchMedia && window.matchMedia('(hover: none) and (pointer: coarse)').matches) say('tap to start');
  gentleChoice.hidden = false;
  // The module is fetched and compiled with the page: a page keeps the
  // build it came with even if a newer one is cached while it runs, and the
  // start gesture does not wait for the compiler. Whatever keeps it from
  // loading is said at once, with a way to try again.
  const build = loadBuild();
  build.catch(cannotLoad);

  const latencyLine = byId('latency');
  let silent = false;
  const sound = createSound(page, function (ms, settled) {
    if (!silent && (settled || !latencyLine.textContent)) latencyLine.textContent = 'sound latency ' + ms + ' ms';
  }, function (on) {
    silent = on;
    latencyLine.textContent = on ? 'No sound: the browser\'s audio output does not run (no sound device, or sound not allowed).' : '';
  });
  const recorder = createRecorder({ page, canvas, sound, note, dot: byId('recdot'),
                                    buttons: document.querySelectorAll('[data-do=record]') });

  // --- The calls the module makes (library.js).
  let gestureAt = 0;
  const hooks = {
    open: function (width, height) {
      canvas.width = width;
      canvas.height = height;
      image = context2d.createImageData(width, height);
      fit();
    },
    show: function (rgba) {
      image.data.set(rgba);
      context2d.putImageData(image, 0, 0);
      if (page.firstFrameMs === null) {
        page.firstFrameMs = performance.now() - gestureAt;
        keys.touchFrom(performance.now() + 1000);
      }
      recorder.frame();
    },
    timed: function (drawingMs, uploadMs, wholeMs) {
      page.frames++;
      if (page.times.length >= 10000) page.times.splice(0, 5000);
      page.times.push([drawingMs, uploadMs, wholeMs]);
    },
    nextKey: function () {
      return keys.next();
    },
    sound: function (values) {
      sound.play(values);
    },
  };

  // One line on the page for a build that cannot load, and Try again,
  // which fetches the build's files afresh past the browser's cache and
  // loads the page again.
  function cannotLoad(error) {
    page.running = false;
    page.failed = oneLine(error);
    for (const type of gestures) document.removeEventListener(type, firstGesture, true);
    message.textContent = 'The demo could not load: ' + page.failed + '. ';
    const again = document.createElement('button');
    again.type = 'button';
    again.textContent = 'Try again';
    again.addEventListener('click', function (event) {
      event.stopPropagation();
      again.disabled = true;
      const fresh = [location.href, runtimeName, 'vorn4026.wasm'].map(function (name) {
        return fetch(name, { cache: 'reload' }).catch(function () {});
      });
      Promise.all(fresh).then(function () { location.reload(); });
    });
    message.appendChild(again);
    message.hidden = false;
  }

  const keys = listenKeys({ page, stage, canvas, keysBar, fit,
                            actions: { record: recorder.toggle, fullscreen: toggleFullscreen } });

  function ended(status) {
    page.running = false;
    page.ended = true;
    recorder.stop();
    sound.clear();
    message.textContent = status === 0 ? 'The demo has ended. ' : 'The demo stopped (status ' + status + '). ';
    const again = document.createElement('button');
    again.type = 'button';
    again.textContent = 'Start again';
    again.addEventListener('click', function (event) {
      event.stopPropagation();
      start();
    });
    message.appendChild(again);
    message.hidden = false;
  }

  async function start() {
    if (page.running) return;
    page.running = true;
    page.ended = false;
    page.keys = [];
    page.firstFrameMs = null;
    gestureAt = performance.now();
    keys.touchFrom(Infinity);
    say('');
    page.gentle = gentleBox.checked;
    gentleChoice.hidden = true;
    // The music muted from the start, as if O were the first key.
    if (startMuted) keys.press(111);
    const played = await sound.start();
    if (played === false) note(soundMissing(sound.failure));
    let loaded;
    try {
      loaded = await build;
    } catch (error) {
      return;
    }
    loaded.factory({
      page: hooks,
      canvas: canvas,
      arguments: page.gentle ? ['--gentle'] : [],
      instantiateWasm: function (imports, receive) {
        WebAssembly.instantiate(loaded.compiled, imports).then(function (instance) {
          receive(instance, loaded.compiled);
        }, function (error) {
          cannotLoad(new Error('vorn4026.wasm does not fit ' + runtimeName + ' (' + oneLine(error) + ')'));
        });
        return {};
      },
      print: function (text) { console.log(text); },
      printErr: function (text) { console.warn(text); },
      onExit: ended,
      onAbort: function (what) { ended('aborted: ' + what); },
    });
  }

  // The first click, key press or tap starts the demo; later ones go to it.
  // A tap starts it at its end, which the browser counts as a gesture.
  function firstGesture(event) {
    if (page.running || page.ended) return;
    if (event.type === 'keydown' && (event.ctrlKey || event.altKey || event.metaKey)) return;
    if (event.type === 'pointerup' && event.pointerType === 'mouse') return;
    // The Gentle choice is set, not a start: a click, a tap or SPACE on it
    // turns it, and Tab goes to it.
    if (event.type === 'keydown' ? event.key === 'Tab' || (event.key === ' ' && event.target === gentleBox)
                                 : gentleBox.parentElement.contains(event.target)) return;
    // The starting press is not a command for the demo.
    event.preventDefault();
    event.stopPropagation();
    for (const type of gestures) document.removeEventListener(type, firstGesture, true);
    start();
  }
  for (const type of gestures) document.addEventListener(type, firstGesture, true);

  // ?autostart: on load, where the browser lets sound play without a gesture.
  if (autostart) {
    sound.start().then(function (played) {
      if (!played) return;
      const allowed = sound.context.state === 'running' ? Promise.resolve(true) : new Promise(function (resolve) {
        sound.context.resume().then(function () { resolve(true); }, function () { resolve(false); });
        setTimeout(function () { resolve(false); }, 500);
      });
      return allowed.then(function (yes) {
        if (yes && !page.running && !page.ended) {
          for (const type of gestures) document.removeEventListener(type, firstGesture, true);
          start();
        }
      });
    });
  }

  const settled = build.catch(function () {});
  if (document.readyState === 'complete') keepOffline(page, settled);
  else window.addEventListener('load', function () { keepOffline(page, settled); });
}
main();
