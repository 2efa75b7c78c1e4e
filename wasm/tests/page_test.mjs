// The page in headless Chromium, driven over the DevTools protocol (through a pipe): opened from
// file://, a file set on its file input, the training finished, and every download compared with
// what the native programs make of the same file and seed; a bad file shows the report's message
// and offers nothing; Cancel ends the worker; no request leaves the machine, no console error.
//   node page_test.mjs SOURCE_DIR PAGE NATIVE_BUILD_DIR [SCREENSHOT_DIR]
import assert from 'node:assert/strict';
import { spawn, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import test from 'node:test';

const [sourceDir, pagePath, nativeBuild, screenshots] = process.argv.slice(2).map((p) => path.resolve(p));
const examples = path.join(sourceDir, 'examples');
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'wasm-page-'));

function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ['chromium', 'chromium-browser']) {
    const found = spawnSync('sh', ['-c', `command -v ${name}`]);
    if (found.status === 0) return found.stdout.toString().trim();
  }
  assert.fail('no Chromium: install the package chromium (scripts/setup --test) or set CHROMIUM');
}

// A browser with a DevTools session on one page; the protocol's messages are JSON texts, each
// ended by a NUL, on the descriptors 3 (to the browser) and 4 (from it).
class Browser {
  constructor() {
    const home = path.join(scratch, 'home');
    fs.mkdirSync(home, { recursive: true });
    const args = ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync', `--user-data-dir=${path.join(scratch, 'profile')}`,
      '--remote-debugging-pipe', '--window-size=1000,1400', '--hide-scrollbars'];
    if (process.getuid() === 0) args.push('--no-sandbox');
    const env = { ...process.env, HOME: home, TMPDIR: home, XDG_CONFIG_HOME: home, XDG_CACHE_HOME: home };
    delete env.DISPLAY;
    delete env.WAYLAND_DISPLAY;
    this.process = spawn(chromiumPath(), [...args, 'about:blank'], {
      env,
      stdio: ['ignore', 'ignore', 'ignore', 'pipe', 'pipe'],
    });
    this.nextId = 1;
    this.waiting = new Map();
    this.listeners = [];
    this.events = [];
    let buffered = '';
    this.process.stdio[4].on('data', (chunk) => {
      buffered += chunk.toString();
      let end;
      while ((end = buffered.indexOf('\0')) >= 0) {
        this.received(JSON.parse(buffered.slice(0, end)));
        buffered = buffered.slice(end + 1);
      }
    });
  }

  received(message) {
    if (message.id !== undefined) {
      const call = this.waiting.get(message.id);
      this.waiting.delete(message.id);
      if (message.error) call.reject(new Error(`${call.method}: ${message.error.message}`));
      else call.resolve(message.result);
      return;
    }
    this.events.push(message);
    for (const listener of [...this.listeners]) listener(message);
  }

  send(method, params = {}, sessionId = this.session) {
    const id = this.nextId++;
    return new Promise((resolve, reject) => {
      this.waiting.set(id, { resolve, reject, method });
      this.process.stdio[3].write(`${JSON.stringify({ id, method, params, sessionId })}\0`);
    });
  }

  // The first event (since `since`, an index into this.events) for which match is true.
  event(match, since = 0, timeout = 120000) {
    const found = this.events.slice(since).find(match);
    if (found) return Promise.resolve(found);
    return new Promise((resolve, reject) => {
      const timer = setTimeout(() => reject(new Error('no such event in time')), timeout);
      const listener = (message) => {
        if (!match(message)) return;
        clearTimeout(timer);
        this.listeners.splice(this.listeners.indexOf(listener), 1);
        resolve(message);
      };
      this.listeners.push(listener);
    });
  }

  // The page in a tab of its own: a tab gives only ten downloads before it asks the user.
  async open(url) {
    const { targetId } = await this.send('Target.createTarget', { url: 'about:blank' }, undefined);
    ({ sessionId: this.session } = await this.send('Target.attachToTarget', { targetId, flatten: true }, undefined));
    for (const domain of ['Network', 'Runtime', 'Log', 'Page', 'DOM']) await this.send(`${domain}.enable`);
    await this.send('Target.setAutoAttach', { autoAttach: true, waitForDebuggerOnStart: false, flatten: true });
    const downloads = path.join(scratch, 'downloads');
    fs.mkdirSync(downloads, { recursive: true });
    await this.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads, eventsEnabled: true }, undefined);
    this.downloads = downloads;
    const since = this.events.length;
    await this.send('Page.navigate', { url });
    await this.event((m) => m.method === 'Page.loadEventFired', since);
  }

  // The expression's value; run as if the user acted (a click that downloads needs that).
  async evaluate(expression) {
    const { result, exceptionDetails } = await this.send('Runtime.evaluate', {
      expression,
      awaitPromise: true,
      returnByValue: true,
      userGesture: true,
    });
    if (exceptionDetails) throw new Error(`${expression}: ${JSON.stringify(exceptionDetails)}`);
    return result.value;
  }

  async waitFor(expression, timeout = 180000) {
    const start = Date.now();
    for (;;) {
      const value = await this.evaluate(expression);
      if (value) return value;
      if (Date.now() - start > timeout) throw new Error(`not in time: ${expression}`);
      await new Promise((resolve) => setTimeout(resolve, 50));
    }
  }

  async setFile(file) {
    const { root } = await this.send('DOM.getDocument');
    const { nodeId } = await this.send('DOM.querySelector', { nodeId: root.nodeId, selector: '#file' });
    await this.send('DOM.setFileInputFiles', { nodeId, files: [file] });
    await this.waitFor("document.body.dataset.state === 'chosen'");
  }

  async screenshot(name, whole = true) {
    if (!screenshots) return;
    const { data } = await this.send('Page.captureScreenshot', { format: 'png', captureBeyondViewport: whole });
    fs.writeFileSync(path.join(screenshots, name), Buffer.from(data, 'base64'));
  }

  // Clicks each download link whose name `wanted` accepts and waits for its file; the bytes
  // by name, with every name offered.
  async downloaded(wanted = () => true) {
    const names = await this.evaluate("[...document.querySelectorAll('#downloads a')].map((a) => a.download)");
    const files = { offered: names };
    for (const [index, name] of names.entries()) {
      if (!wanted(name)) continue;
      const since = this.events.length;
      await this.evaluate(`document.querySelectorAll('#downloads a')[${index}].click()`);
      const begin = await this.event((m) => m.method === 'Browser.downloadWillBegin', since, 20000)
        .catch(() => assert.fail(`${name}: not downloaded`));
      await this.event((m) => m.method === 'Browser.downloadProgress' && m.params.guid === begin.params.guid &&
        m.params.state === 'completed', since, 20000).catch(() => assert.fail(`${name}: download not completed`));
      files[name] = fs.readFileSync(path.join(this.downloads, begin.params.suggestedFilename));
      fs.rmSync(path.join(this.downloads, begin.params.suggestedFilename));
    }
    return files;
  }

  // Ends the browser and waits for it, so that its profile can go.
  async close() {
    const exited = new Promise((resolve) => this.process.once('exit', resolve));
    if (this.process.exitCode === null && this.process.signalCode === null) {
      this.process.kill();
      await exited;
    }
  }
}

