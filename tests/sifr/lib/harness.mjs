// What the kit's browser tests share: headless Chromium, a static web server
// for a folder, program folders with the staged kit and given font movies,
// pages written by the program's own project save, and pixel reading.
import { chromium } from 'playwright-core';
import http from 'node:http';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { execFileSync } from 'node:child_process';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
export const sourceDir = path.resolve(here, '../../..');
export const stageDir = process.env.LETTERLOOM_STAGE_DIR || path.join(sourceDir, 'build/stage');
export const pageMaker = process.env.LETTERLOOM_SIFR_PAGE ||
    path.join(sourceDir, 'build/tests/letterloom_sifr_page');

export function chromiumPath() {
  for (const candidate of [process.env.CHROMIUM_PATH, '/usr/bin/chromium', '/usr/bin/chromium-browser']) {
    if (candidate && fs.existsSync(candidate)) return candidate;
  }
  throw new Error('Chromium is not installed (scripts/install-deps.sh installs it)');
}

export async function launch() {
  return chromium.launch({
    executablePath: chromiumPath(),
    headless: true,
    args: ['--no-sandbox', '--disable-gpu', '--font-render-hinting=none', '--disable-lcd-text'],
  });
}

export function tempDir(stem = 'sifrtest') {
  return fs.mkdtempSync(path.join(os.tmpdir(), stem + '-'));
}

// ---- Static server ---------------------------------------------------------------

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.css': 'text/css',
  '.swf': 'application/x-shockwave-flash', '.png': 'image/png',
};

// Serves `root` on 127.0.0.1; resolves to {url, close, requests}.
export function serve(root) {
  const requests = [];
  const server = http.createServer((req, res) => {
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
    res.end(fs.readFileSync(file));
  });
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => {
      resolve({
        url: `http://127.0.0.1:${server.address().port}`,
        requests,
        close: () => new Promise((done) => server.close(done)),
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

// Serves a generated page's folder and opens the page; waits until the kit
// has settled every element.
export async function openPage(browser, generated, { width = 800, height = 600, media } = {}) {
  const server = await serve(generated.folder);
  const context = await browser.newContext({ viewport: { width, height }, deviceScaleFactor: 1 });
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  if (media) await page.emulateMedia({ media });
  await page.goto(`${server.url}/${encodeURIComponent(path.basename(generated.page))}`);
  await settled(page);
  return { page, context, server, errors, close: async () => { await context.close(); await server.close(); } };
}

export async function settled(page) {
  await page.waitForFunction(() => window.sIFR && window.sIFR.whenDone);
  await page.evaluate(() => window.sIFR.whenDone());
  // Two frames so that the drawing has been painted.
  await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
}

// ---- Pixels ------------------------------------------------------------------------------

// Decodes an 8-bit RGB or RGBA, non-interlaced PNG into {width, height, data (RGBA)}.
export function decodePng(buffer) {
  let pos = 8;
  let width = 0, height = 0, colourType = 0;
  const idat = [];
  while (pos < buffer.length) {
    const length = buffer.readUInt32BE(pos);
    const type = buffer.toString('ascii', pos + 4, pos + 8);
    const data = buffer.subarray(pos + 8, pos + 8 + length);
    if (type === 'IHDR') {
      width = data.readUInt32BE(0);
      height = data.readUInt32BE(4);
      if (data[8] !== 8 || data[12] !== 0) throw new Error('unsupported PNG');
      colourType = data[9];
    } else if (type === 'IDAT') {
      idat.push(data);
    } else if (type === 'IEND') {
      break;
    }
    pos += 12 + length;
  }
  const channels = colourType === 6 ? 4 : colourType === 2 ? 3 : colourType === 4 ? 2 : 1;
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * channels;
  const out = Buffer.alloc(width * height * 4);
  let previous = Buffer.alloc(stride);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    const line = Buffer.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
    for (let i = 0; i < stride; i++) {
      const a = i >= channels ? line[i - channels] : 0;
      const b = previous[i];
      const c = i >= channels ? previous[i - channels] : 0;
      let add = 0;
      if (filter === 1) add = a;
      else if (filter === 2) add = b;
      else if (filter === 3) add = (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c;
        const pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        add = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      line[i] = (line[i] + add) & 0xff;
    }
    for (let x = 0; x < width; x++) {
      const o = (y * width + x) * 4;
      const s = x * channels;
      if (channels >= 3) {
        out[o] = line[s]; out[o + 1] = line[s + 1]; out[o + 2] = line[s + 2];
        out[o + 3] = channels === 4 ? line[s + 3] : 255;
      } else {
        out[o] = out[o + 1] = out[o + 2] = line[s];
        out[o + 3] = channels === 2 ? line[s + 1] : 255;
      }
    }
    previous = line;
  }
  return { width, height, data: out };
}

// A picture of a page region: {width, height, at(x, y) -> [r, g, b]}.
export async function grab(page, clip) {
  const png = await page.screenshot({ clip, animations: 'disabled' });
  const image = decodePng(png);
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
