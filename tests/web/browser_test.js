// SPDX-License-Identifier: MIT
// The browser build in Debian's Chromium, driven by playwright-core: the
// title is drawn, a key starts play and so does a pad's button, Level 1's solution played through the
// page reaches Level 2, the progress it saved survives a reload, and no
// error reaches the console. Prints the figures it measures.
// The editor's page opens a level file picked through the page.
//   node browser_test.js SITE_DIR SOLUTION_FILE LEVEL_FILE [BARE_PAGE_DIR]
'use strict';
const assert = require('assert');
const fs = require('fs');
const http = require('http');
const path = require('path');
const { chromium } = require('playwright-core');

const site = path.resolve(process.argv[2]);
const solution = fs.readFileSync(process.argv[3], 'utf8');
const levelFile = path.resolve(process.argv[4]);
const bareSite = process.argv[5] ? path.resolve(process.argv[5]) : null;
const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.data': 'application/octet-stream' };

// The site as any static host serves it.
function serve() {
  const server = http.createServer((request, response) => {
    let name = path.normalize(decodeURIComponent(new URL(request.url, 'http://x').pathname)).replace(/^\/+/, '');
    let root = site;
    if (bareSite && name.startsWith('bare/')) {
      root = bareSite;
      name = name.substring(5);
    }
    const file = path.join(root, name);
    if (!file.startsWith(root) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      response.writeHead(404);
      response.end();
      return;
    }
    response.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
    fs.createReadStream(file).pipe(response);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// Whether the canvas shows a picture: many colours, not one flat fill.
async function canvasIsDrawn(page) {
  const shot = await page.locator('#canvas').screenshot();
  const distinct = new Set();
  for (let i = 0; i < shot.length; i += 97) distinct.add(shot[i]);
  return distinct.size > 40;
}

async function waitFor(page, what, test, seconds) {
  const until = Date.now() + seconds * 1000;
  while (Date.now() < until) {
    if (await test()) return;
    await page.waitForTimeout(100);
  }
  assert.fail(what + ' within ' + seconds + ' s');
}

// -2 until the runtime is up, -1 until the game has started.
const gameState = (page, name) =>
  page.evaluate((n) => (typeof Module === 'object' && Module.calledRun ? Module['_plenkwise_' + n]() : -2), name);

async function main() {
  const server = await serve();
  const base = 'http://127.0.0.1:' + server.address().port + '/';
  const barePage = bareSite ? base + 'bare/bare-page.html' : null;
  const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: ['--no-sandbox'] });
  const context = await browser.newContext({ viewport: { width: 800, height: 640 } });
  const problems = [];
  context.on('page', (page) => {
    // The game's own complaints (a missing music, a refused file) come as
    // warnings starting with its name.
    page.on('console', (m) => {
      if (m.type() === 'error' || /^plenkwise: /.test(m.text())) problems.push('console: ' + m.text());
    });
    page.on('pageerror', (e) => problems.push('page: ' + e.message));
  });
  try {
    // The title, drawn, and how long after navigation its first picture
    // came, beside a bare SDL WebGL2 page's first frame (when it is built).
    const page = await context.newPage();
    await page.goto(base + 'plenkwise.html');
    await waitFor(page, 'the title drawn', async () => (await gameState(page, 'playing')) === 0 && canvasIsDrawn(page), 30);
    const titleMs = await page.evaluate(() => Module.firstFrameAt);
    let bareMs = null;
    if (barePage) {
      const bare = await context.newPage();
      await bare.goto(barePage);
      await waitFor(bare, 'the bare page drawn', () => bare.evaluate(() => Module.firstFrameAt !== undefined), 30);
      bareMs = await bare.evaluate(() => Module.firstFrameAt);
      await bare.close();
    }

    // A key leaves the title; then the game's steps against the page's frames.
    await page.locator('#canvas').focus();
    await page.keyboard.press('d');
    await waitFor(page, 'play started by a key', async () => (await gameState(page, 'playing')) === 1, 10);
    const rates = await page.evaluate(() => new Promise((resolve) => {
      const steps0 = Module._plenkwise_frames_stepped();
      let frames = 0;
      const t0 = performance.now();
      function count() {
        frames++;
        if (performance.now() - t0 < 3000) requestAnimationFrame(count);
        else resolve({ steps: (Module._plenkwise_frames_stepped() - steps0) / 3, frames: frames / 3 });
      }
      requestAnimationFrame(count);
    }));
    // Never faster than 60 steps a second, whatever the browser's frame rate;
    // how close it stays to 60 on a busy machine is reported, not judged.
    assert.ok(rates.steps > 0 && rates.steps < 66, 'the game steps ' + rates.steps + ' times a second');
    await page.close();

    // A pad, seen through the browser's Gamepad API by SDL's joystick back
    // end as on the desktop: its first button leaves the title.
    const padPage = await context.newPage();
    await padPage.addInitScript(() => {
      const pad = { id: 'test pad', index: 0, connected: true, mapping: 'standard', timestamp: 1, axes: [0, 0, 0, 0],
                    buttons: Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 })) };
      navigator.getGamepads = () => [pad, null, null, null];
      window.setPadButton = (i, down) => {
        pad.buttons[i].pressed = down;
        pad.buttons[i].value = down ? 1 : 0;
        pad.timestamp++;
      };
      window.addEventListener('load', () => {
        const connected = new Event('gamepadconnected');
        connected.gamepad = pad;
        window.dispatchEvent(connected);
      });
    });
    await padPage.goto(base + 'plenkwise.html');
    await waitFor(padPage, 'the title with a pad', async () => (await gameState(padPage, 'playing')) === 0, 30);
    await padPage.waitForTimeout(300);
    await padPage.evaluate(() => window.setPadButton(0, true));
    await waitFor(padPage, 'play started by the pad', async () => (await gameState(padPage, 'playing')) === 1, 10);
    await padPage.close();

    // Level 1's solution, played from the first frame through the page.
    const scripted = await context.newPage();
    await scripted.goto(base + 'plenkwise.html?input=' + encodeURIComponent('1 D\n' + solution));
    await waitFor(scripted, 'Level 2 reached by the solution', async () => (await gameState(scripted, 'level')) === 1, 60);
    await scripted.waitForTimeout(1500);  // the progress written back to the browser's storage

    // The site works without the network once visited: the game's files
    // come from the service worker's cache.
    await scripted.evaluate(() => navigator.serviceWorker.ready);
    await context.setOffline(true);
    await scripted.goto(base + 'plenkwise.html');
    await waitFor(scripted, 'the title offline', async () => (await gameState(scripted, 'playing')) === 0, 30);
    await context.setOffline(false);

    // The progress survives a reload: the title offers Level 2.
    await scripted.goto(base + 'plenkwise.html');
    await waitFor(scripted, 'the title after a reload', async () => (await gameState(scripted, 'playing')) === 0, 30);
    assert.strictEqual(await gameState(scripted, 'title_level'), 1, 'the title offers the level reached');
    await scripted.close();

    // The editor opens a level picked through the page's file picker (the
    // picker its open tool starts), named then in the page's title.
    const editor = await context.newPage();
    await editor.goto(base + 'plenkwise-editor.html');
    await waitFor(editor, 'the editor started', async () => (await gameState(editor, 'playing')) >= 0, 30);
    const [picker] = await Promise.all([editor.waitForEvent('filechooser'), editor.evaluate(() => Module.pickLevelFile())]);
    await picker.setFiles(levelFile);
    const levelName = path.basename(levelFile);
    await waitFor(editor, 'the picked level opened', async () => (await editor.title()).includes(levelName), 10);

    // With unsaved changes, Esc asks in the page: not saving and not
    // quitting goes back to the editor, which goes on.
    const questions = [];
    let answer = 'dismiss';
    editor.on('dialog', (dialog) => {
      questions.push(dialog.message());
      dialog[answer]();
    });
    const canvas = editor.locator('#canvas');
    await canvas.click({ position: { x: 400, y: 300 } });  // leaves the title
    await waitFor(editor, 'the editor shown', async () => (await gameState(editor, 'playing')) === 1, 10);
    await canvas.click({ position: { x: 200, y: 200 } });  // a new mass: an unsaved change
    await waitFor(editor, 'the change marked', async () => (await editor.title()).includes('*'), 10);
    await canvas.press('Escape');
    await waitFor(editor, 'the page asking twice', async () => questions.length === 2, 10);
    assert.match(questions[0], /unsaved changes/);
    await editor.waitForTimeout(500);
    assert.strictEqual(await gameState(editor, 'playing'), 1, 'the editor goes on after the question');

    // Saving first: the level is written in place and offered as a download
    // of the whole level file, then the editor ends.
    answer = 'accept';
    const [download] = await Promise.all([editor.waitForEvent('download'), canvas.press('Escape')]);
    assert.strictEqual(download.suggestedFilename(), levelName);
    assert.strictEqual(fs.statSync(await download.path()).size, fs.statSync(levelFile).size, 'a whole level file');
    await waitFor(editor, 'the editor ended after saving', async () => (await gameState(editor, 'playing')) === -1, 10);
    await editor.close();

    assert.deepStrictEqual(problems, [], 'errors in the console');

    // A file that does not arrive is named on the page, not a blank canvas
    // (a context of its own: its console errors are expected).
    const failing = await browser.newContext();
    const broken = await failing.newPage();
    await broken.route('**/plenkwise.data', (route) => route.fulfill({ status: 404, body: '' }));
    await broken.goto(base + 'plenkwise.html');
    await waitFor(broken, 'the missing file named', async () =>
      /plenkwise\.data could not be downloaded/.test(await broken.locator('#status').textContent()) &&
      broken.locator('#message').isVisible(), 15);
    await failing.close();
    console.log('browser: title drawn ' + titleMs.toFixed(0) + ' ms after navigation' +
                (bareMs !== null ? ' (a bare SDL WebGL2 page: ' + bareMs.toFixed(0) + ' ms)' : '') + '; ' + rates.steps.toFixed(1) +
                ' game steps and ' + rates.frames.toFixed(1) + ' browser frames a second');
    console.log('browser: a pad started play; Level 1 solution reached Level 2; the site played offline; progress survived a reload; the editor opened ' +
                path.basename(levelFile) + ' picked through the page and asked in the page about unsaved changes, then saved it as a download;' +
                ' no console error or complaint of the game; a missing file is named on the page');
  } finally {
    await browser.close();
    server.close();
  }
}

main().catch((error) => {
  console.error('browser test failed: ' + (error && error.stack ? error.stack : error));
  process.exit(1);
});