// The native programs on the same file: what the page offers for it, by the page's names.
function nativeOutputs(file, seed, table) {
  const cwd = fs.mkdtempSync(path.join(scratch, 'native-'));
  const run = (program, args, env = {}) => {
    const result = spawnSync(path.join(nativeBuild, program, program), args, {
      cwd,
      env: { PATH: process.env.PATH, LC_ALL: 'C', ...env },
      maxBuffer: 64 << 20,
    });
    assert.ok(result.status === 0 || result.status === 2, `${program}: ${result.stderr}`);
    return result.stdout;
  };
  const name = path.basename(file);
  const base = name.replace(/\.[^.]*$/, '');
  fs.copyFileSync(file, path.join(cwd, name));
  const outputs = {};
  let vectors = name;
  if (table) {
    vectors = `${base}.vec`;
    outputs[vectors] = run('csv2vec', ['-i', name, '-o', vectors, ...table]) && fs.readFileSync(path.join(cwd, vectors));
  }
  run('mapgen', ['-q', '-i', vectors, '-o', base], { MAPGEN_SEED: String(seed) });
  for (const ext of ['log', 'map', 'dif', 'ps', 'spn', 'top']) {
    outputs[`${base}.${ext}`] = fs.readFileSync(path.join(cwd, `${base}.${ext}`));
  }
  const svg = (program, args, picture) => {
    run(program, args, { BGI_SVG: picture });
    outputs[picture] = fs.readFileSync(path.join(cwd, picture));
  };
  svg('mapview', [base], `${base}-map.svg`);
  svg('clusterview', [vectors], `${base}-tree.svg`);
  svg('vecview', ['-i', vectors], `${base}-cells.svg`);
  outputs[`${base}-chart.ps`] = run('vecps', ['-i', vectors]);
  run('mapreport', ['-i', vectors, '-m', base, '-o', `${base}-report.html`]);
  outputs[`${base}-report.html`] = fs.readFileSync(path.join(cwd, `${base}-report.html`));
  return outputs;
}

