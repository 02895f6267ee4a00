// The three browser engines the browser tests run in, behind one small page
// interface:
//   chromium  Debian's chromium through playwright-core
//   firefox   Debian's firefox-esr over WebDriver BiDi through puppeteer-core
//   webkit    WebKitGTK's MiniBrowser through WebKitWebDriver (W3C WebDriver),
//             on the X display of the run or on an Xvfb of its own
//
//   const browser = await launchBrowser('firefox');
//   const page = await browser.newPage({ width: 800, height: 600 });
//   await page.goto(url);
//   const title = await page.evaluate((sel) => document.querySelector(sel).textContent, 'h1');
//   const image = await page.capture({ x: 0, y: 0, width: 100, height: 50 });  // RGBA pixels
//   await page.close();
//   await browser.close();
//
// The engine of a test run is LETTERLOOM_BROWSER (chromium when unset).
// Page methods: goto, url, evaluate (a function and one JSON argument;
// promises are awaited), waitForFunction, capture (a region of the viewport
// in CSS pixels, decoded), mouse.move/click/drag, setViewportSize, log
// (page errors and console warnings and errors so far), close. `raw` is the
// engine's own page object, for what only one engine offers.
import { chromium } from 'playwright-core';
import puppeteer from 'puppeteer-core';
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { decodePng } from './png.mjs';

export const ENGINES = ['chromium', 'firefox', 'webkit'];

export function engineUnderTest() {
  const engine = process.env.LETTERLOOM_BROWSER || 'chromium';
  if (!ENGINES.includes(engine)) throw new Error(`LETTERLOOM_BROWSER=${engine}: use one of ${ENGINES.join(', ')}`);
  return engine;
}

function firstExisting(label, candidates) {
  for (const candidate of candidates) if (candidate && fs.existsSync(candidate)) return candidate;
  throw new Error(`${label} is not installed (scripts/install-deps.sh installs it)`);
}

export const chromiumPath = () =>
  firstExisting('Chromium', [process.env.CHROMIUM_PATH, '/usr/bin/chromium', '/usr/bin/chromium-browser']);
export const firefoxPath = () =>
  firstExisting('Firefox ESR', [process.env.FIREFOX_PATH, '/usr/bin/firefox-esr', '/usr/bin/firefox']);
const webKitDriverPath = () => firstExisting('WebKitWebDriver (webkit2gtk-driver)', ['/usr/bin/WebKitWebDriver']);
const miniBrowserPath = () => firstExisting('WebKitGTK MiniBrowser', [
  process.env.MINIBROWSER_PATH,
  '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser', '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.0/MiniBrowser',
  '/usr/lib/aarch64-linux-gnu/webkit2gtk-4.1/MiniBrowser', '/usr/lib/aarch64-linux-gnu/webkit2gtk-4.0/MiniBrowser',
]);

// Crops a decoded picture to a rectangle (clamped to the picture).
function crop(image, { x, y, width, height }) {
  x = Math.max(0, Math.round(x));
  y = Math.max(0, Math.round(y));
  width = Math.max(0, Math.min(Math.round(width), image.width - x));
  height = Math.max(0, Math.min(Math.round(height), image.height - y));
  const data = Buffer.alloc(width * height * 4);
  for (let row = 0; row < height; row++) {
    image.data.copy(data, row * width * 4, ((y + row) * image.width + x) * 4, ((y + row) * image.width + x + width) * 4);
  }
  return { width, height, data };
}

function roundClip(clip) {
  return { x: Math.round(clip.x), y: Math.round(clip.y), width: Math.max(1, Math.round(clip.width)),
           height: Math.max(1, Math.round(clip.height)) };
}

// Presses the button at `from`, moves to `to` in steps and lets go.
async function dragWith(mouse, from, to) {
  await mouse.move(from.x, from.y);
  await mouse.down();
  await mouse.move(to.x, to.y, { steps: 5 });
  await mouse.up();
}

