// The programs built as WebAssembly, run under node, against the expected files of mapgen's
// golden cases and against the native programs of the same sources: the same bytes on the
// standard output, the standard error and in every file, the same exit status.
//   node programs_test.mjs SOURCE_DIR WASM_BUILD_DIR NATIVE_BUILD_DIR
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import test from 'node:test';

const [sourceDir, wasmBuild, nativeBuild] = process.argv.slice(2).map((p) => path.resolve(p));
const golden = path.join(sourceDir, 'tests/golden');
const examples = path.join(sourceDir, 'examples');

function wasmProgram(name) {
  return { command: process.execPath, prefix: [path.join(wasmBuild, name, `${name}.js`)] };
}

function nativeProgram(name) {
  const file = path.join(nativeBuild, name, name);
  assert.ok(fs.existsSync(file), `the native ${name} is not built: ${file}`);
  return { command: file, prefix: [] };
}

function temporaryFolder() {
  return fs.mkdtempSync(path.join(os.tmpdir(), 'wasm-programs-'));
}

// One run: its status, its two streams (as bytes) and the files it left in its folder.
function run(program, args, { env = {}, cwd, files = [] } = {}) {
  const environment = { ...process.env, ...env };
  for (const name of ['BGI_PNG', 'BGI_SVG', 'BGI_ADAPTER', 'BGI']) {
    if (!(name in env)) delete environment[name];
  }
  const result = spawnSync(program.command, [...program.prefix, ...args], {
    cwd,
    env: environment,
    maxBuffer: 64 << 20,
  });
  assert.equal(result.error, undefined);
  const written = {};
  for (const file of files) {
    const place = path.join(cwd, file);
    written[file] = fs.existsSync(place) ? fs.readFileSync(place) : null;
  }
  return { status: result.status, out: result.stdout, err: result.stderr, files: written };
}

// Runs the program both ways, each in a folder of its own with the same inputs, and expects
// the same results.
function expectSameRuns(name, args, { env = {}, inputs = {}, files = [] } = {}) {
  const results = [wasmProgram(name), nativeProgram(name)].map((program) => {
    const cwd = temporaryFolder();
    try {
      for (const [file, content] of Object.entries(inputs)) fs.writeFileSync(path.join(cwd, file), content);
      return run(program, args, { env, cwd, files });
    } finally {
      fs.rmSync(cwd, { recursive: true, force: true });
    }
  });
  const [wasm, native] = results;
  const what = `${name} ${args.join(' ')}`;
  assert.equal(wasm.status, native.status, `${what}: status; ${wasm.err}`);
  assert.deepEqual(wasm.err, native.err, `${what}: standard error`);
  assert.deepEqual(wasm.out, native.out, `${what}: standard output`);
  for (const file of files) {
    assert.ok(native.files[file] !== null || wasm.files[file] === null, `${what}: ${file}`);
    assert.deepEqual(wasm.files[file], native.files[file], `${what}: ${file}`);
  }
  return wasm;
}

function goldenCases() {
  const lines = fs.readFileSync(path.join(golden, 'mapgen/cases.txt'), 'utf8').split('\n');
  return lines
    .filter((line) => line.trim() && !line.startsWith('#'))
    .map((line) => {
      const [name, input, seed, status, ...options] = line.trim().split(/\s+/);
      return { name, input, seed, status: Number(status), options };
    });
}

test('mapgen gives the six files and the screen text of every golden case', () => {
  for (const c of goldenCases()) {
    const cwd = temporaryFolder();
    try {
      const input = path.basename(c.input);
      fs.copyFileSync(path.join(golden, c.input), path.join(cwd, input));
      const files = ['out.log', 'out.map', 'out.dif', 'out.ps', 'out.spn', 'out.top'];
      const result = run(wasmProgram('mapgen'), ['-i', input, '-o', 'out', ...c.options], {
        env: { MAPGEN_SEED: c.seed },
        cwd,
        files,
      });
      assert.equal(result.status, c.status, `${c.name}: ${result.err}`);
      assert.equal(result.err.toString(), '', c.name);
      const expected = (file) => fs.readFileSync(path.join(golden, 'mapgen', c.name, file));
      // Under node every standard stream looks like a terminal, where the screen lines show
      // the control characters of labels as escapes: the labels case's differ from a pipe's.
      if (c.name !== 'labels') assert.deepEqual(result.out, expected('stdout'), `${c.name}: stdout`);
      for (const file of files) assert.deepEqual(result.files[file], expected(file), `${c.name}: ${file}`);
    } finally {
      fs.rmSync(cwd, { recursive: true, force: true });
    }
  }
});