const browser = new Browser();
test.after(async () => {
  await browser.close();
  fs.rmSync(scratch, { recursive: true, force: true });
});

test('the page from file://, trained on a table and on a vector file, gives the programs\' files', async () => {
  await browser.open(`file://${pagePath}`);
  assert.equal(await browser.evaluate('typeof window.vectorTools.train'), 'function');
  // A table with csv2vec's choices set on the page.
  await browser.setFile(path.join(examples, 'fruit.csv'));
  await browser.evaluate("document.getElementById('scaling').value = 'range'; document.getElementById('seed').value = '7'");
  await browser.screenshot('vector-tools-file.png');
  await browser.evaluate("document.getElementById('train').click()");
  await browser.waitFor("document.body.dataset.state === 'done'");
  assert.equal(await browser.evaluate("document.getElementById('seed').value"), '7');
  // Ten of the twelve files: the pictures are the same calls as those of a vector file below.
  const fruit = await browser.downloaded((name) => !/fruit-(cells|tree)\.svg/.test(name));
  const expected = nativeOutputs(path.join(examples, 'fruit.csv'), 7, ['-s', 'range']);
  assert.deepEqual(fruit.offered.sort(), Object.keys(expected).sort());
  for (const [name, bytes] of Object.entries(expected)) {
    if (fruit[name]) assert.deepEqual(fruit[name], bytes, name);
  }
  await browser.open(`file://${pagePath}`);

  // A vector file, with labels that hold markup: shown as text, never run.
  const labels = path.join(scratch, 'labels.vec');
  fs.writeFileSync(labels, '2\n<img/src=x/onerror=window.ran=1>\n0\n1\n<b>bold</b>\n1\n0\n&amp;\n1\n1\n');
  await browser.setFile(labels);
  await browser.evaluate("document.getElementById('seed').value = '3'");
  await browser.evaluate("document.getElementById('train').click()");
  await browser.waitFor("document.body.dataset.state === 'done'");
  await new Promise((resolve) => setTimeout(resolve, 200));
  assert.equal(await browser.evaluate('window.ran'), undefined);
  assert.equal(await browser.evaluate("document.querySelectorAll('#results b, #results img:not([src^=\"blob:\"])').length"), 0);
  assert.ok((await browser.evaluate("document.getElementById('log').textContent")).includes('Badness'));
  // Ten of the eleven: the chart, PostScript text as the log is, is compared for the table above.
  const labelled = await browser.downloaded((name) => name !== 'labels-chart.ps');
  const made = nativeOutputs(labels, 3);
  assert.deepEqual(labelled.offered.sort(), Object.keys(made).sort());
  for (const [name, bytes] of Object.entries(made)) {
    if (name !== 'labels-chart.ps') assert.deepEqual(labelled[name], bytes, name);
  }
});

test('the calls open to scripts give mapgen\'s files, or reject with the report', async () => {
  const digits = fs.readFileSync(path.join(examples, 'iris.vec'), 'utf8');
  const files = await browser.evaluate(`vectorTools.train(${JSON.stringify(digits)}, {seed: 23, name: 'iris.vec'})`);
  const expected = nativeOutputs(path.join(examples, 'iris.vec'), 23);
  for (const ext of ['log', 'map', 'dif', 'ps', 'spn', 'top']) assert.equal(files[ext], expected[`iris.${ext}`].toString(), ext);
  const table = fs.readFileSync(path.join(examples, 'fruit.csv'), 'utf8');
  const refused = await browser.evaluate(`vectorTools.train(${JSON.stringify(table)}, {seed: 1, name: 'fruit.csv'}).then(() => 'accepted', (e) => e.message)`);
  const cwd = fs.mkdtempSync(path.join(scratch, 'csv-'));
  fs.copyFileSync(path.join(examples, 'fruit.csv'), path.join(cwd, 'fruit.csv'));
  const mapgen = spawnSync(path.join(nativeBuild, 'mapgen/mapgen'), ['-q', '-i', 'fruit.csv'], { cwd });
  assert.equal(mapgen.status, 1);
  assert.ok(refused.startsWith('file "fruit.csv", line 1\nVectorsize expected'), refused);
  assert.equal(`\nError mapgen: ${refused}\n\n`, mapgen.stderr.toString());
  const converted = await browser.evaluate(`vectorTools.csv2vec(${JSON.stringify(table)}, {name: 'fruit.csv', scaling: 'z'})`);
  const program = spawnSync(path.join(nativeBuild, 'csv2vec/csv2vec'), ['-i', 'fruit.csv', '-s', 'z'], { cwd });
  assert.equal(converted, program.stdout.toString());
});

