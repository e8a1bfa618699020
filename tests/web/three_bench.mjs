// Spindora's page against a three.js page of the same gallery
// (three_gallery.html), in one Chromium (headless, WebGL on SwiftShader, as
// the page's tests run it), in turn: each round shows one page's tab in
// front for a while (the other, hidden, draws nothing) and counts the frames
// that reached the screen and the CPU time of all the browser's processes
// meanwhile. Lit by one light (L on Spindora), animated (the
// gallery as it starts) and still (A on Spindora, the animation stopped on
// three.js). Prints frames per second and
// CPU milliseconds per frame for both, and the ratios.
//
//   node three_bench.mjs PAGE_DIR DATA_DIR [SECONDS_PER_ROUND] [ROUNDS]
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

const [pageDir, dataDir, secondsArg, roundsArg] = process.argv.slice(2);
if (!dataDir) {
  console.error('usage: node three_bench.mjs PAGE_DIR DATA_DIR [SECONDS_PER_ROUND] [ROUNDS]');
  process.exit(2);
}
const seconds = Number(secondsArg || 5);
const rounds = Number(roundsArg || 4);
const here = path.dirname(new URL(import.meta.url).pathname);
const files = {
  'three.html': path.join(here, 'three_gallery.html'),
  'three.module.js': path.join(here, 'node_modules/three/build/three.module.js'),
  'three.core.js': path.join(here, 'node_modules/three/build/three.core.js'),
  'earth.bmp': path.join(dataDir, 'earth.bmp'),
};
const types = {'.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm'};
const server = http.createServer((request, response) => {
  const name = path.basename(new URL(request.url, 'http://x').pathname) || 'index.html';
  fs.readFile(files[name] || path.join(pageDir, name), (error, body) => {
    if (error) {
      response.writeHead(404);
      response.end();
      return;
    }
    response.writeHead(200, {'Content-Type': types[path.extname(name)] || 'application/octet-stream'});
    response.end(body);
  });
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const url = `http://127.0.0.1:${server.address().port}/`;

const userDataDir = fs.mkdtempSync(path.join(os.tmpdir(), 'spindora-bench-'));
const args = ['--headless', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--no-first-run',
              '--disable-background-networking', '--disable-component-update', '--disable-sync',
              '--window-size=1024,768'];
if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
const browser = await puppeteer.launch({executablePath: '/usr/bin/chromium', headless: true, userDataDir, args});

// CPU seconds of the browser and every process under it.
const tick = 100;  // USER_HZ
function browserCpu() {
  const children = new Map();
  for (const entry of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${entry}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      children.set(Number(entry), {parent: Number(fields[1]), cpu: (Number(fields[11]) + Number(fields[12])) / tick});
    } catch {
      // gone meanwhile
    }
  }
  const root = browser.process().pid;
  let total = 0;
  const inTree = (pid) => {
    for (let p = pid, depth = 0; p > 1 && depth < 20; p = (children.get(p) || {parent: 0}).parent, depth++) {
      if (p === root) return true;
    }
    return false;
  };
  for (const [pid, info] of children) if (inTree(pid)) total += info.cpu;
  return total;
}

const viewport = {width: 1000, height: 740};
const spindora = await browser.newPage();
await spindora.setViewport(viewport);
// A frame reaches the screen at an animation frame after it was drawn: the
// frames shown are the animation frames that found a new one (a page that
// draws more often than that draws frames nobody sees). The same count on
// both pages; a frame starts with a clear of the colour buffer.
const countShown = () => {
  window.benchShown = 0;
  let drawn = false;
  for (const context of [window.WebGLRenderingContext, window.WebGL2RenderingContext]) {
    if (!context) continue;
    const clear = context.prototype.clear;
    context.prototype.clear = function(mask) {
      if (mask & this.COLOR_BUFFER_BIT) drawn = true;
      return clear.call(this, mask);
    };
  }
  (function tick() {
    if (drawn) window.benchShown++;
    drawn = false;
    requestAnimationFrame(tick);
  })();
};
await spindora.evaluateOnNewDocument(countShown);
await spindora.goto(url);
await spindora.waitForSelector('dialog[open]', {timeout: 60000});
await spindora.keyboard.press('Escape');
await spindora.waitForFunction(() => window.benchShown > 10, {timeout: 60000});
// One light, as on the three.js page.
await spindora.keyboard.press('KeyL');
const three = await browser.newPage();
await three.setViewport(viewport);
await three.evaluateOnNewDocument(countShown);
await three.goto(url + 'three.html');
await three.waitForFunction(() => window.benchShown > 10, {timeout: 60000});

async function measure(page) {
  await page.bringToFront();
  await page.waitForFunction(() => !document.hidden, {timeout: 30000});
  // Settle: the frames of the tab coming to the front do not count.
  await new Promise((resolve) => setTimeout(resolve, 500));
  const frames0 = await page.evaluate(() => window.benchShown);
  const cpu0 = browserCpu();
  const t0 = performance.now();
  await new Promise((resolve) => setTimeout(resolve, seconds * 1000));
  const frames = (await page.evaluate(() => window.benchShown)) - frames0;
  const cpu = browserCpu() - cpu0;
  const wall = (performance.now() - t0) / 1000;
  return {fps: frames / wall, cpuPerFrame: frames > 0 ? cpu * 1000 / frames : Infinity};
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const results = {};
for (const mode of ['animated', 'still']) {
  if (mode === 'still') {
    await spindora.bringToFront();
    await spindora.keyboard.press('KeyA');
    await three.evaluate(() => window.benchAnimate(false));
  }
  const runs = {spindora: [], three: []};
  for (let round = 0; round < rounds; round++) {
    // Each round in the other order, so neither always comes first.
    const order = round % 2 === 0 ? [['spindora', spindora], ['three', three]] : [['three', three], ['spindora', spindora]];
    for (const [name, page] of order) runs[name].push(await measure(page));
  }
  results[mode] = runs;
}

console.log(`three.js ${JSON.parse(fs.readFileSync(path.join(here, 'node_modules/three/package.json'))).version}, ` +
            `${rounds} rounds of ${seconds} s per page and mode, medians; CPU of all the browser's processes`);
console.log('| mode | page | shown frames / s | browser CPU ms / frame |');
console.log('|---|---|---|---|');
for (const mode of ['animated', 'still']) {
  for (const name of ['spindora', 'three']) {
    const r = results[mode][name];
    console.log(`| ${mode} | ${name === 'three' ? 'three.js' : 'Spindora'} | ${median(r.map((x) => x.fps)).toFixed(1)} | ` +
                `${median(r.map((x) => x.cpuPerFrame)).toFixed(2)} |`);
  }
}
for (const mode of ['animated', 'still']) {
  const s = results[mode].spindora;
  const t = results[mode].three;
  console.log(`${mode}: Spindora / three.js CPU per frame ${(median(s.map((x) => x.cpuPerFrame)) /
              median(t.map((x) => x.cpuPerFrame))).toFixed(2)}, shown frames ${(median(s.map((x) => x.fps)) /
              median(t.map((x) => x.fps))).toFixed(2)}`);
}
await browser.close();
server.close();
fs.rmSync(userDataDir, {recursive: true, force: true});