// ---- Chromium --------------------------------------------------------------------

// Pictures alike on every machine: no GPU, no hinting, no sub-pixel text.
export const CHROMIUM_ARGS = ['--no-sandbox', '--disable-gpu', '--font-render-hinting=none', '--disable-lcd-text'];

async function launchChromium() {
  const browser = await chromium.launch({ executablePath: chromiumPath(), headless: true, args: CHROMIUM_ARGS });
  return {
    engine: 'chromium',
    raw: browser,
    async newPage({ width = 800, height = 600 } = {}) {
      const context = await browser.newContext({ viewport: { width, height }, deviceScaleFactor: 1 });
      const page = await context.newPage();
      const log = [];
      page.on('pageerror', (e) => log.push({ type: 'pageerror', text: e.message }));
      page.on('console', (m) => {
        if (m.type() === 'warning' || m.type() === 'error') log.push({ type: m.type(), text: m.text() });
      });
      return {
        engine: 'chromium',
        raw: page,
        goto: (url) => page.goto(url),
        url: () => page.url(),
        evaluate: (fn, arg) => page.evaluate(fn, arg),
        waitForFunction: (fn, arg, { timeout = 30000 } = {}) => page.waitForFunction(fn, arg, { timeout }),
        capture: async (clip) => decodePng(await page.screenshot({ clip: roundClip(clip), animations: 'disabled' })),
        mouse: {
          move: (x, y) => page.mouse.move(x, y),
          click: (x, y) => page.mouse.click(x, y),
          drag: (from, to) => dragWith(page.mouse, from, to),
        },
        setViewportSize: (size) => page.setViewportSize(size),
        emulatePrint: () => page.emulateMedia({ media: 'print' }),
        log: async () => [...log],
        close: () => context.close(),
      };
    },
    close: () => browser.close(),
  };
}

// ---- Firefox -----------------------------------------------------------------------

async function launchFirefox() {
  const browser = await puppeteer.launch({
    browser: 'firefox',
    protocol: 'webDriverBiDi',
    executablePath: firefoxPath(),
    headless: true,
    extraPrefsFirefox: {
      // The same drawing whatever the machine: no smoothing of scrolls and
      // animations, one device pixel per CSS pixel.
      'general.smoothScroll': false,
      'layout.css.devPixelsPerPx': '1.0',
      'ui.prefersReducedMotion': 1,
    },
  });
  return {
    engine: 'firefox',
    raw: browser,
    async newPage({ width = 800, height = 600 } = {}) {
      const context = await browser.createBrowserContext();
      const page = await context.newPage();
      await page.setViewport({ width, height, deviceScaleFactor: 1 });
      const log = [];
      page.on('pageerror', (e) => log.push({ type: 'pageerror', text: e.message }));
      page.on('console', (m) => {
        if (m.type() === 'warn' || m.type() === 'warning' || m.type() === 'error')
          log.push({ type: m.type() === 'error' ? 'error' : 'warning', text: m.text() });
      });
      return {
        engine: 'firefox',
        raw: page,
        goto: (url) => page.goto(url, { waitUntil: 'load' }),
        url: () => page.url(),
        evaluate: (fn, arg) => page.evaluate(fn, arg),
        waitForFunction: (fn, arg, { timeout = 30000 } = {}) => page.waitForFunction(fn, { timeout, polling: 50 }, arg),
        capture: async (clip) => decodePng(Buffer.from(await page.screenshot({ clip: roundClip(clip) }))),
        mouse: {
          move: (x, y) => page.mouse.move(x, y),
          click: (x, y) => page.mouse.click(x, y),
          drag: (from, to) => dragWith(page.mouse, from, to),
        },
        setViewportSize: ({ width: w, height: h }) => page.setViewport({ width: w, height: h, deviceScaleFactor: 1 }),
        emulatePrint: null,
        log: async () => [...log],
        close: () => context.close(),
      };
    },
    close: () => browser.close(),
  };
}

