// What the kit's browser tests share: the browser engine of the run
// (lib/browsers.mjs), a static web server for a folder, program folders with
// the staged kit and given font movies, pages written by the program's own
// project save, and pixel reading.
import http from 'node:http';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { execFileSync } from 'node:child_process';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { launchBrowser, engineUnderTest, PAGE_PROBE } from './browsers.mjs';

export { decodePng } from './png.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
export const sourceDir = path.resolve(here, '../../..');
export const stageDir = process.env.LETTERLOOM_STAGE_DIR || path.join(sourceDir, 'build/stage');
export const pageMaker = process.env.LETTERLOOM_SIFR_PAGE ||
    path.join(sourceDir, 'build/tests/letterloom_sifr_page');

// The browser of the run (LETTERLOOM_BROWSER: chromium, firefox or webkit).
export const engine = engineUnderTest();

export function launch() {
  return launchBrowser(engine);
}

export function tempDir(stem = 'sifrtest') {
  return fs.mkdtempSync(path.join(os.tmpdir(), stem + '-'));
}

// ---- Static server ---------------------------------------------------------------

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.css': 'text/css',
  '.swf': 'application/x-shockwave-flash', '.png': 'image/png',
};

// Serves `root` on 127.0.0.1; resolves to {url, close, requests}. `html`
// may rewrite every page served (for a probe or a changed style sheet);
// `delay` gives the milliseconds a file's answer waits (a slow movie).
export function serve(root, { html, delay } = {}) {
  const requests = [];
  const server = http.createServer(async (req, res) => {
    const wait = delay ? delay(decodeURIComponent(new URL(req.url, 'http://x').pathname)) : 0;
    if (wait) await new Promise((resolve) => setTimeout(resolve, wait));
    const relative = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    requests.push(relative);
    const file = path.join(root, relative);
    if (!file.startsWith(root) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
      res.writeHead(404);
      res.end('not found');
      return;
    }
    res.writeHead(200, { 'content-type': TYPES[path.extname(file)] || 'application/octet-stream',
                         'cache-control': 'no-store' });
    const body = fs.readFileSync(file);
    res.end(html && path.extname(file) === '.html' ? html(body.toString('utf8')) : body);
  });
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => {
      resolve({
        url: `http://127.0.0.1:${server.address().port}`,
        requests,
        close: () => new Promise((done) => {
          server.close(done);
          server.closeAllConnections();
        }),
      });
    });
  });
}

// ---- Program folders and generated pages ----------------------------------------------

// A program folder: the staged kit in sIFR/ and the given movies in Fonts/
// ({'Test_Foundry/Squares.swf': Buffer, ...}).
export function makeProgram(movies) {
  const program = tempDir('sifrprog');
  fs.mkdirSync(path.join(program, 'sIFR'));
  for (const name of fs.readdirSync(path.join(stageDir, 'sIFR')))
    fs.copyFileSync(path.join(stageDir, 'sIFR', name), path.join(program, 'sIFR', name));
  for (const [relative, bytes] of Object.entries(movies)) {
    const target = path.join(program, 'Fonts', relative);
    fs.mkdirSync(path.dirname(target), { recursive: true });
    if (typeof bytes === 'string') fs.copyFileSync(bytes, target);
    else fs.writeFileSync(target, bytes);
  }
  return program;
}

