// The web page in a real browser: Debian's chromium (headless, WebGL on
// SwiftShader) driven by puppeteer-core, the page served on 127.0.0.1. It
// answers the start dialog, goes through the same states as the desktop
// program in tests/web/reference_shots.cpp (gallery, digits, L, T, P, V, H
// held, mouse look under pointer lock, R, the modeler's clicks and right
// button) and compares each picture with that program's: at most 1 % of the
// pixels below the top text row (frame rate, cursor position) may differ by
// more than a small tolerance. The program draws one frame per animation
// frame; Ctrl+L is left to the browser; the modeler's middle drag and
// Backspace act as on the desktop. Another tab in front releases the keys and
// the pointer; Esc under pointer lock ends the lock, the next Esc the
// program, and the page says so. E in the gallery and in one surface's
// view each hand the browser one zip of their files under the desktop's
// names (the STL byte for byte the desktop program's export), F12 and S in
// the modeler one download of the same name each; a curve file dropped on
// a fresh page opens as surface 9 (a bad one shows the program's dialog),
// and a 100 MiB one is refused without the page keeping any of it.
// A second run answers Yes and gets the
// browser's full screen, F1 leaves and enters it, Esc leaves it; a third,
// where the host forbids full screen, shows the program's messages. Last it
// prints the page's size, its start time and its frame time against the
// desktop program's (median of rounds, measured in turn).
//
//   node page_test.mjs PAGE_DIR REFERENCE_TOOL WORK_DIR DESKTOP_PROGRAM [chromium|firefox]
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import {spawn, spawnSync} from 'node:child_process';
import {unzipSync} from 'fflate';
import {PNG} from 'pngjs';
import puppeteer from 'puppeteer-core';

const [pageDir, referenceTool, workDir, desktopProgram, browserName = 'chromium'] = process.argv.slice(2);
if (!desktopProgram || !['chromium', 'firefox'].includes(browserName)) {
  console.error('usage: node page_test.mjs PAGE_DIR REFERENCE_TOOL WORK_DIR DESKTOP_PROGRAM [chromium|firefox]');
  process.exit(2);
}
const firefox = browserName === 'firefox';
const tolerance = 24;         // per channel, of 255
const allowedFraction = 0.01;
const maskedRows = 16;        // the top text row
const bottomLineRows = 40;    // the bottom line, which reports files
const rounds = Number(process.env.SPINDORA_WEB_ROUNDS || 5);
const roundFrames = 200;

const failures = [];
function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failures.push(what);
}

// ---- the page on 127.0.0.1, a free port -----------------------------------
const types = {'.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
               '.svg': 'image/svg+xml', '.webmanifest': 'application/manifest+json',
               '.data': 'application/octet-stream'};
