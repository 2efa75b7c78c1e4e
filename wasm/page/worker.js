// The page's worker: the module (createVectorTools, above this text in the worker's source) and
// the calls that the page hands it, one at a time. A call's answer comes back as one message;
// a training sends its progress and the map of each epoch before it.
'use strict';

const moduleReady = createVectorTools();

// The difference of each cell from its right and lower neighbours, as a share of the largest:
// the map's borders, drawn as it grows.
function borderShades(codebook, size, length) {
  const shades = new Float32Array(size * size);
  let largest = 0;
  for (let x = 0; x < size; ++x) {
    for (let y = 0; y < size; ++y) {
      const at = (x * size + y) * length;
      let sum = 0;
      let neighbours = 0;
      for (const [nx, ny] of [[x + 1, y], [x, y + 1], [x - 1, y], [x, y - 1]]) {
        if (nx < 0 || ny < 0 || nx >= size || ny >= size) continue;
        const other = (nx * size + ny) * length;
        for (let k = 0; k < length; ++k) {
          const d = codebook[at + k] - codebook[other + k];
          sum += d * d;
        }
        ++neighbours;
      }
      const shade = neighbours ? Math.sqrt(sum / neighbours) : 0;
      shades[x * size + y] = shade;
      largest = Math.max(largest, shade);
    }
  }
  if (largest > 0) for (let i = 0; i < shades.length; ++i) shades[i] /= largest;
  return shades;
}

function buffersOf(result) {
  const buffers = [];
  for (const value of Object.values(result)) {
    if (value instanceof Uint8Array) buffers.push(value.buffer);
  }
  for (const picture of Object.values(result.pictures || {})) {
    if (picture.bytes) buffers.push(picture.bytes.buffer);
  }
  return buffers;
}

self.onmessage = async (event) => {
  const { id, call, bytes, options } = event.data;
  const tools = await moduleReady;
  let result;
  if (call === 'train') {
    result = tools.train(bytes, options, {
      progress: (epoch, size, rate) => self.postMessage({ id, kind: 'progress', epoch, size, rate }),
      map: (codebook, size, length) => {
        const shades = borderShades(codebook, size, length);
        self.postMessage({ id, kind: 'map', size, shades }, [shades.buffer]);
      },
    });
  } else {
    result = tools.csv2vec(bytes, options);
  }
  self.postMessage({ id, kind: 'done', result }, buffersOf(result));
};