const xmlEscape = (text) => String(text).replace(/&/g, '&amp;').replace(/</g, '&lt;')
    .replace(/>/g, '&gt;').replace(/"/g, '&quot;');

function attributes(object) {
  return Object.entries(object).filter(([, v]) => v !== undefined)
      .map(([k, v]) => ` ${k}="${xmlEscape(typeof v === 'boolean' ? (v ? 1 : 0) : v)}"`).join('');
}

const FILTERS = ['blur', 'dropshadow', 'glow', 'bevel'];

// Writes a page with the program's own project save and returns its path.
// tags: [{name, font, foundry, size, color, ..., dropshadow: {enabled: 1, ...}}]
export function makePage(program, { tags, embedded = false, sample, selected } = {}) {
  const work = tempDir('sifrwork');
  const lines = [];
  for (const tag of tags) {
    const plain = {};
    const children = [];
    for (const [key, value] of Object.entries(tag)) {
      if (FILTERS.includes(key)) children.push(`<${key}${attributes({ enabled: 1, ...value })}/>`);
      else plain[key] = value;
    }
    plain.selected = tag.name === (selected || tags[0].name) ? 1 : 0;
    lines.push(`  <tag${attributes(plain)}>${children.join('')}</tag>`);
  }
  const scenario = `<?xml version="1.0" encoding="UTF-8"?>\n<sifrpage${attributes({
    program, work, project: path.join(work, 'site', 'demo'), embedded: embedded ? 1 : 0, sample,
  })}>\n${lines.join('\n')}\n</sifrpage>\n`;
  const file = path.join(work, 'scenario.xml');
  fs.writeFileSync(file, scenario);
  const page = execFileSync(pageMaker, [file], { encoding: 'utf8' }).trim();
  return { page, folder: path.dirname(page), work };
}

// Rewrites a generated page's body to `count` elements, one of each tag in
// turn, each in its own div and holding a link, as a longer page of a site.
export function widenPage(generated, tags, count) {
  const body = [];
  for (let i = 0; i < count; i++) {
    const tag = tags[i % tags.length];
    body.push(`\t<div><${tag}>Element ${i + 1}: the quick brown fox jumps over the lazy dog, <a href="#x">a link</a>.</${tag}></div>`);
  }
  const html = fs.readFileSync(generated.page, 'utf8');
  fs.writeFileSync(generated.page, html.replace(/<body>[\s\S]*<\/body>/, `<body>\n${body.join('\n')}\n</body>`));
}

// The kit's two style sheets swapped, as a printer sees the page: for the
// engines that cannot emulate print media.
function asPrinted(html) {
  return html.replace(/media="screen"/g, 'media="not all"').replace(/media="print"/g, 'media="all"');
}

// Serves a generated page's folder (or, with `file`, opens it from disk) and
// opens the page; waits until the kit has settled every element. `errors()`
// gives the page's uncaught errors, `warnings()` its console warnings and
// errors.
export async function openPage(browser, generated, { width = 800, height = 600, media, file = false, delay } = {}) {
  const page = await browser.newPage({ width, height });
  const printed = media === 'print' && !page.emulatePrint;
  const server = file ? null : await serve(generated.folder, {
    delay,
    html: (text) => {
      if (printed) text = asPrinted(text);
      return browser.engine === 'webkit' ? text.replace(/<head>/i, '<head>' + PAGE_PROBE) : text;
    },
  });
  if (media === 'print' && page.emulatePrint) await page.emulatePrint();
  await page.goto(file ? pathToFileURL(generated.page).href
                       : `${server.url}/${encodeURIComponent(path.basename(generated.page))}`);
  await settled(page);
  const log = async (types) => (await page.log()).filter((entry) => types.includes(entry.type)).map((entry) => entry.text);
  return {
    page, server,
    errors: () => log(['pageerror']),
    warnings: () => log(['warning', 'error']),
    close: async () => {
      await page.close();
      if (server) await server.close();
    },
  };
}

export async function settled(page) {
  await page.waitForFunction(() => !!(window.sIFR && window.sIFR.whenDone));
  await page.evaluate(() => window.sIFR.whenDone());
  // Two frames so that the drawing has been painted.
  await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
}

// ---- Pixels ------------------------------------------------------------------------------

// A picture of a page region: {width, height, at(x, y) -> [r, g, b]}.
export async function grab(page, clip) {
  const image = await page.capture(clip);
  image.at = (x, y) => {
    if (x < 0 || y < 0 || x >= image.width || y >= image.height) return [255, 255, 255];
    const o = (y * image.width + x) * 4;
    return [image.data[o], image.data[o + 1], image.data[o + 2]];
  };
  return image;
}

export function hex(colour) {
  const n = parseInt(colour.slice(1), 16);
  return [(n >> 16) & 255, (n >> 8) & 255, n & 255];
}

export function near(pixel, colour, tolerance = 40) {
  const c = Array.isArray(colour) ? colour : hex(colour);
  return Math.abs(pixel[0] - c[0]) <= tolerance && Math.abs(pixel[1] - c[1]) <= tolerance &&
      Math.abs(pixel[2] - c[2]) <= tolerance;
}

// Pixels near a colour, with their bounding box.
export function inkOf(image, colour, tolerance = 40) {
  let count = 0, left = Infinity, top = Infinity, right = -Infinity, bottom = -Infinity;
  for (let y = 0; y < image.height; y++) {
    for (let x = 0; x < image.width; x++) {
      if (!near(image.at(x, y), colour, tolerance)) continue;
      count++;
      if (x < left) left = x;
      if (x > right) right = x;
      if (y < top) top = y;
      if (y > bottom) bottom = y;
    }
  }
  return { count, left, top, right, bottom };
}

// The box of the element's drawing in page coordinates.
export async function drawingBox(page, selector = 'h1') {
  return page.evaluate((sel) => {
    const svg = document.querySelector(sel + ' .sIFR-flash svg');
    if (!svg) return null;
    const r = svg.getBoundingClientRect();
    return { x: r.left + window.scrollX, y: r.top + window.scrollY, width: r.width, height: r.height };
  }, selector);
}
