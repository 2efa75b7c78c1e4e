// The page's own text: its markup, style and script, cut where the title and the data go in.
// It is plain C++ so that every build of the library (CMake, the R package, the web page) takes
// it as it is. The script and style are the whole of what the page runs and looks like: small,
// our own, nothing fetched.
#include "mapreport/page_parts.h"

// The three strings are one self-contained web page cut at two places: joined in order, the
// title's text goes between the first and second, and the JSON data between the second and third.
// In the browser, the script at the end parses that JSON once and derives each cell's vectors,
// neighbour differences and the shapes of the merges. It then draws the map, the merge tree, the
// small maps and the table of values. The handlers for hover, keys, slider, search and switches
// share one state object and redraw from it. The last step, a cut at height 0, makes the first
// drawing of the map and tree, so it must follow all the set-up.
const char page_head[] = R"page(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<meta http-equiv="Content-Security-Policy" content="default-src 'none'; img-src data: blob:; style-src 'unsafe-inline'; script-src 'unsafe-inline'">
<title>)page";
// The ids here are a contract with the script, which looks elements up by id while it loads and
// would stop at a missing one. Each save button's data-picture value must be a key of the script's
// table of pictures, and also becomes the name of the saved file. The slider's maximum of 1000 is
// repeated in the script, which divides by it: with a largest merge distance of 8, position 250
// cuts at 8 * 250 / 1000 = 2. Change both together. The map's tabindex is what lets a canvas take
// focus and so receive the arrow keys.
const char page_middle[] = R"page(</title>
<style>
body { font: 15px/1.4 sans-serif; margin: 1em 2em; color: #111; background: #fff; }
h1 { font-size: 1.5em; margin: 0.2em 0; }
h2 { font-size: 1.2em; margin: 1.2em 0 0.3em; border-bottom: 1px solid #999; }
h3 { font-size: 1em; margin: 0 0 0.3em; }
figure { margin: 0; }
figcaption, .info { max-width: 60em; font-size: 0.9em; color: #333; }
canvas { display: block; margin: 0.3em 0; image-rendering: pixelated; }
canvas:focus { outline: 3px solid #0072b2; outline-offset: 2px; }
.side-by-side { display: flex; gap: 2em; align-items: flex-start; flex-wrap: wrap; }
.cell { min-width: 16em; max-width: 30em; max-height: 40em; overflow: auto; }
.cell ul { margin: 0; padding-left: 1.2em; }
.cell .line { color: #444; }
.legend { display: flex; gap: 0.6em; align-items: center; flex-wrap: wrap; font-size: 0.85em; }
.swatch { display: inline-block; width: 1em; height: 1em; border: 1px solid #000;
  vertical-align: middle; margin-right: 0.2em; }
.planes { display: flex; flex-wrap: wrap; gap: 1em; }
.planes figure { font-size: 0.85em; }
.planes h3 { font-size: 0.95em; max-width: 12em; overflow-wrap: anywhere; }
.find input { width: 16em; }
.controls label { margin-right: 1em; }
#cut { width: 20em; vertical-align: middle; }
@media print {
  .controls button, .find { display: none; }
  section { break-inside: avoid; }
}
</style>
</head>
<body>
<header>
<h1 id="title"></h1>
<p id="summary"></p>
<p class="find"><label for="search">Find a label</label>
<input id="search" type="search" autocomplete="off" spellcheck="false">
<output id="search-result" for="search"></output></p>
</header>
<main>
<section id="map-section" aria-labelledby="map-heading">
<h2 id="map-heading">The map</h2>
<p class="controls">
<label><input id="show-links" type="checkbox" checked> spanning tree</label>
<label><input id="show-counts" type="checkbox" checked> vectors per cell</label>
<button type="button" class="save" data-picture="map">Save as SVG</button>
</p>
<div class="side-by-side">
<figure>
<canvas id="map" tabindex="0" role="img"></canvas>
<figcaption id="map-caption">Each cell coloured by how much its reference vector differs from its
neighbours' (darker: a larger difference, a border between groups); a circle's area gives the
number of vectors in the cell; lines join the cells of vectors that the minimal spanning tree
joins. Hover a cell, or focus the map and move with the arrow keys, to list its vectors.</figcaption>
<div id="map-legend" class="legend"></div>
</figure>
<div id="cell" class="cell" aria-live="polite">
<h3 id="cell-heading">No cell chosen</h3>
<ul id="cell-labels"></ul>
</div>
</div>
</section>
<section id="tree-section" aria-labelledby="tree-heading">
<h2 id="tree-heading">The merge tree</h2>
<p class="controls"><label for="cut">Cut at height</label>
<input id="cut" type="range" min="0" max="1000" step="1" value="0">
<output id="cut-value" for="cut"></output>
<button type="button" class="save" data-picture="tree">Save as SVG</button></p>
<figure>
<canvas id="tree" role="img"></canvas>
<figcaption id="tree-caption">The vectors merged, closest groups first (single linkage on the sum
of squared differences); the height of a join is the distance of its merge. Move the slider, or
click the tree at a height, to cut it there: each group below the cut gets a colour, and the same
colour marks its vectors' cells on the map.</figcaption>
<p id="tree-info" class="info"></p>
<div id="groups" class="legend"></div>
</figure>
</section>
<section id="planes-section" aria-labelledby="planes-heading">
<h2 id="planes-heading">One map per value</h2>
<p class="controls"><button type="button" class="save" data-picture="planes">Save as SVG</button></p>
<p>Each small map shows one value of the cells' reference vectors, from its smallest (dark) to
its largest (light) on the map.</p>
<div id="planes" class="planes"></div>
</section>
<section id="heat-section" aria-labelledby="heat-heading">
<h2 id="heat-heading">The vectors' values</h2>
<p class="controls"><button type="button" class="save" data-picture="heat">Save as SVG</button></p>
<figure>
<canvas id="heat" role="img"></canvas>
<figcaption id="heat-caption">One row per vector, in the merge tree's order, one column per value,
coloured on one scale for all values.</figcaption>
<p id="heat-info" class="info"></p>
<div id="heat-legend" class="legend"></div>
</figure>
</section>
</main>
<script type="application/json" id="data">)page";
// The script's top level runs from top to bottom, and its const and let names cannot be read
// before their line has run. Function declarations can be called earlier, but what they read must
// exist by then. The scale for differences names the state object above its definition, which
// works only because it is first called later. Drawing the tree needs its canvas, sizes and merge
// shapes, so moving the closing setHeight(0) up among the definitions would throw an error.
// Setting the links switch by script fires no change event, so it too is set before the first
// drawing.
const char page_tail[] = R"page(</script>
<script>
"use strict";
// The map report's script. Every text of the data (labels, label lines, names) reaches the page
// through textContent or an SVG text node, never as markup.
const data = JSON.parse(document.getElementById("data").textContent);
const n = data.size, L = data.length, N = data.labels.length;

function bytesOf(text) {
  const raw = atob(text), out = new Uint8Array(raw.length);
  for (let i = 0; i < raw.length; ++i) out[i] = raw.charCodeAt(i);
  return out;
}
const planes = bytesOf(data.planes), values = bytesOf(data.values);

// A ramp from dark blue through green to light yellow: its lightness grows all the way, so it
// reads in greyscale and for the common colour blindnesses.
const ramp = [[68, 1, 84], [59, 82, 139], [33, 145, 140], [94, 201, 98], [253, 231, 37]];
function rampColour(t) {
  const s = Math.min(Math.max(t, 0), 1) * (ramp.length - 1), i = Math.min(Math.floor(s), ramp.length - 2);
  const f = s - i, a = ramp[i], b = ramp[i + 1];
  return [0, 1, 2].map(c => Math.round(a[c] + (b[c] - a[c]) * f));
}
const css = c => "rgb(" + c.join(",") + ")";
// Colours that colour-blind readers tell apart; groups beyond them are grey.
const groupColours = ["#e69f00", "#56b4e9", "#009e73", "#f0e442", "#0072b2", "#d55e00", "#cc79a7", "#000000"];
const otherColour = "#999999";

function element(tag, text, className) {
  const e = document.createElement(tag);
  if (text !== undefined) e.textContent = text;
  if (className) e.className = className;
  return e;
}
function fixed(v) { return Math.abs(v) >= 1e5 || (v !== 0 && Math.abs(v) < 1e-3) ? v.toExponential(3) : String(+v.toFixed(4)); }

// Cells are numbered (x - 1) * n + (y - 1), as the map file lists them.
const cellVectors = Array.from({length: n * n}, () => []);
data.cell.forEach((c, row) => cellVectors[c].push(row));
let mostVectors = 1;
for (const list of cellVectors) mostVectors = Math.max(mostVectors, list.length);

// Each cell's neighbour difference: the mean of the differences to the cells beside it.
const right = n * (n - 1);
const cellDifference = new Float64Array(n * n);
{
  const sums = new Float64Array(n * n), counts = new Uint8Array(n * n);
  const add = (x, y, v) => { const c = (x - 1) * n + (y - 1); sums[c] += v; counts[c]++; };
  let k = 0;
  for (let y = 1; y <= n; ++y) for (let x = 1; x < n; ++x, ++k) { add(x, y, data.differences[k]); add(x + 1, y, data.differences[k]); }
  for (let x = 1; x <= n; ++x) for (let y = 1; y < n; ++y, ++k) { add(x, y, data.differences[k]); add(x, y + 1, data.differences[k]); }
  for (let c = 0; c < n * n; ++c) cellDifference[c] = sums[c] / counts[c];
}
let largestDifference = 0;
for (const v of cellDifference) largestDifference = Math.max(largestDifference, v);
const differenceShare = v => largestDifference > 0 ? v / largestDifference : 0;
// Darker for a larger difference; in greys while a cut of the tree colours the cells' groups.
const greyColour = t => { const v = Math.round(235 - 175 * Math.min(Math.max(t, 0), 1)); return [v, v, v]; };
const differenceScale = () => state.group && state.groupCount > 1 ? greyColour : t => rampColour(1 - t);
const differenceColour = c => differenceScale()(differenceShare(cellDifference[c]));

const state = {cursor: null, found: null, height: 0, group: null, groupColour: null, groupCount: N};

// ---- groups of the tree at a height ----
// merges: a, b, distance; groups are numbered by their first place in the leaf order, and a
// merge keeps a's number.
const merges = data.merges, M = merges.length / 3;
let largestMerge = 0;
for (let m = 0; m < M; ++m) largestMerge = Math.max(largestMerge, merges[3 * m + 2]);

function groupsAt(height) {
  const parent = Int32Array.from({length: N}, (_, i) => i);
  const root = i => { while (parent[i] !== i) { parent[i] = parent[parent[i]]; i = parent[i]; } return i; };
  for (let m = 0; m < M; ++m) {
    if (merges[3 * m + 2] <= height) parent[root(merges[3 * m + 1])] = root(merges[3 * m]);
  }
  // group[row]: the group's number, its first place in the leaf order.
  const group = new Int32Array(N);
  data.order.forEach((row, place) => { group[row] = root(place); });
  return group;
}

// A cut at 0 is no cut: the tree and the map show no groups.
function setHeight(height) {
  state.height = height;
  state.group = height > 0 ? groupsAt(height) : null;
  if (!state.group) {
    state.groupCount = N;
    document.getElementById("cut-value").textContent = "not cut";
    document.getElementById("groups").replaceChildren();
    redrawMap();
    drawTree();
    return;
  }
  const sizes = new Map();
  for (const g of state.group) sizes.set(g, (sizes.get(g) || 0) + 1);
  const bySize = [...sizes.entries()].sort((a, b) => b[1] - a[1] || a[0] - b[0]);
  state.groupCount = bySize.length;
  state.groupColour = new Map();
  bySize.forEach(([g], i) => state.groupColour.set(g, i < groupColours.length && bySize.length > 1 ? groupColours[i] : otherColour));
  document.getElementById("cut-value").textContent = fixed(height) + ": " + bySize.length + (bySize.length === 1 ? " group" : " groups");
  const legend = document.getElementById("groups");
  legend.replaceChildren();
  bySize.slice(0, groupColours.length).forEach(([g, size]) => {
    const item = element("span");
    const swatch = element("span", undefined, "swatch");
    swatch.style.background = state.groupColour.get(g);
    item.append(swatch, element("span", size + " from " + data.labels[data.order[g]]));
    legend.append(item);
  });
  if (bySize.length > groupColours.length) legend.append(element("span", (bySize.length - groupColours.length) + " more groups in grey"));
  redrawMap();
  drawTree();
}

// ---- the map ----
const mapCanvas = document.getElementById("map");
const cellPixels = Math.max(2, Math.min(48, Math.floor(600 / n)));
mapCanvas.width = mapCanvas.height = n * cellPixels;
mapCanvas.setAttribute("aria-label", "The map of " + n + " by " + n + " cells with " + N + " vectors");
const cellLeft = x => (x - 1) * cellPixels, cellTop = y => (n - y) * cellPixels;
// Many long links hide the map: the layer starts switched off for large sets.
document.getElementById("show-links").checked = data.links.length <= 5 * 300;

// From a fifth of the cell for one vector to nearly all of it for the most in one cell; the
// area grows with the count.
const circleRadius = count => Math.max(1, cellPixels * Math.sqrt(0.04 + 0.16 * (count - 1) / Math.max(1, mostVectors - 1)));

// The colour of the group that most of a cell's vectors belong to.
function cellGroupColour(list) {
  if (!state.group || state.groupCount < 2 || list.length === 0) return null;
  const counts = new Map();
  let best = null, most = 0;
  for (const row of list) {
    const g = state.group[row], k = (counts.get(g) || 0) + 1;
    counts.set(g, k);
    if (k > most) { most = k; best = g; }
  }
  return state.groupColour.get(best);
}

// The map's layers are drawn once into a canvas of their own, again only when a layer or the cut
// changes; a hover copies them and adds its marks.
const mapLayers = document.createElement("canvas");
mapLayers.width = mapLayers.height = n * cellPixels;
let layersDrawn = false;
const redrawMap = () => { layersDrawn = false; drawMap(); };

function drawLayers() {
  const legend = document.getElementById("map-legend");
  legend.replaceChildren();
  gradientLegend(legend, 0, largestDifference, "neighbour difference", differenceScale());
  const g = mapLayers.getContext("2d");
  const image = g.createImageData(n * cellPixels, n * cellPixels);
  for (let x = 1; x <= n; ++x) for (let y = 1; y <= n; ++y) {
    const colour = differenceColour((x - 1) * n + (y - 1));
    for (let py = cellTop(y); py < cellTop(y) + cellPixels; ++py) {
      let at = (py * n * cellPixels + cellLeft(x)) * 4;
      for (let px = 0; px < cellPixels; ++px, at += 4) {
        image.data[at] = colour[0]; image.data[at + 1] = colour[1]; image.data[at + 2] = colour[2]; image.data[at + 3] = 255;
      }
    }
  }
  g.putImageData(image, 0, 0);
  const half = cellPixels / 2;
  // With the counts shown, their circles take the groups' colours; else a frame in each cell.
  const counts = document.getElementById("show-counts").checked;
  const ring = Math.max(1, Math.floor(cellPixels / 6));
  for (let c = 0; c < n * n && !counts; ++c) {
    const colour = cellGroupColour(cellVectors[c]);
    if (!colour) continue;
    g.fillStyle = colour;
    const x = Math.floor(c / n) + 1, y = c % n + 1;
    g.fillRect(cellLeft(x), cellTop(y), cellPixels, ring);
    g.fillRect(cellLeft(x), cellTop(y) + cellPixels - ring, cellPixels, ring);
    g.fillRect(cellLeft(x), cellTop(y), ring, cellPixels);
    g.fillRect(cellLeft(x) + cellPixels - ring, cellTop(y), ring, cellPixels);
  }
  if (document.getElementById("show-links").checked) {
    g.strokeStyle = "rgba(0,0,0,0.6)";
    g.lineWidth = Math.max(1, cellPixels / 14);
    g.beginPath();
    for (let k = 0; k < data.links.length; k += 5) {
      g.moveTo(cellLeft(data.links[k]) + half, cellTop(data.links[k + 1]) + half);
      g.lineTo(cellLeft(data.links[k + 2]) + half, cellTop(data.links[k + 3]) + half);
    }
    g.stroke();
  }
  if (counts) {
    g.strokeStyle = "#000";
    g.lineWidth = 1;
    for (let c = 0; c < n * n; ++c) {
      if (cellVectors[c].length === 0) continue;
      g.fillStyle = cellGroupColour(cellVectors[c]) || "#fff";
      const x = Math.floor(c / n) + 1, y = c % n + 1;
      const r = circleRadius(cellVectors[c].length);
      g.beginPath();
      g.arc(cellLeft(x) + half, cellTop(y) + half, r, 0, 2 * Math.PI);
      g.fill();
      if (r > 2) g.stroke();
    }
  }
  layersDrawn = true;
}

function drawMap() {
  if (!layersDrawn) drawLayers();
  const g = mapCanvas.getContext("2d");
  g.drawImage(mapLayers, 0, 0);
  // A chosen cell: a thick ring, dark outside and light inside, that shows on any colour.
  const mark = (cell, outer, inner) => {
    if (cell === null) return;
    const x = Math.floor(cell / n) + 1, y = cell % n + 1, w = Math.max(3, cellPixels / 4);
    g.lineWidth = w;
    g.strokeStyle = outer;
    g.strokeRect(cellLeft(x) - w / 2, cellTop(y) - w / 2, cellPixels + w, cellPixels + w);
    g.lineWidth = w / 3;
    g.strokeStyle = inner;
    g.strokeRect(cellLeft(x) - w / 2, cellTop(y) - w / 2, cellPixels + w, cellPixels + w);
  };
  if (state.found !== null) mark(data.cell[state.found], "#d55e00", "#fff");
  mark(state.cursor, "#000", "#fff");
}

function showCell(cell) {
  state.cursor = cell;
  const x = Math.floor(cell / n) + 1, y = cell % n + 1, list = cellVectors[cell];
  document.getElementById("cell-heading").textContent = "Cell (" + x + ", " + y + "): " +
    list.length + (list.length === 1 ? " vector" : " vectors") + ", neighbour difference " + fixed(cellDifference[cell]);
  const items = document.createDocumentFragment();
  for (const row of list) {
    const li = element("li");
    li.append(element("b", data.labels[row]));
    const rest = data.lines[row].slice(data.labels[row].length);
    if (data.lines[row] !== "") li.append(element("span", rest, "line"));
    items.append(li);
  }
  document.getElementById("cell-labels").replaceChildren(items);
  drawMap();
}

mapCanvas.addEventListener("mousemove", event => {
  const rect = mapCanvas.getBoundingClientRect();
  const x = Math.floor((event.clientX - rect.left) / cellPixels) + 1;
  const y = n - Math.floor((event.clientY - rect.top) / cellPixels);
  if (x < 1 || x > n || y < 1 || y > n) return;
  const cell = (x - 1) * n + (y - 1);
  if (cell !== state.cursor) showCell(cell);
});
mapCanvas.addEventListener("keydown", event => {
  const moves = {ArrowLeft: [-1, 0], ArrowRight: [1, 0], ArrowUp: [0, 1], ArrowDown: [0, -1], Home: [-n, 0], End: [n, 0], PageUp: [0, n], PageDown: [0, -n]};
  const move = moves[event.key];
  if (!move) return;
  event.preventDefault();
  const at = state.cursor === null ? 0 : state.cursor;
  const x = Math.min(n, Math.max(1, Math.floor(at / n) + 1 + move[0]));
  const y = Math.min(n, Math.max(1, at % n + 1 + move[1]));
  showCell(state.cursor === null ? 0 : (x - 1) * n + (y - 1));
});
mapCanvas.addEventListener("focus", () => { if (state.cursor === null) showCell(0); });
document.getElementById("show-links").addEventListener("change", redrawMap);
document.getElementById("show-counts").addEventListener("change", redrawMap);

function scaleBar(width, colour, label) {
  const bar = document.createElement("canvas");
  bar.width = width; bar.height = 10;
  bar.setAttribute("role", "img");
  bar.setAttribute("aria-label", "colour scale " + label);
  const g = bar.getContext("2d");
  for (let i = 0; i < width; ++i) { g.fillStyle = css(colour(i / (width - 1))); g.fillRect(i, 0, 1, 10); }
  return bar;
}
function gradientLegend(into, low, high, name, colour) {
  into.append(element("span", name), element("span", fixed(low)), scaleBar(160, colour, "from " + fixed(low) + " to " + fixed(high)), element("span", fixed(high)));
}

// ---- the merge tree ----
const treeCanvas = document.getElementById("tree");
const treeWidth = Math.max(600, Math.min(1200, N * 14)), leafWidth = treeWidth / N;
const labelsFit = leafWidth >= 11;
const labelRoom = labelsFit ? Math.min(160, 8 + 7 * Math.max(...data.labels.map(l => l.length))) : 0;
const treeTop = 10, treeBottom = 300;
treeCanvas.width = treeWidth;
treeCanvas.height = treeBottom + 4 + labelRoom;
treeCanvas.setAttribute("aria-label", "The merge tree of " + N + " vectors");
const heightY = h => treeBottom - (largestMerge > 0 ? h / largestMerge : 0) * (treeBottom - treeTop);

// Each merge's segments: the two groups' places and heights before it, and its own.
const mergeShape = [];
{
  const x = Float64Array.from({length: N}, (_, i) => (i + 0.5) * leafWidth), h = new Float64Array(N);
  for (let m = 0; m < M; ++m) {
    const a = merges[3 * m], b = merges[3 * m + 1], d = merges[3 * m + 2];
    mergeShape.push([x[a], h[a], x[b], h[b], d, a]);
    x[a] = (x[a] + x[b]) / 2;
    h[a] = d;
  }
}

function drawTree() {
  const g = treeCanvas.getContext("2d");
  g.clearRect(0, 0, treeCanvas.width, treeCanvas.height);
  g.lineWidth = 1;
  for (const [xa, ha, xb, hb, d, a] of mergeShape) {
    const cut = state.group && state.groupCount > 1 && d <= state.height;
    g.strokeStyle = cut ? state.groupColour.get(state.group[data.order[a]]) : "#555";
    g.beginPath();
    g.moveTo(xa, heightY(ha)); g.lineTo(xa, heightY(d)); g.lineTo(xb, heightY(d)); g.lineTo(xb, heightY(hb));
    g.stroke();
  }
  if (state.height > 0) {
    g.setLineDash([6, 4]); g.strokeStyle = "#000";
    g.beginPath(); g.moveTo(0, heightY(state.height)); g.lineTo(treeWidth, heightY(state.height)); g.stroke();
    g.setLineDash([]);
  }
  if (state.found !== null) {
    const place = data.order.indexOf(state.found), x = (place + 0.5) * leafWidth;
    g.fillStyle = "#000";
    g.beginPath(); g.moveTo(x, treeBottom + 1); g.lineTo(x - 5, treeBottom + 9); g.lineTo(x + 5, treeBottom + 9); g.fill();
  }
  if (labelsFit) {
    g.fillStyle = "#000"; g.font = Math.min(12, leafWidth - 1) + "px sans-serif"; g.textBaseline = "middle";
    data.order.forEach((row, place) => {
      g.save(); g.translate((place + 0.5) * leafWidth, treeBottom + 12); g.rotate(Math.PI / 2);
      g.fillText(data.labels[row], 0, 0); g.restore();
    });
  }
}

const cutSlider = document.getElementById("cut");
cutSlider.addEventListener("input", () => setHeight(largestMerge * cutSlider.value / 1000));
treeCanvas.addEventListener("click", event => {
  const rect = treeCanvas.getBoundingClientRect(), y = event.clientY - rect.top;
  const h = Math.min(1, Math.max(0, (treeBottom - y) / (treeBottom - treeTop))) * largestMerge;
  cutSlider.value = largestMerge > 0 ? Math.round(h / largestMerge * 1000) : 0;
  setHeight(h);
});
treeCanvas.addEventListener("mousemove", event => {
  const rect = treeCanvas.getBoundingClientRect();
  const place = Math.min(N - 1, Math.max(0, Math.floor((event.clientX - rect.left) / leafWidth)));
  const row = data.order[place];
  document.getElementById("tree-info").textContent = "Leaf " + (place + 1) + ": " + data.labels[row];
});

// ---- one map per value ----
const planePixels = Math.max(1, Math.floor(120 / n));
const planeCanvases = [];
for (let k = 0; k < L; ++k) {
  const figure = element("figure");
  const canvas = document.createElement("canvas");
  canvas.width = canvas.height = n * planePixels;
  canvas.setAttribute("role", "img");
  canvas.setAttribute("aria-label", "The map of " + data.names[k]);
  const image = canvas.getContext("2d").createImageData(n * planePixels, n * planePixels);
  const base = k * n * n;
  for (let py = 0; py < n * planePixels; ++py) {
    const y = n - Math.floor(py / planePixels);
    for (let px = 0; px < n * planePixels; ++px) {
      const x = Math.floor(px / planePixels) + 1;
      const colour = rampColour(planes[base + (x - 1) * n + (y - 1)] / 255), at = (py * n * planePixels + px) * 4;
      image.data[at] = colour[0]; image.data[at + 1] = colour[1]; image.data[at + 2] = colour[2]; image.data[at + 3] = 255;
    }
  }
  canvas.getContext("2d").putImageData(image, 0, 0);
  canvas.style.width = canvas.style.height = Math.max(120, n * planePixels) + "px";
  const legend = element("div", undefined, "legend");
  legend.append(element("span", fixed(data.planeLow[k])), scaleBar(48, rampColour, "from " + fixed(data.planeLow[k]) + " to " + fixed(data.planeHigh[k])), element("span", fixed(data.planeHigh[k])));
  figure.append(element("h3", data.names[k]), canvas, legend);
  document.getElementById("planes").append(figure);
  planeCanvases.push(canvas);
}

// ---- the vectors' values in the tree's order ----
const heatCanvas = document.getElementById("heat");
const columnPixels = Math.max(2, Math.min(24, Math.floor(640 / L)));
// Up to 12 pixels a row, with the labels beside the rows where they fit; beyond 8000 vectors,
// 8000 pixel rows each show one vector of their stretch of the tree's order.
const rowPixels = N > 8000 ? 1 : Math.max(1, Math.min(12, Math.floor(3000 / N)));
const heatRows = N > 8000 ? 8000 : N * rowPixels;
const rowLabels = N <= 8000 && rowPixels >= 10;
const valuesWidth = L * columnPixels;
heatCanvas.width = valuesWidth + (rowLabels ? Math.min(240, 8 + 7 * Math.max(...data.labels.map(l => l.length))) : 0);
heatCanvas.height = heatRows;
heatCanvas.setAttribute("aria-label", "The values of " + N + " vectors in the tree's order");
if (heatRows < N) {
  document.getElementById("heat-caption").append(" With " + N + " vectors, each of the " + heatRows +
    " rows of pixels shows the first vector of its stretch; hover a row for its label.");
}
const placeOfRow = py => Math.min(N - 1, Math.floor(py * N / heatRows));
{
  const g = heatCanvas.getContext("2d"), image = g.createImageData(L * columnPixels, heatRows);
  for (let py = 0; py < heatRows; ++py) {
    const row = data.order[placeOfRow(py)];
    for (let px = 0; px < L * columnPixels; ++px) {
      const colour = rampColour(values[row * L + Math.floor(px / columnPixels)] / 255), at = (py * L * columnPixels + px) * 4;
      image.data[at] = colour[0]; image.data[at + 1] = colour[1]; image.data[at + 2] = colour[2]; image.data[at + 3] = 255;
    }
  }
  g.putImageData(image, 0, 0);
  if (rowLabels) {
    g.fillStyle = "#000"; g.font = (rowPixels - 2) + "px sans-serif"; g.textBaseline = "middle";
    data.order.forEach((row, place) => g.fillText(data.labels[row], valuesWidth + 4, (place + 0.5) * rowPixels));
  }
}
heatCanvas.addEventListener("mousemove", event => {
  const rect = heatCanvas.getBoundingClientRect();
  const py = Math.min(heatRows - 1, Math.max(0, Math.floor(event.clientY - rect.top)));
  const k = Math.min(L - 1, Math.max(0, Math.floor((event.clientX - rect.left) / columnPixels)));
  const row = data.order[placeOfRow(py)];
  document.getElementById("heat-info").textContent = data.labels[row] + ", " + data.names[k];
});
gradientLegend(document.getElementById("heat-legend"), data.valueLow, data.valueHigh, "value", rampColour);

// ---- search ----
const search = document.getElementById("search");
search.addEventListener("input", () => {
  const text = search.value, result = document.getElementById("search-result");
  let row = text === "" ? -1 : data.labels.indexOf(text);
  if (row < 0 && text !== "") row = data.labels.findIndex(l => l.startsWith(text));
  if (row < 0 && text !== "") row = data.labels.findIndex(l => l.includes(text));
  state.found = row < 0 ? null : row;
  if (row < 0) {
    result.textContent = text === "" ? "" : "no label holds that text";
    delete result.dataset.cell; delete result.dataset.leaf;
  } else {
    const cell = data.cell[row], x = Math.floor(cell / n) + 1, y = cell % n + 1;
    const leaf = data.order.indexOf(row) + 1;
    result.textContent = data.labels[row] + ": cell (" + x + ", " + y + "), leaf " + leaf + " of " + N + " in the tree";
    result.dataset.cell = x + "," + y;
    result.dataset.leaf = String(leaf);
    showCell(cell);
  }
  drawMap();
  drawTree();
});

// ---- pictures as SVG files ----
const svgSpace = "http://www.w3.org/2000/svg";
function svgElement(tag, attributes, text) {
  const e = document.createElementNS(svgSpace, tag);
  for (const [k, v] of Object.entries(attributes || {})) e.setAttribute(k, v);
  if (text !== undefined) e.textContent = text;
  return e;
}
function svgDocument(width, height, title, description) {
  const svg = svgElement("svg", {xmlns: svgSpace, width, height, viewBox: "0 0 " + width + " " + height});
  svg.append(svgElement("title", {}, title), svgElement("desc", {}, description));
  return svg;
}
const caption = id => document.getElementById(id).textContent.replace(/\s+/g, " ").trim();

function mapSvg() {
  const size = n * cellPixels, svg = svgDocument(size, size, data.title + ": the map", caption("map-caption"));
  for (let c = 0; c < n * n; ++c) {
    const x = Math.floor(c / n) + 1, y = c % n + 1;
    svg.append(svgElement("rect", {x: cellLeft(x), y: cellTop(y), width: cellPixels, height: cellPixels, fill: css(differenceColour(c))}));
  }
  const half = cellPixels / 2;
  if (document.getElementById("show-links").checked && data.links.length > 0) {
    let d = "";
    for (let k = 0; k < data.links.length; k += 5) {
      d += "M" + (cellLeft(data.links[k]) + half) + " " + (cellTop(data.links[k + 1]) + half) +
        "L" + (cellLeft(data.links[k + 2]) + half) + " " + (cellTop(data.links[k + 3]) + half);
    }
    svg.append(svgElement("path", {d, stroke: "#000", "stroke-opacity": 0.6, "stroke-width": Math.max(1, cellPixels / 14), fill: "none"}));
  }
  if (document.getElementById("show-counts").checked) {
    for (let c = 0; c < n * n; ++c) {
      if (cellVectors[c].length === 0) continue;
      const x = Math.floor(c / n) + 1, y = c % n + 1;
      const circle = svgElement("circle", {cx: cellLeft(x) + half, cy: cellTop(y) + half, r: circleRadius(cellVectors[c].length), fill: cellGroupColour(cellVectors[c]) || "#fff", stroke: "#000"});
      circle.append(svgElement("title", {}, cellVectors[c].map(row => data.labels[row]).join(" ")));
      svg.append(circle);
    }
  }
  return svg;
}

function treeSvg() {
  const svg = svgDocument(treeCanvas.width, treeCanvas.height, data.title + ": the merge tree", caption("tree-caption"));
  const paths = new Map();
  for (const [xa, ha, xb, hb, d, a] of mergeShape) {
    const cut = state.group && state.groupCount > 1 && d <= state.height;
    const colour = cut ? state.groupColour.get(state.group[data.order[a]]) : "#555";
    paths.set(colour, (paths.get(colour) || "") + "M" + xa.toFixed(2) + " " + heightY(ha).toFixed(2) + "V" + heightY(d).toFixed(2) + "H" + xb.toFixed(2) + "V" + heightY(hb).toFixed(2));
  }
  for (const [colour, d] of paths) svg.append(svgElement("path", {d, stroke: colour, fill: "none"}));
  if (labelsFit) {
    data.order.forEach((row, place) => {
      const x = ((place + 0.5) * leafWidth).toFixed(2);
      svg.append(svgElement("text", {x, y: treeBottom + 12, transform: "rotate(90 " + x + " " + (treeBottom + 12) + ")", "font-size": Math.min(12, leafWidth - 1), "font-family": "sans-serif", "dominant-baseline": "middle"}, data.labels[row]));
    });
  }
  return svg;
}

// Pictures of many cells as their pixels, with the names as text.
function planesSvg() {
  const side = Math.max(120, n * planePixels), columns = Math.min(L, 6), rows = Math.ceil(L / columns);
  const svg = svgDocument(columns * (side + 20), rows * (side + 50), data.title + ": one map per value", "Each map shows one value of the cells' reference vectors, from the smallest (dark) to the largest (light).");
  planeCanvases.forEach((canvas, k) => {
    const x = k % columns * (side + 20), y = Math.floor(k / columns) * (side + 50);
    svg.append(svgElement("text", {x, y: y + 14, "font-size": 12, "font-family": "sans-serif"}, data.names[k]));
    svg.append(svgElement("image", {x, y: y + 20, width: side, height: side, href: canvas.toDataURL(), style: "image-rendering:pixelated"}));
    svg.append(svgElement("text", {x, y: y + side + 34, "font-size": 11, "font-family": "sans-serif"}, fixed(data.planeLow[k]) + " to " + fixed(data.planeHigh[k])));
  });
  return svg;
}

function heatSvg() {
  const svg = svgDocument(heatCanvas.width, heatCanvas.height + 20, data.title + ": the vectors' values", caption("heat-caption"));
  // The values as their pixels, the labels as text.
  const pixels = document.createElement("canvas");
  pixels.width = valuesWidth; pixels.height = heatRows;
  pixels.getContext("2d").drawImage(heatCanvas, 0, 0);
  svg.append(svgElement("image", {x: 0, y: 0, width: valuesWidth, height: heatRows, href: pixels.toDataURL(), style: "image-rendering:pixelated"}));
  if (rowLabels) {
    data.order.forEach((row, place) => svg.append(svgElement("text", {x: valuesWidth + 4, y: (place + 0.5) * rowPixels, "font-size": rowPixels - 2, "font-family": "sans-serif", "dominant-baseline": "middle"}, data.labels[row])));
  }
  svg.append(svgElement("text", {x: 0, y: heatCanvas.height + 14, "font-size": 11, "font-family": "sans-serif"}, "values from " + fixed(data.valueLow) + " (dark) to " + fixed(data.valueHigh) + " (light)"));
  return svg;
}

const pictures = {map: mapSvg, tree: treeSvg, planes: planesSvg, heat: heatSvg};
for (const button of document.querySelectorAll("button.save")) {
  button.addEventListener("click", () => {
    const name = button.dataset.picture;
    const text = new XMLSerializer().serializeToString(pictures[name]());
    const link = document.createElement("a");
    link.href = URL.createObjectURL(new Blob([text], {type: "image/svg+xml"}));
    link.download = name + ".svg";
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), 1000);
  });
}

document.getElementById("title").textContent = data.title;
document.getElementById("summary").textContent = N + " vectors of " + L + " values on a map of " + n + " by " + n + " cells; " +
  cellVectors.filter(l => l.length > 0).length + " cells hold vectors, at most " + mostVectors + " in one.";
setHeight(0);
</script>
</body>
</html>
)page";