// ---- WebKitGTK over W3C WebDriver ----------------------------------------------------------

function freePort() {
  return new Promise((resolve, reject) => {
    const server = net.createServer();
    server.on('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

// An Xvfb of our own when the run has no display; resolves to {display, stop}.
function ownDisplay() {
  if (process.env.DISPLAY || process.env.WAYLAND_DISPLAY) return Promise.resolve({ display: null, stop() {} });
  return new Promise((resolve, reject) => {
    const xvfb = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1280x1024x24', '-nolisten', 'tcp'],
                       { stdio: ['ignore', 'ignore', 'ignore', 'pipe'] });
    let text = '';
    xvfb.on('error', (e) => reject(new Error('no display and no Xvfb: ' + e.message)));
    xvfb.stdio[3].on('data', (chunk) => {
      text += chunk;
      if (text.includes('\n')) resolve({ display: ':' + text.trim(), stop: () => xvfb.kill() });
    });
  });
}

// Pages under WebDriver have no error or console events: the test server
// puts this probe at the top of each page it serves, and log() reads it.
export const PAGE_PROBE = '<script>(function(){var l=window.__letterloomLog=[];' +
    "addEventListener('error',function(e){l.push({type:'pageerror',text:String(e.message)})});" +
    "[['warn','warning'],['error','error']].forEach(function(k){var o=console[k[0]];" +
    "console[k[0]]=function(){l.push({type:k[1],text:Array.prototype.join.call(arguments,' ')});" +
    'return o.apply(console,arguments)}})})()</script>';

// The browser window's own controls shrunk to nothing: its tool bar would
// keep the window from getting narrower than about 450 pixels.
function tinyWindowControls() {
  const config = fs.mkdtempSync(path.join(os.tmpdir(), 'minibrowser-'));
  fs.mkdirSync(path.join(config, 'gtk-3.0'));
  fs.writeFileSync(path.join(config, 'gtk-3.0', 'gtk.css'),
                   'window, window * { min-width: 0; min-height: 0; padding: 0; margin: 0; font-size: 1px; border-width: 0; }\n');
  return config;
}

async function launchWebKit() {
  const screen = await ownDisplay();
  const port = await freePort();
  const config = tinyWindowControls();
  const env = { ...process.env, XDG_CONFIG_HOME: config };
  if (screen.display) env.DISPLAY = screen.display;
  const driver = spawn(webKitDriverPath(), [`--port=${port}`], { env, stdio: ['ignore', 'ignore', 'pipe'] });
  let driverLog = '';
  driver.stderr.on('data', (chunk) => { driverLog = (driverLog + chunk).slice(-4000); });
  const base = `http://127.0.0.1:${port}`;

  async function call(method, url, body) {
    const response = await fetch(base + url, {
      method, headers: { 'content-type': 'application/json' }, body: body ? JSON.stringify(body) : undefined,
    });
    const reply = await response.json();
    if (reply.value && reply.value.error) throw new Error(`WebDriver ${method} ${url}: ${reply.value.error}: ${reply.value.message}`);
    return reply.value;
  }

  // The driver takes a moment to listen.
  let session;
  for (let attempt = 0; ; attempt++) {
    try {
      session = await call('POST', '/session', { capabilities: { alwaysMatch: {
        'webkitgtk:browserOptions': { binary: miniBrowserPath(), args: ['--automation'] },
      } } });
      break;
    } catch (e) {
      if (attempt > 100 || driver.exitCode !== null) {
        driver.kill();
        screen.stop();
        fs.rmSync(config, { recursive: true, force: true });
        throw new Error(`WebKitWebDriver did not start a session: ${e.message}\n${driverLog}`);
      }
      await new Promise((r) => setTimeout(r, 100));
    }
  }
  const id = `/session/${session.sessionId}`;
  const moveTo = (x, y, duration = 0) => ({ type: 'pointerMove', x: Math.round(x), y: Math.round(y), origin: 'viewport', duration });
  const pointer = (actions) => call('POST', `${id}/actions`, { actions: [
    { type: 'pointer', id: 'mouse', parameters: { pointerType: 'mouse' }, actions },
  ] });

  async function evaluate(fn, arg) {
    const script = 'var done = arguments[arguments.length - 1];' +
        `var fn = (${fn.toString()});` +
        'Promise.resolve().then(function () { return fn(arguments_0); })' +
        '.then(function (v) { done({ ok: v === undefined ? null : v }); },' +
        ' function (e) { done({ error: String(e && e.stack || e) }); });';
    const result = await call('POST', `${id}/execute/async`,
                              { script: `var arguments_0 = arguments[0];${script}`, args: [arg === undefined ? null : arg] });
    if (result && result.error) throw new Error(result.error);
    return result ? result.ok : null;
  }

  // The window's size for a viewport of the given size (the window has a
  // frame of its own).
  async function setViewportSize({ width, height }) {
    let w = width, h = height;
    for (let i = 0; i < 3; i++) {
      await call('POST', `${id}/window/rect`, { width: w, height: h });
      const inner = await evaluate(() => [window.innerWidth, window.innerHeight]);
      if (inner[0] === width && inner[1] === height) return;
      w += width - inner[0];
      h += height - inner[1];
    }
  }

  let size = null;
  return {
    engine: 'webkit',
    async newPage({ width = 800, height = 600 } = {}) {
      await call('POST', `${id}/url`, { url: 'about:blank' });
      if (!size || size.width !== width || size.height !== height) {
        await setViewportSize({ width, height });
        size = { width, height };
      }
      return {
        engine: 'webkit',
        raw: null,
        goto: (url) => call('POST', `${id}/url`, { url }),
        url: () => call('GET', `${id}/url`),
        evaluate,
        async waitForFunction(fn, arg, { timeout = 30000 } = {}) {
          const end = Date.now() + timeout;
          for (;;) {
            const value = await evaluate(fn, arg);
            if (value) return value;
            if (Date.now() > end) throw new Error('waitForFunction timed out: ' + fn.toString().slice(0, 200));
            await new Promise((r) => setTimeout(r, 50));
          }
        },
        async capture(clip) {
          const shot = await call('GET', `${id}/screenshot`);
          return crop(decodePng(Buffer.from(shot, 'base64')), roundClip(clip));
        },
        mouse: {
          move: (x, y) => pointer([moveTo(x, y)]),
          click: (x, y) => pointer([moveTo(x, y), { type: 'pointerDown', button: 0 }, { type: 'pointerUp', button: 0 }]),
          // One action sequence: the driver keeps no button held between two.
          drag: (from, to) => pointer([
            moveTo(from.x, from.y), { type: 'pointerDown', button: 0 },
            ...[1, 2, 3, 4, 5].map((i) => moveTo(from.x + (to.x - from.x) * i / 5, from.y + (to.y - from.y) * i / 5, 20)),
            { type: 'pointerUp', button: 0 },
          ]),
        },
        async setViewportSize(next) {
          await setViewportSize(next);
          size = next;
        },
        emulatePrint: null,
        log: async () => (await evaluate(() => window.__letterloomLog || [])) || [],
        close: () => call('POST', `${id}/url`, { url: 'about:blank' }),
      };
    },
    async close() {
      try {
        await call('DELETE', id);
      } finally {
        driver.kill();
        screen.stop();
        fs.rmSync(config, { recursive: true, force: true });
      }
    },
  };
}

export async function launchBrowser(engine = engineUnderTest()) {
  if (engine === 'firefox') return launchFirefox();
  if (engine === 'webkit') return launchWebKit();
  return launchChromium();
}