let offline = false;  // the server answers nothing, as without a network
const server = http.createServer((request, response) => {
  if (offline) {
    request.socket.destroy();
    return;
  }
  const name = decodeURIComponent(new URL(request.url, 'http://x').pathname).replace(/^\/+/, '') || 'index.html';
  const file = path.join(pageDir, path.basename(name));
  fs.readFile(file, (error, body) => {
    if (error) {
      response.writeHead(404);
      response.end();
      return;
    }
    const headers = {'Content-Type': types[path.extname(file)] || 'application/octet-stream'};
    if (request.url.includes('fullscreen=refused')) headers['Permissions-Policy'] = 'fullscreen=()';
    response.writeHead(200, headers);
    response.end(body);
  });
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const url = `http://127.0.0.1:${server.address().port}/`;

// ---- the desktop program's pictures ---------------------------------------
const referenceDir = path.join(workDir, 'reference');
fs.mkdirSync(referenceDir, {recursive: true});
const native = spawn(referenceTool, [referenceDir], {stdio: ['pipe', 'pipe', 'inherit']});
let nativeOutput = '';
const nativeWaiters = [];
native.stdout.on('data', (chunk) => {
  nativeOutput += chunk;
  for (const waiter of nativeWaiters.splice(0)) waiter();
});
async function nativeLine(prefix) {
  const deadline = Date.now() + 120000;
  for (;;) {
    const lines = nativeOutput.split('\n');
    const index = lines.findIndex((line) => line.startsWith(prefix));
    if (index >= 0) {
      nativeOutput = lines.slice(index + 1).join('\n');
      return lines[index];
    }
    if (Date.now() > deadline || native.exitCode !== null) throw new Error(`the desktop program never said "${prefix}"`);
    await new Promise((resolve) => { nativeWaiters.push(resolve); setTimeout(resolve, 200); });
  }
}
await nativeLine('ready');

// ---- the browser -----------------------------------------------------------
// Chromium headless (WebGL on SwiftShader); Firefox ESR headful on the
// display the caller gives (its headless mode has no WebGL), through
// WebDriver BiDi. Downloads land in a folder of their own under the names
// the page gives.
const downloadDir = path.join(workDir, `downloads-${browserName}`);
fs.mkdirSync(downloadDir, {recursive: true});
const userDataDir = fs.mkdtempSync(path.join(os.tmpdir(), `spindora-${browserName}-`));
let browser;
if (firefox) {
  browser = await puppeteer.launch({
    browser: 'firefox', executablePath: '/usr/bin/firefox-esr', headless: false, userDataDir,
    args: ['--width=1024', '--height=768'],
    extraPrefsFirefox: {'browser.download.dir': downloadDir, 'browser.download.folderList': 2,
                        'browser.download.useDownloadDir': true, 'browser.download.always_ask_before_handling_new_types': false,
                        'browser.download.alwaysOpenPanel': false, 'full-screen-api.warning.timeout': 0,
                        'full-screen-api.transition-duration.enter': '0 0', 'full-screen-api.transition-duration.leave': '0 0'},
  });
} else {
  const args = ['--headless', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--no-first-run',
                '--disable-background-networking', '--disable-component-update', '--disable-sync',
                '--window-size=1024,768'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  browser = await puppeteer.launch({executablePath: '/usr/bin/chromium', headless: true, userDataDir, args});
  await (await browser.target().createCDPSession()).send('Browser.setDownloadBehavior',
                                                          {behavior: 'allow', downloadPath: downloadDir});
}
console.log(`== ${browserName} ${await browser.version()}`);
// What a browser cannot be driven to do here is said, not passed over.
function skip(what) {
  console.log(`skip ${what} (${browserName})`);
}

// Waits until `count` more downloads are complete and returns their names.
const seenDownloads = new Set();
async function newDownloads(count) {
  const deadline = Date.now() + 60000;
  for (;;) {
    const done = fs.readdirSync(downloadDir).filter((f) => !/\.(crdownload|part)$/.test(f) && !seenDownloads.has(f) &&
                                                          fs.statSync(path.join(downloadDir, f)).size > 0);
    if (done.length >= count) {
      done.forEach((f) => seenDownloads.add(f));
      return done.sort();
    }
    if (Date.now() > deadline) throw new Error(`${done.length} of ${count} downloads came: ${done}`);
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}
// What came so far (the finishing in the first run keeps a copy) is not new.
const passDownloads = () => fs.readdirSync(downloadDir).forEach((f) => seenDownloads.add(f));
const downloaded = (name) => fs.readFileSync(path.join(downloadDir, name));

// Counts the program's frames as the desktop tests do: one glClear each;
// and the browser's animation frames, by a loop of its own; and records
// whether each key press was kept from the browser (a listener that runs
// after the page's, which listens on window in the capture phase).
function countFrames() {
  window.spindoraAnimationFrames = 0;
  (function tick() {
    window.spindoraAnimationFrames++;
    requestAnimationFrame(tick);
  })();
  window.spindoraKeys = [];
  window.addEventListener('keydown', (event) => window.spindoraKeys.push({
    code: event.code, ctrl: event.ctrlKey, prevented: event.defaultPrevented}));
  window.spindoraFrames = 0;
  window.spindoraFrameTimes = [];
  const clear = WebGLRenderingContext.prototype.clear;
  WebGLRenderingContext.prototype.clear = function(mask) {
    window.spindoraFrames++;
    window.spindoraFrameTimes.push(performance.now());
    if (window.spindoraFrameTimes.length > 2000) window.spindoraFrameTimes.splice(0, 1000);
    return clear.call(this, mask);
  };
}

async function openPage(query = '', viewport = {width: 1000, height: 740}, before = null) {
  const page = await browser.newPage();
  await page.setViewport(viewport);
  page.on('pageerror', (error) => console.log(`page error: ${error.message}`));
  await page.evaluateOnNewDocument(countFrames);
  if (before) await page.evaluateOnNewDocument(before);
  const started = Date.now();
  await page.goto(url + query);
  await page.waitForSelector('dialog[open]', {timeout: 60000});
  return {page, dialogMs: Date.now() - started};
}

const frames = (page) => page.evaluate(() => window.spindoraFrames);
async function waitFrames(page, n) {
  const target = (await frames(page)) + n;
  await page.waitForFunction((t) => window.spindoraFrames >= t, {timeout: 60000, polling: 5}, target);
}
async function press(page, key) {
  await page.keyboard.down(key);
  await waitFrames(page, 2);
  await page.keyboard.up(key);
}
// A key of another layout: the event a browser gives for it, with the
// letter it prints (key) and its place (code, the US key there).
async function pressAs(page, key, code) {
  const send = (type) => page.evaluate((t, k, c) => window.dispatchEvent(
    new KeyboardEvent(t, {key: k, code: c, bubbles: true, cancelable: true})), type, key, code);
  await send('keydown');
  await waitFrames(page, 2);
  await send('keyup');
}
async function canvasBox(page) {
  return page.$eval('#canvas', (canvas) => {
    const r = canvas.getBoundingClientRect();
    return {x: r.left, y: r.top, width: r.width, height: r.height};
  });
}
// Waits for the dialog with this text and returns what it shows.
async function dialogWith(page, text) {
  await page.waitForFunction((t) => document.querySelector('dialog[open]') &&
                                    document.getElementById('box-text').textContent === t,
                             {timeout: 60000, polling: 10}, text);
  return page.evaluate(() => ({
    caption: document.getElementById('box-caption').textContent,
    text: document.getElementById('box-text').textContent,
    buttons: [...document.querySelectorAll('#box-buttons button')].map((b) => b.textContent).join(),
  }));
}
async function answerDialog(page, button) {
  const buttons = await page.$$('#box-buttons button');
  const labels = await Promise.all(buttons.map((b) => b.evaluate((e) => e.textContent)));
  await buttons[labels.indexOf(button)].click();
}

function readPpm(file) {
  const data = fs.readFileSync(file);
  const header = data.toString('latin1', 0, 64).match(/^P6\s+(\d+)\s+(\d+)\s+(\d+)\s/);
  return {width: Number(header[1]), height: Number(header[2]), rgb: data.subarray(header[0].length)};
}

// The share of pixels below the masked rows (and above the bottom ones
// left out) that differ by more than the tolerance in any channel.
function differingFraction(png, ppm, bottomRows = 0) {
  let differing = 0;
  let counted = 0;
  for (let y = maskedRows; y < ppm.height - bottomRows; y++) {
    for (let x = 0; x < ppm.width; x++) {
      const a = (y * png.width + x) * 4;
      const b = (y * ppm.width + x) * 3;
      counted++;
      for (let c = 0; c < 3; c++) {
        if (Math.abs(png.data[a + c] - ppm.rgb[b + c]) > tolerance) {
          differing++;
          break;
        }
      }
    }
  }
  return differing / counted;
}

// The RGB bytes of a decoded PNG, as a PPM holds them.
function rgbOf(png) {
  const rgb = Buffer.alloc(png.width * png.height * 3);
  for (let i = 0; i < png.width * png.height; i++) png.data.copy(rgb, i * 3, i * 4, i * 4 + 3);
  return rgb;
}

async function canvasShot(page) {
  const box = await canvasBox(page);
  return page.screenshot({clip: {x: box.x, y: box.y, width: 800, height: 600}, type: 'png'});
}

async function compareState(page, name, shotName = name) {
  await waitFrames(page, 3);
  const shot = await canvasShot(page);
  fs.writeFileSync(path.join(workDir, `${shotName}.png`), shot);
  const fraction = differingFraction(PNG.sync.read(Buffer.from(shot)), readPpm(path.join(referenceDir, `${name}.ppm`)));
  check(fraction <= allowedFraction, `${shotName}: ${(fraction * 100).toFixed(3)} % of pixels differ from the desktop's ${name}`);
}
// How far two of the desktop's pictures differ: a state the page is
// compared in must be one the desktop reached by doing something.
function referencesDiffer(a, b) {
  const first = readPpm(path.join(referenceDir, `${a}.ppm`));
  const png = {width: first.width, data: Buffer.alloc(first.width * first.height * 4)};
  for (let i = 0; i < first.width * first.height; i++) first.rgb.copy(png.data, i * 4, i * 3, i * 3 + 3);
  return differingFraction(png, readPpm(path.join(referenceDir, `${b}.ppm`)));
}
// The bytes the page holds: its memory and the files in its file system.
const pageMemory = (page) => page.evaluate(() => {
  let files = 0;
  const walk = (folder) => {
    for (const name of Module.FS.readdir(folder)) {
      if (name === '.' || name === '..') continue;
      const entry = `${folder}/${name}`;
      const stat = Module.FS.stat(entry);
      if (Module.FS.isDir(stat.mode)) walk(entry);
      else files += stat.size;
    }
  };
  walk('/tmp');
  walk('/home');
  return {heap: Module.HEAP8.length, files, drops: Module.FS.readdir('/tmp').filter((n) => n.startsWith('dropped')).length};
});

// The facets of a binary STL, and whether its size is exactly theirs.
function stlFacets(data) {
  const count = data.length >= 84 ? data.readUInt32LE(80) : -1;
  return {count, whole: data.length === 84 + 50 * count};
}
const stemOf = (name) => name.replace(/\.[a-z]+$/, '');

// The modeler's three clicks of the desktop test, then the pointer where
// the curve's last entry follows it.
async function clickCurve(page) {
  const box = await canvasBox(page);
  for (const [x, y] of [[200, 400], [400, 150], [600, 400]]) {
    await page.mouse.move(box.x + x, box.y + y);
    await waitFrames(page, 1);
    await page.mouse.down();
    await waitFrames(page, 2);
    await page.mouse.up();
  }
  await page.mouse.move(box.x + 700, box.y + 300);
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

try {
  // ---- windowed: the states, then Esc --------------------------------------
  const {page, dialogMs} = await openPage();
  const dialog = await page.evaluate(() => ({
    caption: document.getElementById('box-caption').textContent,
    text: document.getElementById('box-text').textContent,
    buttons: [...document.querySelectorAll('#box-buttons button')].map((b) => b.textContent),
  }));
  check(dialog.caption === 'Start FullScreen?' && dialog.text === 'Would You Like To Run In Fullscreen Mode?' &&
        dialog.buttons.join() === 'Yes,No', `start dialog: ${JSON.stringify(dialog)}`);
  // The pointer waits where the desktop test's does, over the middle of
  // the window, and the dialog is answered by its Escape default (No):
  // the mouse does not move, so the viewer's look starts still.
  const screen = await page.$eval('#screen', (e) => {
    const r = e.getBoundingClientRect();
    return {x: r.left, y: r.top};
  });
  await page.mouse.move(screen.x + 400, screen.y + 300);
  const answered = Date.now();
  await page.keyboard.press('Escape');
  await page.waitForFunction(() => window.spindoraFrames >= 1, {timeout: 60000, polling: 5});
  const firstFrameMs = Date.now() - answered;
  const box = await canvasBox(page);
  check(box.width === 800 && box.height === 600 && !(await page.evaluate(() => document.fullscreenElement)),
        `No: the canvas at ${box.width} x ${box.height}, not full screen`);

  // Letters go by the letter printed on them: AZERTY's A (on the US Q's
  // place) stops the animation as A does, and its Q (on the US A's place)
  // does not start it again.
  // (Below the top text row, whose frame rate changes as it likes.)
  const stillFor = async (n) => {
    const first = PNG.sync.read(Buffer.from(await canvasShot(page)));
    await waitFrames(page, n);
    return differingFraction(PNG.sync.read(Buffer.from(await canvasShot(page))),
                             {width: first.width, height: first.height, rgb: rgbOf(first)}) === 0;
  };
  check(!(await stillFor(10)), 'the gallery turns before A');
  await pressAs(page, 'a', 'KeyQ');
  check(await stillFor(10), 'AZERTY\'s A (key "a" on the place KeyQ) stops the animation');
  await pressAs(page, 'q', 'KeyA');
  check(await stillFor(10), 'AZERTY\'s Q (key "q" on the place KeyA) is not A');
  await compareState(page, 'gallery');
  await press(page, 'Digit3');
  await compareState(page, 'digit');

  // Pacing: one frame drawn for each of the browser's animation frames, so
  // that every frame drawn reaches the screen and no animation frame goes
  // without one.
  const pace = await page.evaluate(() => ({frames: window.spindoraFrames, ticks: window.spindoraAnimationFrames}));
  await page.waitForFunction((t) => window.spindoraAnimationFrames >= t, {timeout: 60000, polling: 20}, pace.ticks + 180);
  const paced = await page.evaluate((p) => ({frames: window.spindoraFrames - p.frames,
                                             ticks: window.spindoraAnimationFrames - p.ticks}), pace);
  check(paced.frames >= 0.9 * paced.ticks && paced.frames <= paced.ticks + 2,
        `one frame per animation frame: ${paced.frames} frames in ${paced.ticks} animation frames`);

  // Ctrl+L is the browser's (its address bar): not kept from it, and not
  // the program's L (the lighting stays off); the plain L is the program's.
  await page.keyboard.down('Control');
  await press(page, 'KeyL');
  await page.keyboard.up('Control');
  await compareState(page, 'digit', 'ctrl-l');
  const ctrlL = await page.evaluate(() => window.spindoraKeys.filter((k) => k.code === 'KeyL').pop());
  check(ctrlL && ctrlL.ctrl && !ctrlL.prevented, `Ctrl+L goes on to the browser: ${JSON.stringify(ctrlL)}`);

  await press(page, 'KeyL');
  await compareState(page, 'lit');
  const plainL = await page.evaluate(() => window.spindoraKeys.filter((k) => k.code === 'KeyL').pop());
  check(plainL && !plainL.ctrl && plainL.prevented, `L is the program's: ${JSON.stringify(plainL)}`);
  await press(page, 'KeyT');
  await compareState(page, 'untextured');
  await press(page, 'KeyT');
  await press(page, 'KeyL');
  await press(page, 'KeyP');
  await compareState(page, 'wireframe');
  await press(page, 'KeyP');
  await press(page, 'KeyL');
  await press(page, 'KeyT');
  await press(page, 'KeyV');
  await compareState(page, 'faceted');
  await press(page, 'KeyV');
  await press(page, 'KeyT');
  await press(page, 'KeyL');
  await press(page, 'Digit0');
  await page.keyboard.down('KeyH');
  await compareState(page, 'help');
  await page.keyboard.up('KeyH');

  // Mouse look: the same 8 moves of (40, 10) as on the desktop.
  await page.waitForFunction(() => document.pointerLockElement !== null, {timeout: 30000, polling: 20})
    .catch(() => {});
  check(await page.evaluate(() => document.pointerLockElement && document.pointerLockElement.id === 'canvas'),
        'the viewer holds the pointer (pointer lock on the canvas)');
  let mouseX = box.x + 400;
  let mouseY = box.y + 300;
  const beforeLook = PNG.sync.read(Buffer.from(await canvasShot(page)));
  for (let step = 0; step < 8; step++) {
    mouseX += 40;
    mouseY += 10;
    await page.mouse.move(mouseX, mouseY);
    await waitFrames(page, 1);
  }
  if (firefox) {
    // Firefox measures a locked pointer's synthesized moves from a rest
    // point of its own, so the turn is not the desktop's: it only turns.
    skip('the look\'s picture against the desktop\'s');
    await waitFrames(page, 3);
    const turned = differingFraction(PNG.sync.read(Buffer.from(await canvasShot(page))),
                                     {width: 800, height: 600, rgb: rgbOf(beforeLook)});
    check(turned > 0.05, `the mouse turns the view (${(turned * 100).toFixed(1)} % changed)`);
  } else {
    await compareState(page, 'look');
  }
  await press(page, 'KeyR');
  await compareState(page, 'reset');

  await press(page, 'KeyM');
  await waitFrames(page, 3);
  check(!(await page.evaluate(() => document.pointerLockElement)), 'the modeler lets the pointer go');
  await clickCurve(page);
  await compareState(page, 'modeler');
  // The middle button drags the second point down, Backspace takes back
  // the last point: the desktop's moves, and the desktop's pictures.
  await page.mouse.move(box.x + 400, box.y + 150);
  await waitFrames(page, 1);
  await page.mouse.down({button: 'middle'});
  await waitFrames(page, 2);
  for (let step = 1; step <= 4; step++) {
    await page.mouse.move(box.x + 400, box.y + 150 + 25 * step);
    await waitFrames(page, 1);
  }
  await waitFrames(page, 1);
  await page.mouse.up({button: 'middle'});
  await page.mouse.move(box.x + 700, box.y + 300);
  await compareState(page, 'dragged');
  await press(page, 'Backspace');
  await compareState(page, 'taken-back');
  const backspace = await page.evaluate(() => window.spindoraKeys.filter((k) => k.code === 'Backspace').pop());
  check(referencesDiffer('modeler', 'dragged') > 0.001 && referencesDiffer('dragged', 'taken-back') > 0.001 &&
        backspace && backspace.prevented, 'the middle drag and Backspace change the modeler\'s picture');
  await page.mouse.down({button: 'right'});
  await waitFrames(page, 2);
  await page.mouse.up({button: 'right'});
  await press(page, 'Digit9');
  await compareState(page, 'surface9');
  await press(page, 'Digit0');

  // ---- frame time, the page and the desktop program in turn ----------------
  const webTimes = [];
  const nativeTimes = [];
  for (let round = 0; round < rounds; round++) {
    const before = await frames(page);
    await waitFrames(page, roundFrames + 1);
    const times = await page.evaluate((n) => window.spindoraFrameTimes.slice(-n), roundFrames + 1);
    webTimes.push(median(times.slice(1).map((t, i) => t - times[i])));
    native.stdin.write(`frames ${roundFrames}\n`);
    nativeTimes.push(Number((await nativeLine('frame_ms')).split(' ')[1]));
    if ((await frames(page)) <= before) break;
  }

  // Another tab in front: the page is hidden and has lost the focus, which
  // releases every key (Down, held since before, flies back no more) and the
  // pointer; back in front, the picture stands still until a click on it
  // takes the pointer again.
  await page.keyboard.down('ArrowDown');
  await waitFrames(page, 3);
  const other = await browser.newPage();
  await other.bringToFront();
  await page.waitForFunction(() => document.hidden && !document.hasFocus(), {timeout: 30000, polling: 20});
  check(!(await page.evaluate(() => document.pointerLockElement)), 'another tab in front: the pointer is let go');
  await page.bringToFront();
  await other.close();
  await page.waitForFunction(() => !document.hidden, {timeout: 30000, polling: 20});
  await waitFrames(page, 3);
  const still = [];
  for (const n of [0, 10]) {
    await waitFrames(page, n);
    const b = await canvasBox(page);
    still.push(PNG.sync.read(Buffer.from(await page.screenshot({clip: {x: b.x, y: b.y, width: 800, height: 600},
                                                                 type: 'png'}))));
  }
  const moved = differingFraction(still[1], {width: 800, height: 600, rgb: rgbOf(still[0])});
  check(moved <= 0.001, `back in front with Down still held: the camera stands (${(moved * 100).toFixed(3)} % changed)`);
  await page.keyboard.up('ArrowDown');
  await page.mouse.click(box.x + 400, box.y + 300);
  await page.waitForFunction(() => document.pointerLockElement !== null, {timeout: 30000, polling: 20})
    .catch(() => {});
  check(await page.evaluate(() => document.pointerLockElement !== null), 'a click on the picture takes the pointer again');

  // Esc: the browser takes the first to end the pointer lock, and the
  // program runs on; the second ends it, and the page says so.
  check(await page.evaluate(() => document.pointerLockElement !== null), 'the viewer holds the pointer before Esc');
  await page.keyboard.press('Escape');
  await page.waitForFunction(() => !document.pointerLockElement || document.body.dataset.state === 'ended',
                             {timeout: 30000, polling: 20});
  await waitFrames(page, 2);
  const firstEsc = await page.evaluate(() => ({state: document.body.dataset.state, lock: !!document.pointerLockElement}));
  check(firstEsc.state === 'running' && !firstEsc.lock,
        `the first Esc ends the pointer lock only: ${JSON.stringify(firstEsc)}`);
  // A click takes the pointer back, and only that: it does not fly.
  await waitFrames(page, 3);
  const beforeClick = PNG.sync.read(Buffer.from(await canvasShot(page)));
  await page.mouse.click(box.x + 400, box.y + 300);
  await page.waitForFunction(() => document.pointerLockElement !== null, {timeout: 30000, polling: 20})
    .catch(() => {});
  await waitFrames(page, 3);
  const flown = differingFraction(PNG.sync.read(Buffer.from(await canvasShot(page))),
                                  {width: 800, height: 600, rgb: rgbOf(beforeClick)});
  check(await page.evaluate(() => document.pointerLockElement !== null) && flown <= 0.001,
        `after Esc a click takes the pointer back without flying (${(flown * 100).toFixed(3)} % changed)`);
  await page.keyboard.press('Escape');
  await page.waitForFunction(() => !document.pointerLockElement, {timeout: 30000, polling: 20});
  await waitFrames(page, 2);
  await page.keyboard.press('Escape');
  await page.waitForFunction(() => document.body.dataset.state === 'ended', {timeout: 30000, polling: 20})
    .catch(() => {});
  const ended = await page.evaluate(() => ({state: document.body.dataset.state,
                                            text: document.getElementById('status').textContent,
                                            canvas: !!document.getElementById('canvas')}));
  check(ended.state === 'ended' && /has ended \(exit code 0\)/.test(ended.text) && !ended.canvas,
        `the second Esc ends the program: ${ended.text}`);

  // ---- files: downloads and drops, on a fresh page --------------------------
  const files = (await openPage()).page;
  // The program's status lines, which it also writes to standard error (the
  // console): they name what the user sees, never a path in the page's
  // memory.
  const statusLines = [];
  files.on('console', (message) => {
    const text = message.text();
    if (text.startsWith('spindora: ')) statusLines.push(text.slice('spindora: '.length));
  });
  // A line that begins with the text (or matches the expression), among
  // those from the given one on.
  const statusSays = async (line, from = 0) => {
    const says = (l) => (line instanceof RegExp ? line.test(l) : l.startsWith(line));
    for (let tries = 0; tries < 600 && !statusLines.slice(from).some(says); tries++) {
      await new Promise((resolve) => setTimeout(resolve, 50));
    }
    check(statusLines.slice(from).some(says), `the status line says "${line}...": ${JSON.stringify(statusLines.slice(-3))}`);
  };
  await files.keyboard.press('Escape');
  await files.waitForFunction(() => window.spindoraFrames >= 1, {timeout: 60000, polling: 5});
  await press(files, 'KeyA');
  passDownloads();
  // E in the gallery: one download, a zip of all nine surfaces' four files
  // under the names the desktop gives them.
  await press(files, 'KeyE');
  const [galleryZip] = await newDownloads(1);
  const galleryFiles = Object.keys(unzipSync(downloaded(galleryZip))).sort();
  const galleryStems = new Set(galleryFiles.map(stemOf));
  check(/^spindora-\d{8}-\d{6}(-\d+)?\.zip$/.test(galleryZip) && galleryFiles.length === 36 &&
        galleryStems.size === 9 && [...galleryStems].every((g) => /^[A-Za-z-]+-\d{8}-\d{6}(-\d+)?$/.test(g) &&
          ['.mtl', '.obj', '.png', '.stl'].every((e) => galleryFiles.includes(g + e))),
        `E in the gallery downloads one zip, ${galleryZip}, of 4 files for each of ${galleryStems.size} surfaces ` +
        `(${galleryFiles.length} files)`);
  await statusSays(`wrote the nine surfaces as STL and OBJ in ${galleryZip} (`);
  await press(files, 'Digit3');
  // E: the shown surface's four files come as one zip of one stem; the STL
  // is the desktop program's export of the same surface, the OBJ names its
  // material file, the material its picture, and the picture is the
  // desktop's texture.
  await press(files, 'KeyE');
  const [surfaceZip] = await newDownloads(1);
  const zipped = unzipSync(downloaded(surfaceZip));
  const exported = Object.keys(zipped).sort();
  const stem = stemOf(surfaceZip);
  check(/^[a-z-]+-\d{8}-\d{6}(-\d+)?$/.test(stem) && exported.join() === ['.mtl', '.obj', '.png', '.stl'].map((e) => stem + e).join(),
        `E downloads one zip, ${surfaceZip}, of the four files: ${exported.join(', ')}`);
  await statusSays(`wrote ${stem}.stl and .obj in ${surfaceZip} (`);
  const fromZip = (name) => Buffer.from(zipped[name]);
  const desktopExport = path.join(workDir, 'desktop-export');
  fs.mkdirSync(desktopExport, {recursive: true});
  for (const format of ['stl', 'obj']) {
    const run = spawnSync(desktopProgram, ['--export', path.join(desktopExport, `surface.${format}`), '--surface', '3'],
                          {cwd: path.resolve(path.dirname(new URL(import.meta.url).pathname), '../..'),
                           encoding: 'utf8'});
    if (run.status !== 0) throw new Error(`the desktop export failed: ${run.stderr}`);
  }
  const webStl = stlFacets(fromZip(`${stem}.stl`));
  const desktopStlBytes = fs.readFileSync(path.join(desktopExport, 'surface.stl'));
  const desktopStl = stlFacets(desktopStlBytes);
  check(webStl.whole && webStl.count > 0 && fromZip(`${stem}.stl`).equals(desktopStlBytes),
        `E's STL: ${webStl.count} facets, the bytes of the desktop's export (${desktopStl.count} facets)`);
  const obj = fromZip(`${stem}.obj`).toString();
  const mtl = fromZip(`${stem}.mtl`).toString();
  check(obj.includes(`mtllib ${stem}.mtl`) && mtl.includes(`${stem}.png`) &&
        obj.split('\nf ').length === fs.readFileSync(path.join(desktopExport, 'surface.obj'), 'utf8').split('\nf ').length,
        'E\'s OBJ names its material and has the desktop\'s faces; the material names the picture');
  const texture = PNG.sync.read(fromZip(`${stem}.png`));
  const desktopTexture = PNG.sync.read(fs.readFileSync(path.join(desktopExport, 'surface.png')));
  check(texture.width === desktopTexture.width && texture.height === desktopTexture.height &&
        texture.data.equals(desktopTexture.data), `E's picture: ${texture.width} x ${texture.height}, the desktop's texture`);

  // F12: the frame as a PNG, the picture the canvas shows (but for the
  // frame-rate row and the bottom line, which reports the file).
  await waitFrames(files, 3);
  const shown = PNG.sync.read(Buffer.from(await canvasShot(files)));
  await press(files, 'F12');
  const [picture] = await newDownloads(1);
  const frame = PNG.sync.read(downloaded(picture));
  const frameDiff = frame.width === 800 && frame.height === 600
    ? differingFraction(frame, {width: 800, height: 600, rgb: rgbOf(shown)}, bottomLineRows) : 1;
  check(/^[a-z-]+-\d{8}-\d{6}(-\d+)?\.png$/.test(picture), `F12 downloads ${picture}`);
  await statusSays(`saved ${picture} (downloaded)`);
  check(frameDiff <= allowedFraction, `F12's picture is the canvas: ${frame.width} x ${frame.height}, ` +
        `${(frameDiff * 100).toFixed(3)} % of pixels differ`);

  // The modeler's curve, then surface 9 as finishing leaves it.
  await press(files, 'KeyM');
  await waitFrames(files, 3);
  await clickCurve(files);
  await waitFrames(files, 2);
  // S, and finishing, which keeps a copy: each a download of the curve with
  // the clicked points (y upwards) and the entry at the pointer.
  const clickedCurve = 'spindora-curve 1\nbezier\n200 199\n400 449\n600 199\n700 299\n';
  const curveLines = (text) => text.split('\n').filter((line) => line && !line.startsWith('#')).join('\n') + '\n';
  await press(files, 'KeyS');
  const [savedCurve] = await newDownloads(1);
  check(/^curve-\d{8}-\d{6}(-\d+)?\.spdcurve$/.test(savedCurve) &&
        curveLines(downloaded(savedCurve).toString()) === clickedCurve,
        `S downloads ${savedCurve} with the clicked points: ${JSON.stringify(downloaded(savedCurve).toString())}`);
  await statusSays(`Curve saved as ${savedCurve} (downloaded)`);
  await files.mouse.down({button: 'right'});
  await waitFrames(files, 2);
  await files.mouse.up({button: 'right'});
  const [keptCurve] = await newDownloads(1);
  check(keptCurve !== savedCurve && curveLines(downloaded(keptCurve).toString()) === clickedCurve,
        `finishing downloads its copy ${keptCurve}`);
  await press(files, 'Digit9');
  await waitFrames(files, 3);
  const finishedShot = await canvasShot(files);
  fs.writeFileSync(path.join(workDir, 'finished.png'), finishedShot);
  const finished = rgbOf(PNG.sync.read(Buffer.from(finishedShot)));
  const differenceFromFinished = async (name) => {
    await waitFrames(files, 3);
    const shot = await canvasShot(files);
    fs.writeFileSync(path.join(workDir, `${name}.png`), shot);
    return differingFraction(PNG.sync.read(Buffer.from(shot)), {width: 800, height: 600, rgb: finished}, bottomLineRows);
  };

  // Drops: a bad file shows the program's dialog and changes nothing; a
  // good one becomes surface 9; the file S saved brings back its surface.
  const dropFile = (name, text) => files.evaluate((n, t) => {
    const dropped = new DataTransfer();
    dropped.items.add(new File([t], n));
    const canvas = document.getElementById('canvas');
    const over = new DragEvent('dragover', {dataTransfer: dropped, bubbles: true, cancelable: true});
    canvas.dispatchEvent(over);
    const drop = new DragEvent('drop', {dataTransfer: dropped, bubbles: true, cancelable: true});
    canvas.dispatchEvent(drop);
    return over.defaultPrevented && drop.defaultPrevented;
  }, name, text);
  const otherText = 'spindora-curve 1\nbezier\n100 100\n300 500\n500 300\n700 100\n';
  check(await dropFile('bad.spdcurve', 'spindora-curve 1\nbezier\n10 ten\n'), 'the page takes a dropped file');
  await files.waitForFunction(() => document.querySelector('dialog[open]'), {timeout: 60000, polling: 10});
  const badBox = await files.evaluate(() => ({
    caption: document.getElementById('box-caption').textContent,
    text: document.getElementById('box-text').textContent,
    buttons: [...document.querySelectorAll('#box-buttons button')].map((b) => b.textContent).join(),
  }));
  check(badBox.caption === 'Curve file' &&
        /^Cannot open the curve file\.\nbad\.spdcurve:3: .*\nSurface 9 keeps its curve\.$/.test(badBox.text) &&
        badBox.buttons === 'OK', `a bad curve file dropped: ${JSON.stringify(badBox)}`);
  await answerDialog(files, 'OK');
  const afterBad = await differenceFromFinished('dropped-bad');
  check(afterBad <= 0.001, `after the bad file surface 9 is as it was (${(afterBad * 100).toFixed(3)} % changed)`);
  await dropFile('other.spdcurve', otherText);
  let otherCurve = 0;
  for (let tries = 0; tries < 100 && otherCurve <= 0.01; tries++) otherCurve = await differenceFromFinished('dropped-other');
  check(otherCurve > 0.01, `another curve dropped becomes surface 9 (${(otherCurve * 100).toFixed(1)} % changed)`);
  await statusSays(/^Opened other\.spdcurve$/);
  await dropFile(savedCurve, downloaded(savedCurve).toString());
  let back = 1;
  for (let tries = 0; tries < 100 && back > 0.001; tries++) back = await differenceFromFinished('dropped-saved');
  check(back <= 0.001, `the saved curve dropped: surface 9 as finished (${(back * 100).toFixed(3)} % differ)`);
  // O opens the newest curve of the page's output folder: finishing's copy.
  await dropFile('other-again.spdcurve', otherText);
  let otherAgain = 0;
  for (let tries = 0; tries < 100 && otherAgain <= 0.01; tries++) otherAgain = await differenceFromFinished('dropped-other');
  const beforeO = statusLines.length;
  await press(files, 'KeyO');
  let opened = 1;
  for (let tries = 0; tries < 100 && opened > 0.001; tries++) opened = await differenceFromFinished('opened');
  check(otherAgain > 0.01 && opened <= 0.001, `O opens the curve finished on the page (${(opened * 100).toFixed(3)} % differ)`);
  // (S's file and finishing's hold the same curve; one saved in the same
  // second as the other may come first.)
  await statusSays(new RegExp(`^Opened (${savedCurve}|${keptCurve})$`.replace(/\./g, '\\.')), beforeO);
  const pagePaths = statusLines.filter((l) => /\/home\/web_user|\/tmp\//.test(l));
  check(statusLines.length >= 6 && pagePaths.length === 0,
        `no status line names a path in the page's memory: ${JSON.stringify(pagePaths)}`);
  // The page's button opens a curve file as a drop does.
  const otherFile = path.join(workDir, 'other.spdcurve');
  fs.writeFileSync(otherFile, otherText);
  // (The look holds the pointer: the first Esc lets it go, as a user would.)
  if (await files.evaluate(() => document.pointerLockElement !== null)) {
    await files.keyboard.press('Escape');
    await files.waitForFunction(() => document.pointerLockElement === null, {timeout: 30000, polling: 20});
  }
  if (firefox) {
    // (puppeteer's file chooser is Chromium's; the input the button opens
    // is given the file instead.)
    await (await files.$('#file-input')).uploadFile(otherFile);
  } else {
    const [chooser] = await Promise.all([files.waitForFileChooser({timeout: 30000}), files.click('#open-file')]);
    await chooser.accept([otherFile]);
  }
  let chosen = 0;
  for (let tries = 0; tries < 100 && chosen <= 0.01; tries++) chosen = await differenceFromFinished('chosen-other');
  check(chosen > 0.01, `the "Open curve file…" button opens a curve as surface 9 (${(chosen * 100).toFixed(1)} % changed)`);
  const openErrors = (await files.evaluate(() => window.spindoraLog.join('\n'))).split('cannot open the curve file').length - 1;
  check(openErrors === 1, `only the bad file was refused (${openErrors} refusals on stderr)`);

  // A 100 MiB file dropped: refused by its size, and the page holds no more
  // than before (the files taken so far are gone from its memory too).
  await waitFrames(files, 3);
  const memoryBefore = await pageMemory(files);
  await files.evaluate(() => {
    const dropped = new DataTransfer();
    dropped.items.add(new File([new Uint8Array(100 * 1024 * 1024)], 'huge.spdcurve'));
    document.getElementById('canvas').dispatchEvent(new DragEvent('drop', {dataTransfer: dropped, bubbles: true,
                                                                          cancelable: true}));
  });
  await files.waitForFunction(() => document.querySelector('dialog[open]'), {timeout: 60000, polling: 10});
  const hugeBox = await files.evaluate(() => document.getElementById('box-text').textContent);
  await answerDialog(files, 'OK');
  await waitFrames(files, 3);
  const memoryAfter = await pageMemory(files);
  check(/huge\.spdcurve: larger than 1048576 bytes/.test(hugeBox) && memoryBefore.drops === 0 &&
        memoryAfter.drops === 0 && memoryAfter.files === memoryBefore.files && memoryAfter.heap === memoryBefore.heap,
        `a 100 MiB drop is refused and leaves the page's memory as it was: ${JSON.stringify(memoryBefore)} then ` +
        `${JSON.stringify(memoryAfter)}; ${JSON.stringify(hugeBox)}`);
  await files.close();

  // ---- Yes: the browser's full screen --------------------------------------
  const second = await openPage();
  await answerDialog(second.page, 'Yes');  // a click: the dialog's buttons work too
  await second.page.waitForFunction(() => window.spindoraFrames >= 1 || document.querySelector('dialog[open]'),
                                    {timeout: 60000, polling: 10});
  const full = await second.page.evaluate(() => ({
    element: document.fullscreenElement && document.fullscreenElement.id,
    dialog: document.querySelector('dialog[open]') && document.getElementById('box-text').textContent,
    width: document.getElementById('canvas') && document.getElementById('canvas').width,
  }));
  check(full.element === 'screen' && !full.dialog && full.width === 800,
        `Yes: full screen of ${full.element}, an 800-pixel-wide picture (${JSON.stringify(full)})`);

  // F1 (a key: a user's action) switches between the page and the
  // browser's full screen; Esc in full screen leaves it, and the next Esc
  // ends the program.
  await waitFrames(second.page, 2);
  await press(second.page, 'F1');
  await second.page.waitForFunction(() => document.fullscreenElement === null, {timeout: 30000, polling: 10})
    .catch(() => {});
  await waitFrames(second.page, 3);
  const inPage = await canvasBox(second.page);
  check(!(await second.page.evaluate(() => document.fullscreenElement)) && inPage.width === 800 &&
        inPage.height === 600, 'F1: back in the page at 800 x 600');
  await press(second.page, 'F1');
  await second.page.waitForFunction(() => document.fullscreenElement !== null, {timeout: 30000, polling: 10})
    .catch(() => {});
  check(await second.page.evaluate(() => document.fullscreenElement !== null), 'F1 again: full screen');
  await second.page.keyboard.press('Escape');
  await second.page.waitForFunction(() => document.fullscreenElement === null, {timeout: 30000, polling: 10})
    .catch(() => {});
  await waitFrames(second.page, 2);
  check((await second.page.evaluate(() => document.body.dataset.state)) === 'running',
        'Esc in full screen leaves it; the program runs on');
  await second.page.keyboard.press('Escape');
  await second.page.waitForFunction(() => document.body.dataset.state === 'ended', {timeout: 30000, polling: 20})
    .catch(() => {});
  check((await second.page.evaluate(() => document.body.dataset.state)) === 'ended', 'the next Esc ends it');

  await second.page.close();

  // ---- Yes where the host forbids full screen --------------------------------
  // Served with a permissions policy without full screen (as a page embedded
  // elsewhere may be), the browser refuses it and the program's messages
  // follow as dialogs.
  const refused = await openPage('?fullscreen=refused');
  const loadingGone = await refused.page.evaluate(() => document.getElementById('status').textContent);
  check(!/Loading/.test(loadingGone), `the start question shows: the status says "${loadingGone}"`);
  // A curve dropped while the question shows opens once the program runs.
  const dropOn = (page, name, text) => page.evaluate((n, t) => {
    const dropped = new DataTransfer();
    dropped.items.add(new File([t], n));
    document.body.dispatchEvent(new DragEvent('drop', {dataTransfer: dropped, bubbles: true, cancelable: true}));
  }, name, text);
  await dropOn(refused.page, 'early.spdcurve', otherText);
  if (firefox) {
    // Firefox does not read the Permissions-Policy header.
    skip('a host that forbids full screen');
    await answerDialog(refused.page, 'No');
  } else {
    await answerDialog(refused.page, 'Yes');
    const failedMode = await dialogWith(refused.page, 'The display driver failed the specified graphics mode.');
    check(failedMode.caption === 'Chyba pri inicializacii grafickeho rezimu' && failedMode.buttons === 'OK',
          `refused full screen: ${JSON.stringify(failedMode)}`);
    await answerDialog(refused.page, 'OK');
    const goOn = await dialogWith(refused.page, 'Chyba pri inicializacii grafickeho rezimu. Chcete pokracovat v okne?');
    check(goOn.caption === 'Chyba' && goOn.buttons === 'Yes,No', `then the question: ${JSON.stringify(goOn)}`);
    await answerDialog(refused.page, 'Yes');
  }
  await refused.page.waitForFunction(() => window.spindoraFrames >= 1, {timeout: 60000, polling: 10});
  if (!firefox) {
    const log = await refused.page.evaluate(() => window.spindoraLog.join('\n'));
    check(/spindora: changing the display mode failed: the browser refused full screen/.test(log) &&
          !(await refused.page.evaluate(() => document.fullscreenElement)),
          'Yes to the question: the program runs in the page, the reason on stderr');
  }
  // Surface 9 shows the early curve: a third curve changes the picture, the
  // early one dropped again brings it back.
  await press(refused.page, 'KeyA');
  await press(refused.page, 'Digit9');
  const shotOf = async (page) => {
    await waitFrames(page, 3);
    return PNG.sync.read(Buffer.from(await canvasShot(page)));
  };
  const early = await shotOf(refused.page);
  const differenceFrom = (shot, reference) =>
    differingFraction(shot, {width: 800, height: 600, rgb: rgbOf(reference)}, bottomLineRows);
  await dropOn(refused.page, 'third.spdcurve', 'spindora-curve 1\nbezier\n100 300\n400 100\n700 300\n');
  let third = 0;
  for (let tries = 0; tries < 100 && third <= 0.01; tries++) third = differenceFrom(await shotOf(refused.page), early);
  await dropOn(refused.page, 'early-again.spdcurve', otherText);
  let again = 1;
  for (let tries = 0; tries < 100 && again > 0.001; tries++) again = differenceFrom(await shotOf(refused.page), early);
  check(third > 0.01 && again <= 0.001, `a curve dropped on the start question opens once the program runs ` +
        `(another curve changes ${(third * 100).toFixed(1)} %, the same again leaves ${(again * 100).toFixed(3)} %)`);
  await refused.page.close();

  // ---- any screen -------------------------------------------------------------
  // The picture lies whole inside the viewport, and so does the start
  // question's every button.
  const inside = (r, v) => r.x >= 0 && r.y >= 0 && r.x + r.width <= v.width + 0.5 && r.y + r.height <= v.height + 0.5;
  for (const viewport of [{width: 640, height: 480},
                          firefox ? {width: 390, height: 844, deviceScaleFactor: 3}
                            : {width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true}]) {
    const small = (await openPage('', viewport)).page;
    const buttons = await small.$$eval('#box-buttons button', (list) => list.map((b) => {
      const r = b.getBoundingClientRect();
      return {x: r.left, y: r.top, width: r.width, height: r.height};
    }));
    await answerDialog(small, 'No');
    await small.waitForFunction(() => window.spindoraFrames >= 1, {timeout: 60000, polling: 10});
    const shown = await canvasBox(small);
    check(buttons.length === 2 && buttons.every((b) => inside(b, viewport)) && inside(shown, viewport) &&
          Math.abs(shown.width * 3 - shown.height * 4) < 2 && shown.width > viewport.width / 2,
          `${viewport.width} x ${viewport.height}: the dialog's buttons and the ${shown.width.toFixed(0)} x ` +
          `${shown.height.toFixed(0)} picture at (${shown.x.toFixed(0)}, ${shown.y.toFixed(0)}) lie inside the viewport`);
    if (viewport.hasTouch) {
      // Touch: the key buttons (A stops the animation, 3 shows the sphere),
      // a finger dragged turns the view, a tap in the modeler is a point.
      const shotNow = async () => {
        await waitFrames(small, 3);
        const b = await canvasBox(small);
        return PNG.sync.read(Buffer.from(await small.screenshot({
          clip: {x: b.x, y: b.y, width: b.width, height: b.height}, type: 'png'})));
      };
      // (Below the top text row, where the modeler shows the pointer's place.)
      const changed = (a, b) => {
        let n = 0;
        for (let i = Math.ceil(a.height * 20 / 600) * a.width * 4; i < a.data.length; i += 4) {
          if (Math.abs(a.data[i] - b.data[i]) + Math.abs(a.data[i + 1] - b.data[i + 1]) > tolerance) n++;
        }
        return n / (a.width * a.height);
      };
      const tapKey = async (label) => {
        await small.tap(`#touch-keys button[data-vk="${label}"]`);
        await waitFrames(small, 2);
      };
      await tapKey(65);  // A
      const gallery = await shotNow();
      await tapKey(51);  // 3
      const sphere = await shotNow();
      const cx = shown.x + shown.width / 2;
      const cy = shown.y + shown.height / 2;
      await small.touchscreen.touchStart(cx, cy);
      for (let step = 1; step <= 6; step++) {
        await small.touchscreen.touchMove(cx + 10 * step, cy);
        await waitFrames(small, 1);
      }
      await small.touchscreen.touchEnd();
      const turned = await shotNow();
      await tapKey(77);  // M
      const modeler = await shotNow();
      // Two taps: two points, and the thin curve between them (the rest of
      // the modeler's picture is black).
      await small.touchscreen.tap(shown.x + shown.width * 0.3, shown.y + shown.height * 0.7);
      await waitFrames(small, 2);
      await small.touchscreen.tap(shown.x + shown.width * 0.7, shown.y + shown.height * 0.4);
      const tapped = await shotNow();
      const figures = [changed(gallery, sphere), changed(sphere, turned), changed(modeler, tapped)];
      check(figures[0] > 0.02 && figures[1] > 0.02 && figures[2] > 0.0001,
            `touch: the 3 button ${(figures[0] * 100).toFixed(1)} %, a drag ${(figures[1] * 100).toFixed(1)} %, ` +
            `two taps in the modeler ${(figures[2] * 100).toFixed(2)} % of the picture changed`);
    }
    await small.close();
  }
  if (firefox) skip('touch (puppeteer emulates a touch screen in chromium only)');
  // devicePixelRatio 2: each of the picture's pixels is 2 x 2 device pixels
  // of one colour (sharp text), and the picture is the desktop's.
  const dense = (await openPage('', {width: 1000, height: 740, deviceScaleFactor: 2})).page;
  await dense.keyboard.press('Escape');
  await dense.waitForFunction(() => window.spindoraFrames >= 1, {timeout: 60000, polling: 10});
  await press(dense, 'KeyA');
  await press(dense, 'Digit3');
  await waitFrames(dense, 3);
  const denseBox = await canvasBox(dense);
  const denseShot = PNG.sync.read(Buffer.from(await dense.screenshot({
    clip: {x: denseBox.x, y: denseBox.y, width: 800, height: 600}, type: 'png'})));
  let blurred = 0;
  const halved = {width: 800, height: 600, data: Buffer.alloc(800 * 600 * 4)};
  for (let y = 0; y < 600 && denseShot.width === 1600; y++) {
    for (let x = 0; x < 800; x++) {
      const at = (dx, dy) => ((2 * y + dy) * denseShot.width + 2 * x + dx) * 4;
      for (let c = 0; c < 3; c++) {
        const values = [at(0, 0), at(1, 0), at(0, 1), at(1, 1)].map((i) => denseShot.data[i + c]);
        if (Math.max(...values) - Math.min(...values) > tolerance) {
          blurred++;
          break;
        }
      }
      denseShot.data.copy(halved.data, (y * 800 + x) * 4, at(0, 0), at(0, 0) + 4);
    }
  }
  const denseDiff = denseShot.width === 1600 ? differingFraction(halved, readPpm(path.join(referenceDir, 'digit.ppm'))) : 1;
  check(denseShot.width === 1600 && blurred / (800 * 600) <= 0.001 && denseDiff <= allowedFraction,
        `devicePixelRatio 2: a ${denseShot.width}-pixel-wide picture, ${(blurred / 4800).toFixed(3)} % of its pixels ` +
        `blurred, ${(denseDiff * 100).toFixed(3)} % differ from the desktop's`);
  await dense.close();

  // ---- no WebGL ---------------------------------------------------------------
  // The program's own box says the context failed, with a line of English
  // that says why; the page says the program did not start.
  const noWebgl = (await openPage('', undefined, () => {
    const original = HTMLCanvasElement.prototype.getContext;
    HTMLCanvasElement.prototype.getContext = function(type, ...rest) {
      return /webgl/.test(type) ? null : original.call(this, type, ...rest);
    };
  })).page;
  await answerDialog(noWebgl, 'No');
  const contextBox = await dialogWith(noWebgl, 'Nejde vytvorit GL Rendering Context.');
  const note = await noWebgl.evaluate(() => (document.querySelector('#box p.note') || {}).textContent || '');
  check(contextBox.caption === 'ERROR' && /no WebGL/.test(note), `no WebGL: the program's box, and "${note}"`);
  for (let boxes = 0; boxes < 5 && (await noWebgl.evaluate(() => !!document.querySelector('dialog[open]'))); boxes++) {
    await answerDialog(noWebgl, 'OK');
    await new Promise((resolve) => setTimeout(resolve, 200));
  }
  await noWebgl.waitForFunction(() => document.body.dataset.state === 'failed' && !document.querySelector('dialog[open]'),
                                {timeout: 60000, polling: 20}).catch(() => {});
  const failed = await noWebgl.evaluate(() => ({state: document.body.dataset.state,
                                                status: document.getElementById('status').textContent,
                                                screen: document.getElementById('screen').textContent}));
  check(failed.state === 'failed' && /did not start/.test(failed.status) && /WebGL/.test(failed.screen) &&
        !/running/.test(failed.status), `no WebGL: the page says ${JSON.stringify(failed)}`);
  await noWebgl.close();

  // ---- offline, and installable ---------------------------------------------
  // The first visit keeps the page's files; a reload without the network
  // starts the program from them.
  const visit = (await openPage()).page;
  await visit.waitForFunction(async () => {
    const names = await caches.keys();
    return names.length > 0 && (await (await caches.open(names[0])).keys()).length >= 8 &&
           navigator.serviceWorker.controller !== null;
  }, {timeout: 60000, polling: 100});
  if (firefox) {
    skip('the browser\'s installability check');
  } else {
    const {installabilityErrors} = await (await visit.createCDPSession()).send('Page.getInstallabilityErrors');
    check(installabilityErrors.length === 0, `the page is installable: ${JSON.stringify(installabilityErrors)}`);
  }
  offline = true;
  await visit.reload();
  await visit.waitForSelector('dialog[open]', {timeout: 60000});
  await visit.keyboard.press('Escape');
  await visit.waitForFunction(() => window.spindoraFrames >= 3, {timeout: 60000, polling: 10}).catch(() => {});
  const offlineRun = await visit.evaluate(() => ({state: document.body.dataset.state, frames: window.spindoraFrames}));
  offline = false;
  check(offlineRun.state === 'running' && offlineRun.frames >= 3,
        `without the network a reload starts the program: ${JSON.stringify(offlineRun)}`);
  await visit.close();

  const sizes = fs.readdirSync(pageDir).filter((f) => !/\.(gz|br)$/.test(f))
    .map((f) => [f, fs.statSync(path.join(pageDir, f)).size]);
  console.log(`page: ${sizes.map(([f, s]) => `${f} ${s}`).join(', ')}; ` +
              `total ${sizes.reduce((sum, [, s]) => sum + s, 0)} bytes`);
  console.log(`start: the dialog ${dialogMs} ms after loading began, the first frame ${firstFrameMs} ms after No`);
  const ratios = webTimes.map((t, i) => t / nativeTimes[i]);
  console.log(`frame time (gallery, ${rounds} rounds of ${roundFrames} frames, median per round): ` +
              `page ${webTimes.map((t) => t.toFixed(3)).join(' ')} ms; ` +
              `desktop ${nativeTimes.map((t) => t.toFixed(3)).join(' ')} ms; ` +
              `page / desktop median ${median(ratios).toFixed(2)}`);
} catch (error) {
  check(false, `the run stopped: ${error.stack || error}`);
} finally {
  native.stdin.end('quit\n');
  await browser.close();
  server.close();
  fs.rmSync(userDataDir, {recursive: true, force: true});
}
process.exit(failures.length === 0 ? 0 : 1);
