// The page's module under node against mapgen's golden files and the native programs: the six
// files of a training, its pictures, csv2vec's conversions and the error reports, byte for byte.
//   node module_test.mjs SOURCE_DIR MODULE_JS NATIVE_BUILD_DIR
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import os from 'node:os';
import path from 'node:path';
import test from 'node:test';

const [sourceDir, moduleFile, nativeBuild] = process.argv.slice(2).map((p) => path.resolve(p));
const golden = path.join(sourceDir, 'tests/golden');
const examples = path.join(sourceDir, 'examples');
const tools = await createRequire(import.meta.url)(moduleFile)();
const sixFiles = ['log', 'map', 'dif', 'ps', 'spn', 'top'];

// A native program run in a folder of its own holding the given files; its results and the
// files named in `keep`.
function native(name, args, { inputs = {}, env = {}, keep = [] } = {}) {
  const cwd = fs.mkdtempSync(path.join(os.tmpdir(), 'wasm-module-'));
  try {
    for (const [file, bytes] of Object.entries(inputs)) fs.writeFileSync(path.join(cwd, file), bytes);
    const environment = { ...process.env, ...env };
    for (const variable of ['MAPGEN_SEED', 'BGI_PNG', 'BGI_ADAPTER', 'BGI']) {
      if (!(variable in env)) delete environment[variable];
    }
    const result = spawnSync(path.join(nativeBuild, name, name), args, {
      cwd,
      env: environment,
      maxBuffer: 64 << 20,
    });
    assert.equal(result.error, undefined);
    const kept = (f) => (fs.existsSync(path.join(cwd, f)) ? fs.readFileSync(path.join(cwd, f)) : null);
    const files = Object.fromEntries(keep.map((f) => [f, kept(f)]));
    return { status: result.status, out: result.stdout, err: result.stderr.toString(), files };
  } finally {
    fs.rmSync(cwd, { recursive: true, force: true });
  }
}

// The message of a native report: the text between "Error NAME: " and the blank line.
function reportMessage(err, program) {
  const start = `\nError ${program}: `;
  assert.ok(err.startsWith(start) && err.endsWith('\n\n'), err);
  return err.slice(start.length, -2);
}

function trainingOptions(options) {
  const flags = { '-e': 'epochs', '-m': 'size', '-s': 'start' };
  const result = {};
  for (let i = 0; i < options.length; ++i) {
    if (flags[options[i]]) result[flags[options[i]]] = Number(options[++i]);
  }
  return result;
}

function goldenCases() {
  return fs
    .readFileSync(path.join(golden, 'mapgen/cases.txt'), 'utf8')
    .split('\n')
    .filter((line) => line.trim() && !line.startsWith('#'))
    .map((line) => {
      const [name, input, seed, status, ...options] = line.trim().split(/\s+/);
      return { name, input, seed: Number(seed), status: Number(status), options };
    });
}

