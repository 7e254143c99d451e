// The page's Record button and R key: the picture scaled twice with sharp
// pixels, and the sound the worklet plays, through MediaRecorder, for at
// most a minute, handed to the browser as a download. A browser without
// MediaRecorder or canvas streams has no Record button.
//   const recorder = createRecorder({ page, canvas, sound, note, dot, buttons });
//   recorder.toggle(); recorder.frame(); recorder.stop();

const recordSeconds = 60;
const videoBits = 4000000;
const audioBits = 128000;
const types = ['video/webm;codecs=vp8,opus', 'video/webm;codecs=vp9,opus', 'video/webm', 'video/mp4;codecs=avc1,mp4a.40.2', 'video/mp4'];

// The first line of what an error says.
export function oneLine(error) {
  return String((error && (error.message || error.name)) || error).split('\n')[0];
}

// vorn4026-YYYYMMDD-HHMMSS.webm (or .mp4), in local time.
function recordingName(date, type) {
  const two = function (n) { return String(n).padStart(2, '0'); };
  return 'vorn4026-' + date.getFullYear() + two(date.getMonth() + 1) + two(date.getDate()) + '-' +
    two(date.getHours()) + two(date.getMinutes()) + two(date.getSeconds()) + (/mp4/.test(type) ? '.mp4' : '.webm');
}

// The first of the formats this browser records, or '' for its own choice.
function recordType() {
  if (typeof MediaRecorder.isTypeSupported !== 'function') return '';
  return types.find(function (t) { return MediaRecorder.isTypeSupported(t); }) || '';
}

export function createRecorder({ page, canvas, sound, note, dot, buttons }) {
  const recordable = typeof MediaRecorder === 'function' && typeof canvas.captureStream === 'function';
  let recorder = null;
  let starting = false;
  let recordCanvas = null;
  let recordContext = null;
  let tap = null;
  let stream = null;
  let timer = 0;
  if (!recordable) for (const button of buttons) button.hidden = true;

  function showRecording(on) {
    dot.hidden = !on;
    for (const button of buttons) button.textContent = on ? 'Stop' : button.id ? 'Record' : 'Rec';
  }

  // Stops the recording, once; it saves itself when the last data is in.
  function stop() {
    if (recorder && recorder.state !== 'inactive') recorder.stop();
  }

  function release() {
    clearTimeout(timer);
    recorder = null;
    recordContext = null;
    if (tap && sound.node) sound.node.disconnect(tap);
    tap = null;
    if (stream) stream.getTracks().forEach(function (track) { track.stop(); });
    stream = null;
    showRecording(false);
  }

  // Hands the file to the browser as a download.
  function save(chunks, type, started) {
    let blob;
    try {
      blob = new Blob(chunks, { type: type });
    } catch (error) {
      note('No room for the recording: ' + oneLine(error));
      return;
    }
    if (!blob.size) {
      note('The recording is empty: the browser gave no data.');
      return;
    }
    const name = recordingName(started, type);
    const url = URL.createObjectURL(blob);
    const link = document.createElement('a');
    link.href = url;
    link.download = name;
    link.hidden = true;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(function () { URL.revokeObjectURL(url); }, 60000);
    page.recording = { name: name, type: type, size: blob.size, seconds: (Date.now() - started.getTime()) / 1000 };
    note('Saved ' + name + ' (' + Math.round(blob.size / 1024) + ' KB).');
  }

  async function start() {
    // A minute at the rates asked for must fit in what the browser grants the page.
    const needed = recordSeconds * (videoBits + audioBits) / 8;
    if (navigator.storage && navigator.storage.estimate) {
      const space = await navigator.storage.estimate().catch(function () { return {}; });
      if (typeof space.quota === 'number' && space.quota - (space.usage || 0) < needed) {
        const megabytes = function (bytes) { return Math.max(0, Math.floor(bytes / 1048576)); };
        note('No room to record: ' + megabytes(space.quota - (space.usage || 0)) + ' MB free, up to ' + megabytes(needed) + ' MB needed.');
        return;
      }
    }
    if (!page.running) return;
    if (!recordCanvas) recordCanvas = document.createElement('canvas');
    recordCanvas.width = canvas.width * 2;
    recordCanvas.height = canvas.height * 2;
    recordContext = recordCanvas.getContext('2d');
    recordContext.imageSmoothingEnabled = false;
    recordContext.drawImage(canvas, 0, 0, recordCanvas.width, recordCanvas.height);
    stream = recordCanvas.captureStream(50);
    // Without a stream of its sound the browser records the picture alone.
    if (sound.context && sound.node && typeof sound.context.createMediaStreamDestination === 'function') {
      tap = sound.context.createMediaStreamDestination();
      sound.node.connect(tap);
      stream.addTrack(tap.stream.getAudioTracks()[0]);
    }
    const type = recordType();
    const started = new Date();
    const chunks = [];
    const made = new MediaRecorder(stream, { mimeType: type, videoBitsPerSecond: videoBits, audioBitsPerSecond: audioBits });
    made.ondataavailable = function (event) {
      if (event.data && event.data.size) chunks.push(event.data);
    };
    made.onerror = function (event) {
      note('The browser stopped the recording: ' + oneLine(event.error || event));
    };
    made.onstop = function () {
      release();
      save(chunks, made.mimeType || type || 'video/webm', started);
    };
    made.start(1000);
    recorder = made;
    timer = setTimeout(stop, recordSeconds * 1000);
    note('');
    showRecording(true);
  }

  // Starts a recording, or stops the one running.
  async function toggle() {
    if (!recordable) return;
    if (recorder) {
      stop();
      return;
    }
    if (starting || !page.running) return;
    starting = true;
    try {
      await start();
    } catch (error) {
      note('The browser refused to record: ' + oneLine(error));
      release();
    } finally {
      starting = false;
    }
  }

  // Copies the frame just shown into the recording, while one runs.
  function frame() {
    if (recordContext) recordContext.drawImage(canvas, 0, 0, recordCanvas.width, recordCanvas.height);
  }

  return { toggle, stop, frame };
}