test('a bad file shows the report\'s message and offers no download', async () => {
  const bad = path.join(scratch, 'bad.vec');
  fs.writeFileSync(bad, '2\nfirst\n1\n2\nsecond\n3\nx\n');
  await browser.setFile(bad);
  await browser.evaluate("document.getElementById('train').click()");
  await browser.waitFor("document.body.dataset.state === 'failed'");
  const cwd = fs.mkdtempSync(path.join(scratch, 'bad-'));
  fs.copyFileSync(bad, path.join(cwd, 'bad.vec'));
  const program = spawnSync(path.join(nativeBuild, 'mapgen/mapgen'), ['-q', '-i', 'bad.vec'], { cwd });
  assert.equal(program.status, 1);
  const message = program.stderr.toString().replace(/^\nError mapgen: /, '').replace(/\n\n$/, '');
  assert.equal(await browser.evaluate("document.getElementById('error').textContent"), message);
  assert.equal(await browser.evaluate("document.getElementById('error').hidden"), false);
  assert.equal(await browser.evaluate("document.querySelectorAll('#downloads a').length"), 0);
  await browser.screenshot('vector-tools-error.png');
});

test('Cancel ends the worker in the middle of a training', async () => {
  await browser.setFile(path.join(examples, 'digits.vec'));
  const since = browser.events.length;
  await browser.evaluate("document.getElementById('train').click()");
  // The worker that runs the training: the page's latest.
  await browser.waitFor("document.getElementById('progress').value >= 1");
  const attached = browser.events.findLast((m) => m.method === 'Target.attachedToTarget' && m.params.targetInfo.type === 'worker');
  assert.ok(attached, 'no worker');
  assert.ok(!browser.events.some((m) => m.method === 'Target.detachedFromTarget' && m.params.sessionId === attached.params.sessionId));
  await browser.waitFor("document.getElementById('progress').value >= 3");
  await browser.screenshot('vector-tools-growing.png');
  await browser.evaluate("document.getElementById('cancel').click()");
  await browser.waitFor("document.body.dataset.state === 'cancelled'");
  await browser.event((m) => m.method === 'Target.detachedFromTarget' && m.params.sessionId === attached.params.sessionId, since, 10000);
  assert.equal(await browser.evaluate("document.querySelectorAll('#downloads a').length"), 0);
});

test('the report of a whole run, for the gallery', async () => {
  if (!screenshots) return;
  await browser.setFile(path.join(examples, 'animals.vec'));
  await browser.evaluate("document.getElementById('seed').value = '1'; document.getElementById('train').click()");
  await browser.waitFor("document.body.dataset.state === 'done'");
  await new Promise((resolve) => setTimeout(resolve, 1500));
  await browser.evaluate("document.getElementById('report').scrollIntoView()");
  await browser.screenshot('vector-tools-report.png', false);
});

test('no request left the machine and nothing was written to the console as an error', () => {
  const requests = browser.events
    .filter((m) => m.method === 'Network.requestWillBeSent')
    .map((m) => m.params.request.url)
    .filter((url) => !/^(file|blob|data):/.test(url));
  assert.deepEqual(requests, []);
  const errors = browser.events.filter(
    (m) => m.method === 'Runtime.exceptionThrown' ||
      (m.method === 'Runtime.consoleAPICalled' && m.params.type === 'error') ||
      (m.method === 'Log.entryAdded' && m.params.entry.level === 'error'),
  );
  assert.deepEqual(errors, []);
});
