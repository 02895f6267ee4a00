// The web-font delivery in real browsers, on pages written by the program's
// own project save: every web font of a stored project loads (none is
// rejected by the browser's font sanitizer) in Chromium and in Firefox; the
// page drawn by CSS alone puts the ink where the kit's page puts it, and a
// drop shadow on the same side at the same offset. The movies are shipped
// ones (TrueType- and CFF-made) and a DefineFont2 movie of the Flash years.
// Each runs in Chromium and in Firefox.
// Engines: chromium firefox
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import {
  engine, launch, makeProgram, makePage, openPage, serve, grab, near, stageDir,
} from './lib/harness.mjs';
import * as swf from './lib/swf.mjs';
import { fontRecordFromTrueType } from './lib/truetype.mjs';

const DEJAVU = { font: 'DejaVu Sans[regular][italic][bold][bolditalic]', foundry: 'DejaVu' };
const GOUDY = { font: 'Goudy Bookletter 1911[regular]', foundry: 'Barry Schwartz' };
const THIRD = { font: 'Third Sans', foundry: 'Third Party' };
const code = (c) => c.charCodeAt(0);

let program, browser;

before(async () => {
  const shipped = (relative) => path.join(stageDir, 'Fonts', relative);
  // Narrow offsets, a 1024-unit em, the ink on the right of the edges, kerning.
  const third = fontRecordFromTrueType('/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf', {
    name: 'Third Sans', font3: false, fill1: true,
    kerning: [[code('A'), code('V'), -150], [code('T'), code('o'), -200], [code('W'), code('a'), -100]],
  });
  program = makeProgram({
    'DejaVu/DejaVu_Sans[regular][italic][bold][bolditalic].swf':
        shipped('DejaVu/DejaVu_Sans[regular][italic][bold][bolditalic].swf'),
    'Barry_Schwartz/Goudy_Bookletter_1911[regular].swf':
        shipped('Barry_Schwartz/Goudy_Bookletter_1911[regular].swf'),
    'Third_Party/Third_Sans.swf': swf.movie([third], { version: 6 }),
  });
  browser = await launch();
});

after(async () => {
  await browser?.close();
});

// The CSS page beside a generated kit page.
function cssPage(generated) {
  return generated.page.replace(/\.html$/, '-css.html');
}

