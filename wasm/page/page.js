// The page: a file chosen or dropped, turned into a vector file when it is a table, trained in a
// worker with the map drawn as it grows, then the files and pictures as downloads. The calls
// are open to scripts as window.vectorTools. Labels and messages reach the page as text only.
'use strict';
(() => {
  const $ = (id) => document.getElementById(id);
  const workerSource = $('worker-source').textContent;
  let worker = null;
  let nextId = 1;
  const pending = new Map();
  let downloadUrls = [];

  function startWorker() {
    const url = URL.createObjectURL(new Blob([workerSource], { type: 'text/javascript' }));
    worker = new Worker(url);
    URL.revokeObjectURL(url);
    worker.onmessage = (event) => {
      const message = event.data;
      const call = pending.get(message.id);
      if (!call) return;
      if (message.kind !== 'done') {
        if (call.onEvent) call.onEvent(message);
        return;
      }
      pending.delete(message.id);
      if (message.result.error !== undefined) {
        call.reject(new Error(message.result.error));
      } else {
        call.resolve(message.result);
      }
    };
    worker.onerror = (event) => {
      event.preventDefault();
      stopWorker(new Error(event.message || 'The worker failed'));
    };
  }

  // Ends the worker, and with it whatever it runs: every call waiting for it is rejected.
  function stopWorker(reason) {
    if (worker) worker.terminate();
    worker = null;
    for (const call of pending.values()) call.reject(reason);
    pending.clear();
  }

  function call(name, bytes, options, onEvent) {
    if (!worker) startWorker();
    const id = nextId++;
    return new Promise((resolve, reject) => {
      pending.set(id, { resolve, reject, onEvent });
      worker.postMessage({ id, call: name, bytes, options });
    });
  }

  const encoder = new TextEncoder();
  const decoder = new TextDecoder();
  const bytesOf = (text) => (typeof text === 'string' ? encoder.encode(text) : new Uint8Array(text));
  const sixFiles = ['log', 'map', 'dif', 'ps', 'spn', 'top'];

  function numberOrNothing(value) {
    return value === undefined || value === null || value === '' ? undefined : Number(value);
  }

  function trainingOptions(options = {}) {
    const result = { name: options.name || 'input.vec' };
    for (const key of ['seed', 'epochs', 'size', 'start']) {
      const value = numberOrNothing(options[key]);
      if (value !== undefined) result[key] = value;
    }
    return result;
  }

  function trainBytes(bytes, options, onEvent) {
    return call('train', bytes, trainingOptions(options), onEvent);
  }

  function csv2vecBytes(bytes, options = {}) {
    const settings = { name: options.name || 'input.csv' };
    for (const key of ['delimiter', 'header', 'columns', 'label', 'scaling']) {
      if (options[key] !== undefined && options[key] !== null) settings[key] = String(options[key]);
    }
    settings.drop = Boolean(options.drop);
    return call('csv2vec', bytes, settings);
  }

  window.vectorTools = {
    // The six files of mapgen -q -i name with MAPGEN_SEED=seed, as strings.
    async train(text, options) {
      const result = await trainBytes(bytesOf(text), options);
      const files = { seed: result.seed, status: result.status };
      for (const file of sixFiles) files[file] = decoder.decode(result[file]);
      return files;
    },
    // The vector file that csv2vec writes, as a string.
    async csv2vec(text, options) {
      const result = await csv2vecBytes(bytesOf(text), options);
      return decoder.decode(result.vectorFile);
    },
    cancel() {
      stopWorker(new Error('Cancelled'));
    },
  };

  // The page itself.
  let chosen = null; // {name, bytes}
  let running = false;

  function show(id, shown) {
    $(id).hidden = !shown;
  }

  function setState(state, text) {
    document.body.dataset.state = state;
    $('status').textContent = text;
  }

  function clearResults() {
    for (const url of downloadUrls) URL.revokeObjectURL(url);
    downloadUrls = [];
    $('downloads').replaceChildren();
    $('pictures').replaceChildren();
    $('report').replaceChildren();
    $('log').textContent = '';
    show('results', false);
    show('error', false);
    show('warnings', false);
  }

  function showError(message) {
    $('error').textContent = message;
    show('error', true);
  }

  function baseName(name) {
    const dot = name.lastIndexOf('.');
    return dot > 0 ? name.slice(0, dot) : name;
  }

  function isTable(name, bytes) {
    const kind = $('kind').value;
    if (kind !== 'auto') return kind === 'table';
    if (/\.vec$/i.test(name)) return false;
    if (/\.(csv|tsv)$/i.test(name)) return true;
    // Otherwise a vector file starts with its vector length alone on a line (after comments).
    const text = decoder.decode(bytes.subarray(0, 4096));
    const first = text.split(/\r?\n/).find((line) => line.trim() && !line.trim().startsWith('#'));
    return !(first && /^\s*[0-9]+(\s|$)/.test(first));
  }

  function addDownload(name, bytes, type) {
    const url = URL.createObjectURL(new Blob([bytes], { type }));
    downloadUrls.push(url);
    const link = document.createElement('a');
    link.href = url;
    link.download = name;
    link.textContent = name;
    $('downloads').append(link, ' ');
    return url;
  }

  function addPicture(title, name, picture, type) {
    const figure = document.createElement('figure');
    const caption = document.createElement('figcaption');
    caption.textContent = title;
    figure.append(caption);
    if (picture.bytes) {
      const url = addDownload(name, picture.bytes, type);
      if (type === 'image/svg+xml') {
        const image = document.createElement('img');
        image.src = url;
        image.alt = title;
        figure.append(image);
      }
    } else {
      const note = document.createElement('p');
      note.textContent = picture.error;
      figure.append(note);
    }
    $('pictures').append(figure);
  }

  // mapreport's page, in a frame of its own that may run its script but reaches nothing of
  // this page.
  function showReport(name, report) {
    const place = $('report');
    if (!report.bytes) {
      place.textContent = report.error;
      return;
    }
    addDownload(name, report.bytes, 'text/html');
    const frame = document.createElement('iframe');
    frame.setAttribute('sandbox', 'allow-scripts');
    frame.title = 'The map report (mapreport)';
    frame.srcdoc = decoder.decode(report.bytes);
    place.append(frame);
  }

  function drawMap(size, shades) {
    const canvas = $('map');
    canvas.width = size;
    canvas.height = size;
    const context = canvas.getContext('2d');
    const image = context.createImageData(size, size);
    // Cell (x, y) at column x - 1 and row size - y, as mapview puts it: y grows upwards.
    for (let x = 0; x < size; ++x) {
      for (let y = 0; y < size; ++y) {
        const grey = Math.round(255 * (1 - shades[x * size + y]));
        const at = ((size - 1 - y) * size + x) * 4;
        image.data.set([grey, grey, grey, 255], at);
      }
    }
    context.putImageData(image, 0, 0);
    show('map', true);
  }

  function freshSeed() {
    $('seed').value = String(Math.floor(Math.random() * 65536));
  }

  async function run() {
    if (!chosen || running) return;
    running = true;
    clearResults();
    $('train').disabled = true;
    $('cancel').disabled = false;
    const { name, bytes } = chosen;
    const base = baseName(name);
    let vectors = bytes;
    let vectorName = name;
    const outputs = [];
    try {
      if (isTable(name, bytes)) {
        setState('converting', `Turning ${name} into a vector file…`);
        const converted = await csv2vecBytes(bytes, {
          name,
          delimiter: $('delimiter').value,
          header: $('header').value,
          columns: $('columns').value,
          label: $('label').value,
          scaling: $('scaling').value,
          drop: $('drop-rows').checked,
        });
        if (converted.warnings.length) {
          $('warnings').textContent = converted.warnings.map((w) => `Warning csv2vec: ${w}`).join('\n');
          show('warnings', true);
        }
        vectors = converted.vectorFile;
        vectorName = `${base}.vec`;
        outputs.push([vectorName, vectors]);
      }
      if ($('seed').value === '') freshSeed();
      const epochs = numberOrNothing($('epochs').value) ?? 100;
      const options = {
        name: vectorName,
        seed: $('seed').value,
        epochs,
        size: $('size').value,
        start: $('start').value,
      };
      $('progress').max = Math.max(epochs, 1);
      $('progress').value = 0;
      show('progress', true);
      setState('training', `Training on ${vectorName} with seed ${options.seed}…`);
      const result = await trainBytes(vectors, options, (event) => {
        if (event.kind === 'progress') {
          $('progress').value = event.epoch;
          setState('training', `Epoch ${event.epoch} of ${epochs}: map ${event.size}x${event.size}`);
        } else if (event.kind === 'map') {
          drawMap(event.size, event.shades);
        }
      });
      $('progress').value = $('progress').max;
      $('seed').value = String(result.seed);
      for (const [file, bytes] of outputs) addDownload(file, bytes, 'text/plain');
      for (const file of sixFiles) addDownload(`${base}.${file}`, result[file], 'text/plain');
      const pictures = result.pictures;
      addPicture('The map (mapview)', `${base}-map.svg`, pictures.mapview, 'image/svg+xml');
      addPicture('The merge tree (clusterview)', `${base}-tree.svg`, pictures.clusterview, 'image/svg+xml');
      addPicture('The vectors as cells (vecview)', `${base}-cells.svg`, pictures.vecview, 'image/svg+xml');
      addPicture('The chart (vecps, PostScript)', `${base}-chart.ps`, pictures.vecps, 'text/plain');
      showReport(`${base}-report.html`, result.report);
      $('log').textContent = decoder.decode(result.log);
      show('results', true);
      setState('done', `Trained ${vectorName}: map ${result.size}x${result.size}, seed ${result.seed}` +
        (result.status === 2 ? ' (some vectors share a cell, as the log says)' : ''));
    } catch (error) {
      clearResults();
      show('progress', false);
      if (error.message === 'Cancelled') {
        setState('cancelled', 'Cancelled.');
      } else {
        showError(error.message);
        setState('failed', `${name} could not be used:`);
      }
    } finally {
      running = false;
      $('train').disabled = false;
      $('cancel').disabled = true;
    }
  }

  async function choose(file) {
    if (!file) return;
    if (running) window.vectorTools.cancel();
    chosen = { name: file.name, bytes: new Uint8Array(await file.arrayBuffer()) };
    $('chosen').textContent = `${file.name}, ${chosen.bytes.length} bytes`;
    clearResults();
    show('map', false);
    show('progress', false);
    $('train').disabled = false;
    setState('chosen', 'Press Train.');
  }

  $('file').addEventListener('change', () => choose($('file').files[0]));
  const drop = $('drop');
  drop.addEventListener('dragover', (event) => {
    event.preventDefault();
    drop.classList.add('over');
  });
  drop.addEventListener('dragleave', () => drop.classList.remove('over'));
  drop.addEventListener('drop', (event) => {
    event.preventDefault();
    drop.classList.remove('over');
    choose(event.dataTransfer.files[0]);
  });
  $('train').addEventListener('click', run);
  $('cancel').addEventListener('click', () => window.vectorTools.cancel());
  freshSeed();
  setState('ready', 'Choose a file.');
})();
