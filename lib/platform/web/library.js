// The browser side of the web platform's C calls. `Module.page` is the page's
// record (shell.html): the canvas, the key queue, the sound and the counters.
mergeInto(LibraryManager.library, {
  // Milliseconds on the page's steady clock, as finely as it gives them.
  web_clock_ms: function () {
    return performance.now();
  },

  web_set_title: function (title) {
    document.title = UTF8ToString(title);
  },

  web_canvas_open: function (width, height) {
    Module.page.open(width, height);
  },

  // The page copies the bytes at once; the view is not kept.
  web_canvas_show: function (rgba, width, height) {
    Module.page.show(new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4), width, height);
  },

  web_frame_timed: function (drawingMs, uploadMs, wholeMs) {
    Module.page.timed(drawingMs, uploadMs, wholeMs);
  },

  // The next key press's text code, or 0.
  web_key_next: function () {
    return Module.page.nextKey();
  },

  // Signed 16-bit little-endian mono values; the page copies them.
  web_sound_write: function (values, count) {
    Module.page.sound(new Int16Array(HEAPU8.buffer, values, count));
  },
});
