// The page's keys: key presses, the touch key bar and swipes all queue the
// text X gives for a key, which the module reads one at a time.
//   const keys = listenKeys({ page, stage, canvas, keysBar, fit, actions });
//   keys.press(code); keys.touchFrom(ms); keys.next();
// actions holds the page's own commands by name ('record', 'fullscreen'),
// which R and the buttons marked data-do call.

// The text X gives for a key: Escape 27, Return 13, Tab 9, BackSpace 8,
// Delete 127, a printable Latin-1 character as itself (a letter in upper
// case with Shift, whatever Caps Lock says); 0 for keys without text
// (Shift alone, arrows, function keys).
// Presses with Ctrl, Alt or Meta stay the browser's shortcuts.
export function keyText(event) {
  if (event.ctrlKey || event.altKey || event.metaKey) return 0;
  switch (event.key) {
    case 'Escape': return 27;
    case 'Enter': return 13;
    case 'Tab': return 9;
    case 'Backspace': return 8;
    case 'Delete': return 127;
  }
  if (event.key.length !== 1) return 0;
  let text = event.key;
  // Caps Lock leaves letters as they are; Shift makes them upper case.
  if (text.toLowerCase() !== text.toUpperCase()) text = event.shiftKey ? text.toUpperCase() : text.toLowerCase();
  const code = text.length === 1 ? text.charCodeAt(0) : 0;
  return code >= 32 && code < 256 && code !== 127 ? code : 0;
}

// Keys that would scroll a page, here or around an iframe; a focused
// button (Start again) or box (Gentle) still takes SPACE.
const scrollKeys = new Set(['ArrowUp', 'ArrowDown', 'ArrowLeft', 'ArrowRight', 'PageUp', 'PageDown', 'Home', 'End', ' ']);

export function listenKeys({ page, stage, canvas, keysBar, fit, actions }) {
  // Touch keys count only after the start-up second, which begins with the
  // first picture: a tap until then is the start gesture and nothing more.
  let touchKeysFrom = Infinity;

  // Queues a key for the module: at most 16 wait, and the latest 64 are logged.
  function press(code) {
    if (!page.running || !code) return;
    if (page.keys.length >= 16) return;
    page.keys.push(code);
    page.keyLog.push(code);
    if (page.keyLog.length > 64) page.keyLog.shift();
  }
  function touchKey(code) {
    if (performance.now() >= touchKeysFrom) press(code);
  }

  document.addEventListener('keydown', function (event) {
    if (event.ctrlKey || event.altKey || event.metaKey) return;
    if (scrollKeys.has(event.key) && !(event.target instanceof HTMLButtonElement || event.target instanceof HTMLInputElement)) event.preventDefault();
    if (!page.running) return;
    // R records: the demo has no use for it.
    if (event.key === 'r' || event.key === 'R') {
      event.preventDefault();
      if (!event.repeat) actions.record();
      return;
    }
    const code = keyText(event);
    if (!code) return;
    event.preventDefault();
    press(code);
  });

  keysBar.addEventListener('click', function (event) {
    const button = event.target.closest('button[data-key]');
    if (!button) return;
    event.stopPropagation();
    button.blur();
    touchKey(Number(button.dataset.key));
  });
  document.addEventListener('click', function (event) {
    const button = event.target.closest && event.target.closest('button[data-do]');
    if (!button) return;
    event.stopPropagation();
    button.blur();
    const action = actions[button.dataset.do];
    if (action) action();
  });

  // A swipe to the left across the picture is SPACE.
  let swipe = null;
  stage.addEventListener('pointerdown', function (event) {
    swipe = event.pointerType === 'mouse' ? null : { id: event.pointerId, x: event.clientX, y: event.clientY, time: event.timeStamp };
  });
  stage.addEventListener('pointercancel', function () { swipe = null; });
  stage.addEventListener('pointerup', function (event) {
    if (!swipe || swipe.id !== event.pointerId) return;
    const dx = event.clientX - swipe.x;
    const dy = event.clientY - swipe.y;
    const quick = event.timeStamp - swipe.time < 1000;
    swipe = null;
    if (quick && dx <= -Math.max(40, canvas.getBoundingClientRect().width / 5) && Math.abs(dy) < -dx / 2) touchKey(32);
  });

  // The first touch brings the key bar; in another page's frame, a click
  // or tap gives the demo the keys.
  document.addEventListener('pointerdown', function (event) {
    if (event.pointerType !== 'mouse' && !document.body.classList.contains('touch')) {
      document.body.classList.add('touch');
      fit();
    }
    if (window.parent !== window) window.focus();
  }, true);
  // Safari's pinch gestures.
  document.addEventListener('gesturestart', function (event) { event.preventDefault(); });

  return {
    press,
    // Touch keys count from the given moment on (Infinity: not yet).
    touchFrom: function (ms) { touchKeysFrom = ms; },
    // The next key press's text code, or 0.
    next: function () { return page.keys.length ? page.keys.shift() : 0; },
  };
}