test('train gives the six files of every golden case and the pictures of the programs', () => {
  for (const c of goldenCases()) {
    const name = path.basename(c.input);
    const bytes = fs.readFileSync(path.join(golden, c.input));
    const progress = [];
    const sizes = [];
    const trained = tools.train(bytes, { name, seed: c.seed, ...trainingOptions(c.options) }, {
      progress: (epoch, size) => progress.push([epoch, size]),
      map: (codebook, size, length) => sizes.push(codebook.length === size * size * length ? size : -1),
    });
    assert.equal(trained.error, undefined, c.name);
    assert.equal(trained.status, c.status, c.name);
    assert.equal(trained.seed, c.seed, c.name);
    for (const file of sixFiles) {
      const expected = fs.readFileSync(path.join(golden, 'mapgen', c.name, `out.${file}`));
      assert.deepEqual(Buffer.from(trained[file]), expected, `${c.name}: out.${file}`);
    }
    assert.deepEqual(sizes, progress.map(([, size]) => size), `${c.name}: the maps of the epochs`);
    if (!c.name.endsWith('_e100') && c.name !== 'labels') continue;
    const inputs = Object.fromEntries(sixFiles.map((f) => [`out.${f}`, trained[f]]));
    const pictures = trained.pictures;
    const svg = { BGI_SVG: 'picture.svg' };
    const shown = native('mapview', ['out'], { inputs, env: svg, keep: ['picture.svg'] });
    assert.equal(shown.status, 0, shown.err);
    assert.deepEqual(Buffer.from(pictures.mapview.bytes), shown.files['picture.svg'], `${c.name}: map`);
    const tree = native('clusterview', [name], { inputs: { [name]: bytes }, env: svg, keep: ['picture.svg'] });
    assert.deepEqual(Buffer.from(pictures.clusterview.bytes), tree.files['picture.svg'], `${c.name}: tree`);
    const cells = native('vecview', ['-i', name], { inputs: { [name]: bytes }, env: svg, keep: ['picture.svg'] });
    if (cells.status === 0) {
      assert.deepEqual(Buffer.from(pictures.vecview.bytes), cells.files['picture.svg'], `${c.name}: cells`);
    } else {
      // The program's report names its file; the picture of values names none.
      assert.ok(cells.err.endsWith(`\n${pictures.vecview.error}\n\n`), `${c.name}: ${cells.err}`);
    }
    const chart = native('vecps', ['-i', name], { inputs: { [name]: bytes } });
    assert.deepEqual(Buffer.from(pictures.vecps.bytes), chart.out, `${c.name}: chart`);
  }
});

test('a bad vector file is refused with the report mapgen writes', () => {
  const inputs = {
    'fruit.csv': fs.readFileSync(path.join(examples, 'fruit.csv')),
    'short.vec': '3\na\n1\n2\n',
    'nan.vec': '1\na\nnan\n',
    'empty.vec': '',
  };
  for (const [name, bytes] of Object.entries(inputs)) {
    const program = native('mapgen', ['-q', '-i', name], { inputs, env: { MAPGEN_SEED: '1' } });
    assert.equal(program.status, 1, name);
    const trained = tools.train(Buffer.from(bytes), { name, seed: 1 }, {});
    assert.equal(trained.error, reportMessage(program.err, 'mapgen'), name);
  }
});

test("csv2vec gives the program's vector file, warnings and reports", () => {
  const fruit = fs.readFileSync(path.join(examples, 'fruit.csv'));
  const gaps = ',x,y,z\nr1,1,,3\nr2,2.5,7,n/a\nr3,1e-3,8,9\nr4,4,8,9\n';
  const cases = [
    [fruit, [], {}],
    [fruit, ['-s', 'range'], { scaling: 'range' }],
    [fruit, ['-s', 'z', '-l', 'colour'], { scaling: 'z', label: 'colour' }],
    [fruit, ['-c', 'water (g),3,5-6', '-N'], { columns: 'water (g),3,5-6', header: 'absent' }],
    [gaps, ['-m', 'drop', '-s', 'range'], { drop: true, scaling: 'range' }],
    [gaps, [], {}],
    ['a\tb\n"x\ty"\t1,5\n', ['-d', 'tab', '-H'], { delimiter: 'tab', header: 'present' }],
    ['2020;2021\n1,5;2\n', [], {}],
  ];
  for (const [table, args, options] of cases) {
    const program = native('csv2vec', ['-i', 't.csv', ...args], { inputs: { 't.csv': table } });
    const converted = tools.csv2vec(Buffer.from(table), { name: 't.csv', ...options });
    const what = args.join(' ');
    if (program.status === 0) {
      assert.equal(converted.error, undefined, what);
      assert.deepEqual(Buffer.from(converted.vectorFile), program.out, what);
      const warnings = converted.warnings.map((w) => `Warning csv2vec: ${w}\n`).join('');
      assert.equal(warnings, program.err, what);
    } else {
      assert.equal(converted.error, reportMessage(program.err, 'csv2vec'), what);
    }
  }
});