test('a bad input ends with the error report, as the native program writes it', () => {
  const table = fs.readFileSync(path.join(examples, 'fruit.csv'));
  expectSameRuns('mapgen', ['-q', '-i', 'fruit.csv', '-o', 'out'], { inputs: { 'fruit.csv': table } });
  expectSameRuns('mapgen', ['-q', '-i', 'bad.vec', '-o', 'out'], { inputs: { 'bad.vec': '2\na\n1\nx\n' } });
  expectSameRuns('mapgen', ['-q', '-i', 'missing.vec']);
  expectSameRuns('mapgen', ['-x']);
  const bad = expectSameRuns('csv2vec', ['-i', 't.csv'], { inputs: { 't.csv': 'a,b\nx,1\ny,n/a\n' } });
  assert.equal(bad.status, 1);
});

test('the pictures as SVG drawings, on both screens', () => {
  const maps = ['animals_e100', 'iris_e100', 'digits_e100', 'ties', 'labels'];
  const vectors = ['animals', 'iris', 'digits'];
  for (const adapter of ['vga', 'ega']) {
    const env = { BGI_SVG: 'picture.svg', BGI_ADAPTER: adapter };
    const files = ['picture.svg'];
    for (const map of maps) {
      expectSameRuns('mapview', [path.join(golden, 'mapgen', map, 'out')], { env, files });
    }
    for (const name of vectors) {
      const file = path.join(examples, `${name}.vec`);
      expectSameRuns('clusterview', [file], { env, files });
      if (name !== 'digits') expectSameRuns('vecview', ['-i', file], { env, files });
    }
    expectSameRuns('vecview', ['-i', path.join(golden, 'mapgen/labels.vec')], { env, files });
  }
});

// vecview -t is left out: under node the module takes every standard stream for a terminal, and
// so writes the shades as UTF-8 where the native program, writing to a pipe, writes code page 437.
test('the charts of vecps', () => {
  for (const name of ['animals', 'iris']) {
    const file = path.join(examples, `${name}.vec`);
    expectSameRuns('vecps', ['-i', file]);
    expectSameRuns('vecps', ['-i', file, '-c', '-l', '0.2', '-u', '0.8']);
  }
});

test("csv2vec's conversions", () => {
  const fruit = fs.readFileSync(path.join(examples, 'fruit.csv'));
  const inputs = {
    'fruit.csv': fruit,
    'comma.csv': 'name;x;y\n"a b";1,5;2\nc;-3,25e2;4\n',
    'gaps.csv': ',x,y,z\nr1,1,,3\nr2,2.5,7,n/a\nr3,1e-3,8,9\n',
    'quoted.csv': 'label,v\r\n"multi\r\nline ""quoted""",0.1\r\nplain,0.30000001\r\n',
  };
  const options = [
    ['-i', 'fruit.csv'],
    ['-i', 'fruit.csv', '-s', 'range'],
    ['-i', 'fruit.csv', '-s', 'z'],
    ['-i', 'fruit.csv', '-c', 'water (g),3,5-6', '-l', '0'],
    ['-i', 'fruit.csv', '-N'],
    ['-i', 'comma.csv'],
    ['-i', 'gaps.csv'],
    ['-i', 'gaps.csv', '-m', 'drop', '-s', 'z'],
    ['-i', 'quoted.csv'],
    ['-i', 'fruit.csv', '-o', 'out.vec', '-s', 'range'],
  ];
  for (const args of options) expectSameRuns('csv2vec', args, { inputs, files: ['out.vec'] });
});