// Loads every face the page declares and reports each one's state.
async function fontStates(opened) {
  return opened.evaluate(async () => {
    await document.fonts.ready;
    const faces = [...document.fonts];
    const states = await Promise.all(faces.map((face) =>
      face.load().then(() => face.status, (e) => 'rejected: ' + (e && e.message))));
    return faces.map((face, i) => ({
      family: face.family.replace(/"/g, ''), weight: String(face.weight), style: face.style, state: states[i],
    }));
  });
}

test(`${engine}: every web font of a stored project loads`, async () => {
  const generated = makePage(program, {
    tags: [
      { name: 'h1', ...DEJAVU, size: 40 },
      { name: 'h2', ...GOUDY, size: 32, italic: true },
      { name: 'h3', ...THIRD, size: 28 },
      { name: 'p', ...DEJAVU, size: 20, bold: true },
    ],
  });
  const server = await serve(generated.folder);
  const opened = await browser.newPage({ width: 1000, height: 700 });
  try {
    await opened.goto(`${server.url}/${encodeURIComponent(path.basename(cssPage(generated)))}`);
    const faces = await fontStates(opened);
    const described = faces.map((f) => `${f.family} ${f.weight} ${f.style}: ${f.state}`).join('\n');
    assert.equal(faces.length, 6, described);
    for (const face of faces) assert.equal(face.state, 'loaded', described);
    assert.deepEqual([...new Set(faces.map((f) => f.family))].sort(),
                     ['DejaVu Sans', 'Goudy Bookletter 1911', 'Third Sans']);
    // The page asked for WOFF2, and the store wrote every file it names.
    assert.ok(server.requests.some((r) => r.endsWith('.woff2')), server.requests.join('\n'));
    const css = fs.readFileSync(path.join(generated.folder, 'letterloomdata', 'webfonts.css'), 'utf8');
    for (const [, file] of css.matchAll(/url\("([^"]+)"\)/g))
      assert.ok(fs.existsSync(path.join(generated.folder, 'letterloomdata', file)), file);
  } finally {
    await opened.close();
    await server.close();
  }
});

// ---- the two deliveries side by side ------------------------------------------

// The kit's page and the CSS page of one embedded preview, each grabbed
// over the same stretch of the page (the heading's box, widened).
let shots = 0;
async function bothPages(tag, sample) {
  const generated = makePage(program, { embedded: true, sample, tags: [{ name: 'h1', ...tag }] });
  const kit = await openPage(browser, generated, { width: 1000 });
  // The CSS page has no kit to wait for: its fonts are.
  const server = await serve(generated.folder);
  const page = await browser.newPage({ width: 1000, height: 600 });
  await page.goto(`${server.url}/${encodeURIComponent(path.basename(cssPage(generated)))}`);
  const states = await fontStates(page);
  await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
  try {
    assert.ok(states.length > 0 && states.every((s) => s.state === 'loaded'), JSON.stringify(states));
    const box = async (p) => p.evaluate(() => {
      const r = document.querySelector('h1').getBoundingClientRect();
      return { x: r.left, y: r.top, width: r.width, height: r.height };
    });
    const a = await box(kit.page), b = await box(page);
    const clip = {
      x: Math.max(0, Math.floor(Math.min(a.x, b.x)) - 12), y: Math.max(0, Math.floor(Math.min(a.y, b.y)) - 12),
    };
    clip.width = Math.ceil(Math.max(a.x + a.width, b.x + b.width)) + 12 - clip.x;
    clip.height = Math.ceil(Math.max(a.y + a.height, b.y + b.height)) + 12 - clip.y;
    const pictures = { kit: await grab(kit.page, clip), css: await grab(page, clip) };
    const out = process.env.LETTERLOOM_SCREENSHOT_DIR;
    if (out) {
      const name = `webfonts-${++shots}-${tag.font.split('[')[0].replace(/ /g, '_')}`;
      await kit.page.raw.screenshot({ path: path.join(out, `${name}-kit.png`), clip });
      await page.raw.screenshot({ path: path.join(out, `${name}-css.png`), clip });
    }
    return pictures;
  } finally {
    await kit.close();
    await page.close();
    await server.close();
  }
}

// Pixels passing `inked` as a mask over the picture.
function mask(image, inked) {
  const bits = new Uint8Array(image.width * image.height);
  let count = 0;
  for (let y = 0; y < image.height; y++)
    for (let x = 0; x < image.width; x++)
      if (inked(image.at(x, y))) { bits[y * image.width + x] = 1; count++; }
  return { width: image.width, height: image.height, count,
           get: (x, y) => (x >= 0 && y >= 0 && x < image.width && y < image.height ? bits[y * image.width + x] : 0) };
}

// The share of `a`'s ink that has ink of `b` within one pixel.
function within1px(a, b) {
  let ink = 0, hit = 0;
  for (let y = 0; y < a.height; y++) {
    for (let x = 0; x < a.width; x++) {
      if (!a.get(x, y)) continue;
      ink++;
      let found = false;
      for (let dy = -1; dy <= 1 && !found; dy++) for (let dx = -1; dx <= 1 && !found; dx++) if (b.get(x + dx, y + dy)) found = true;
      if (found) hit++;
    }
  }
  return ink ? hit / ink : 0;
}

const report = [];
after(() => {
  if (report.length) console.log('# CSS page against the kit page:\n' + report.map((r) => '#   ' + r).join('\n'));
});

test('the CSS page puts the ink where the kit puts it', async () => {
  const colour = '#1030C0';
  const cases = [
    { label: 'DejaVu Sans', tag: { ...DEJAVU, size: 48 } },
    { label: 'DejaVu Sans bold', tag: { ...DEJAVU, size: 40, bold: true } },
    { label: 'DejaVu Sans italic', tag: { ...DEJAVU, size: 36, italic: true } },
    { label: 'Goudy Bookletter 1911 (CFF)', tag: { ...GOUDY, size: 48 } },
    { label: 'Third Sans (DefineFont2)', tag: { ...THIRD, size: 44 } },
  ];
  for (const c of cases) {
    const pictures = await bothPages({ ...c.tag, color: colour }, 'AVATAR Hamburgefonstiv, Tokyo 1984');
    const kit = mask(pictures.kit, (p) => near(p, colour, 70));
    const css = mask(pictures.css, (p) => near(p, colour, 70));
    const kitOnCss = within1px(kit, css), cssOnKit = within1px(css, kit);
    report.push(`${c.label}: ${(100 * kitOnCss).toFixed(2)}% of the kit's ink and ${(100 * cssOnKit).toFixed(2)}% ` +
                `of the CSS page's ink within 1 px of the other's (${kit.count} / ${css.count} ink pixels)`);
    assert.ok(kit.count > 1500 && css.count > 1500, report[report.length - 1]);
    assert.ok(kitOnCss >= 0.98 && cssOnKit >= 0.98, report[report.length - 1]);
  }
});

// How strongly the shadow shows at each pixel the text leaves free (a red
// shadow over white lowers green and blue), NaN under the text.
function shadowAmount(image, text) {
  const amount = new Float32Array(image.width * image.height);
  for (let y = 0; y < image.height; y++) {
    for (let x = 0; x < image.width; x++) {
      const p = image.at(x, y);
      amount[y * image.width + x] = near(p, text, 110) || p[0] < 200 ? NaN : 1 - p[1] / 255;
    }
  }
  return { width: image.width, height: image.height, at: (x, y) => amount[y * image.width + x] };
}

// The shift of `b` that lays its shadow best over `a`'s (least squares).
function bestShift(a, b, range = 4) {
  let best = { dx: 0, dy: 0, error: Infinity };
  for (let dy = -range; dy <= range; dy++) {
    for (let dx = -range; dx <= range; dx++) {
      let sum = 0, n = 0;
      for (let y = range; y < a.height - range; y++) {
        for (let x = range; x < a.width - range; x++) {
          const u = a.at(x, y), v = b.at(x + dx, y + dy);
          if (Number.isNaN(u) || Number.isNaN(v)) continue;
          sum += (u - v) * (u - v);
          n++;
        }
      }
      if (n && sum / n < best.error) best = { dx, dy, error: sum / n };
    }
  }
  return best;
}

// Where the shadow lies from the text: the shift of the text's shape that
// meets the most shadow where the text leaves it visible.
function shadowOffset(image, text, range = 10) {
  const amount = shadowAmount(image, text);
  const ink = mask(image, (p) => near(p, text, 60));
  let best = { dx: 0, dy: 0, score: -1 };
  for (let dy = -range; dy <= range; dy++) {
    for (let dx = -range; dx <= range; dx++) {
      let sum = 0, n = 0;
      for (let y = 0; y < ink.height; y++) {
        for (let x = 0; x < ink.width; x++) {
          if (!ink.get(x, y) || x + dx < 0 || y + dy < 0 || x + dx >= ink.width || y + dy >= ink.height) continue;
          const v = amount.at(x + dx, y + dy);
          if (Number.isNaN(v)) continue;
          sum += v;
          n++;
        }
      }
      // Shifts that leave most of the text over itself say nothing.
      if (n > ink.count / 4 && sum / n > best.score) best = { dx, dy, score: sum / n };
    }
  }
  return best;
}

test('the drop shadow falls on the same side at the same offset', async () => {
  const text = '#1030C0', shadow = '#FF0000';
  for (const [angle, distance] of [[45, 6], [180, 5], [270, 4]]) {
    const pictures = await bothPages({
      ...DEJAVU, size: 48, color: text,
      dropshadow: { angle, distance: distance.toFixed(6), color: shadow, quality: 2, strength: '1.000000' },
    }, 'Letterloom');
    // Where each page's shadow lies from its text.
    const sides = { kit: shadowOffset(pictures.kit, text), css: shadowOffset(pictures.css, text) };
    // The offset: the text lies alike in both pages, so the shift that lays
    // one page's shadow over the other's is the difference of the offsets.
    const shift = bestShift(shadowAmount(pictures.kit, text), shadowAmount(pictures.css, text));
    const r = Math.PI * angle / 180;
    report.push(`shadow at ${angle} degrees, ${distance} px: from the text, kit (${sides.kit.dx}, ${sides.kit.dy}) px, ` +
                `CSS (${sides.css.dx}, ${sides.css.dy}) px; the CSS page's shadow lies (${shift.dx}, ${shift.dy}) px ` +
                `from the kit's`);
    for (const o of [sides.kit, sides.css]) {
      if (Math.abs(Math.cos(r)) > 0.5) assert.equal(Math.sign(o.dx), Math.sign(Math.cos(r)), report[report.length - 1]);
      if (Math.abs(Math.sin(r)) > 0.5) assert.equal(Math.sign(o.dy), Math.sign(Math.sin(r)), report[report.length - 1]);
    }
    assert.ok(Math.abs(sides.kit.dx - sides.css.dx) <= 1 && Math.abs(sides.kit.dy - sides.css.dy) <= 1,
              report[report.length - 1]);
    assert.ok(Math.abs(shift.dx) <= 1 && Math.abs(shift.dy) <= 1, report[report.length - 1]);
  }
});
