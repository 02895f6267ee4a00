// Letter spacing, line height and the text transform of a tag, written by the
// program's own project save into the kit's rules and drawn by the kit in
// headless Chromium: measured on where the glyphs land. WebKit's driver
// refuses the narrow window the line-height case wraps its text in.
// Engines: chromium firefox
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { launch, makeProgram, makePage, openPage, grab, drawingBox, near } from './lib/harness.mjs';
import * as swf from './lib/swf.mjs';

let browser, program;

// Capitals are tall squares (700 units), small letters short ones (400
// units): the drawn height tells which case a glyph was drawn in.
const TALL = 700;
const SHORT = 400;
function casedFont() {
  const k = 20;
  const square = (height) => [[[100 * k, 0], [100 * k, -height * k], [900 * k, -height * k],
                               [900 * k, 0], [100 * k, 0]]];
  const glyphs = [{ code: 32, contours: [], advance: swf.SPACE_ADVANCE * k }];
  for (let code = 33; code <= 126; code++) {
    const small = code >= 97 && code <= 122;
    glyphs.push({ code, contours: square(small ? SHORT : TALL), advance: swf.ADVANCE * k });
  }
  return swf.defineFont({ glyphs, name: 'Cased', ascent: swf.ASCENT * k, descent: swf.DESCENT * k });
}

before(async () => {
  program = makeProgram({ 'Test_Foundry/Cased.swf': swf.movie([casedFont()]) });
  browser = await launch();
});

after(async () => {
  await browser?.close();
});

const SIZE = 40;
const UNIT = SIZE / swf.EM;

async function drawn(style, sample, width = 800) {
  const generated = makePage(program, {
    embedded: true, sample,
    tags: [{ name: 'h1', font: 'Cased', foundry: 'Test Foundry', size: SIZE, color: '#000000', ...style }],
  });
  const opened = await openPage(browser, generated, { width });
  try {
    assert.deepEqual(await opened.errors(), []);
    const box = await drawingBox(opened.page);
    assert.ok(box, 'nothing drawn');
    const image = await grab(opened.page, box);
    const alternate = await opened.page.evaluate(() => document.querySelector('h1').textContent);
    return { image, alternate };
  } finally {
    await opened.close();
  }
}

// Runs of inked columns (glyphs side by side) and of inked rows (lines):
// [{start, end}] with `end` one past the last inked pixel.
function runs(length, inked) {
  const found = [];
  for (let i = 0; i < length; i++) {
    if (!inked(i)) continue;
    if (found.length && found[found.length - 1].end === i) found[found.length - 1].end = i + 1;
    else found.push({ start: i, end: i + 1 });
  }
  return found;
}
function columns(image, top = 0, bottom = image.height) {
  return runs(image.width, (x) => {
    for (let y = top; y < bottom; y++) if (near(image.at(x, y), '#000000')) return true;
    return false;
  });
}
function rows(image) {
  return runs(image.height, (y) => {
    for (let x = 0; x < image.width; x++) if (near(image.at(x, y), '#000000')) return true;
    return false;
  });
}

function close(actual, expected, tolerance, label) {
  assert.ok(Math.abs(actual - expected) <= tolerance,
            `${label}: ${actual} is not within ${tolerance} of ${expected}`);
}

test('letter spacing moves every glyph by the spacing after the one before', async () => {
  for (const spacing of [0, 5, -3, 12.5]) {
    const { image } = await drawn({ letterspacing: spacing }, 'AAAA');
    const glyphs = columns(image);
    assert.equal(glyphs.length, 4, `spacing ${spacing}: ${JSON.stringify(glyphs)}`);
    close(glyphs[0].start, 100 * UNIT, 1.5, `spacing ${spacing}: first glyph`);
    for (let i = 1; i < glyphs.length; i++) {
      close(glyphs[i].start - glyphs[i - 1].start, swf.ADVANCE * UNIT + spacing, 1.5,
            `spacing ${spacing}: glyph ${i}`);
      close(glyphs[i].end - glyphs[i].start, 800 * UNIT, 1.5, `spacing ${spacing}: width ${i}`);
    }
  }
});

test('line height sets the distance between the lines of a wrapped tag', async () => {
  // One word of two glyphs fits on a line 150 pixels wide, two do not.
  for (const height of [1, 1.5, 0.8, 2.25]) {
    const { image } = await drawn({ lineheight: height }, 'AA AA AA', 150);
    const lines = rows(image);
    assert.equal(lines.length, 3, `line height ${height}: ${JSON.stringify(lines)}`);
    for (let i = 1; i < lines.length; i++) {
      close(lines[i].end - lines[i - 1].end, height * SIZE, 1.5, `line height ${height}: line ${i}`);
      close(lines[i].end - lines[i].start, TALL * UNIT, 1.5, `line height ${height}: glyph height`);
    }
  }
});

test('each text transform draws the letters in its case and leaves the page text alone', async () => {
  const tall = TALL * UNIT;
  const short = SHORT * UNIT;
  const cases = [
    { transform: 0, heights: [short, short, tall, short] },
    { transform: 1, heights: [tall, tall, tall, tall] },
    { transform: 2, heights: [short, short, short, short] },
    { transform: 3, heights: [tall, short, tall, short] },
  ];
  for (const c of cases) {
    const { image, alternate } = await drawn({ texttransform: c.transform }, 'ab Cd');
    const glyphs = columns(image);
    assert.equal(glyphs.length, 4, `transform ${c.transform}: ${JSON.stringify(glyphs)}`);
    glyphs.forEach((glyph, i) => {
      const middle = Math.round((glyph.start + glyph.end) / 2);
      const inked = runs(image.height, (y) => near(image.at(middle, y), '#000000'));
      assert.equal(inked.length, 1, `transform ${c.transform}: glyph ${i}`);
      close(inked[0].end - inked[0].start, c.heights[i], 1.5, `transform ${c.transform}: glyph ${i}`);
    });
    assert.ok(alternate.includes('ab Cd'), `the page keeps its text: ${alternate}`);
  }
});
