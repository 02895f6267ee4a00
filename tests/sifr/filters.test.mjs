// The four filters as the generated code passes them, on one square glyph:
// each changes the picture the way Flash's filter does.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { launch, makeProgram, makePage, openPage, grab, drawingBox, near } from './lib/harness.mjs';
import * as swf from './lib/swf.mjs';

let browser, program;

before(async () => {
  program = makeProgram({ 'Test_Foundry/Squares.swf': swf.movie([swf.testFont({ name: 'Squares' })]) });
  browser = await launch();
});

after(async () => {
  await browser?.close();
});

const SIZE = 80;
const u = SIZE / swf.EM;
// The glyph's box inside the drawing (the square of the test font).
const GLYPH = { left: 100 * u, right: 900 * u, top: (swf.ASCENT - 700) * u, bottom: swf.ASCENT * u };
const PAD = 30;

// Draws "A" with the filters and returns a picture of the drawing with PAD
// pixels around it, and a function giving glyph-relative pixels.
async function draw(filters, color = '#000000') {
  const generated = makePage(program, {
    embedded: true, sample: 'A',
    tags: [{ name: 'h1', font: 'Squares', foundry: 'Test Foundry', size: SIZE, color, ...filters }],
  });
  // The heading at a whole pixel in every engine (their quirks-mode margins
  // differ: 0.67em of 80px puts it at 53.6 in Firefox), so that pixels of
  // every engine are counted alike.
  const html = fs.readFileSync(generated.page, 'utf8');
  fs.writeFileSync(generated.page, html.replace('</head>', '<style>h1 { margin: 0; }</style>\n</head>'));
  const opened = await openPage(browser, generated);
  try {
    assert.deepEqual(await opened.errors(), []);
    const box = await drawingBox(opened.page);
    // The picture starts up to PAD pixels before the drawing, within the page.
    const padX = Math.min(PAD, Math.floor(box.x)), padY = Math.min(PAD, Math.floor(box.y));
    const x0 = Math.round(box.x) - padX, y0 = Math.round(box.y) - padY;
    const image = await grab(opened.page, { x: x0, y: y0, width: 200, height: Math.ceil(box.height) + 2 * PAD });
    const ox = box.x - x0, oy = box.y - y0;
    return {
      at: (x, y) => image.at(Math.round(x + ox), Math.round(y + oy)),
      // Pixels matching `test` in a rectangle given in drawing coordinates.
      count(test, x0, y0, x1, y1) {
        let n = 0, sx = 0, sy = 0;
        for (let y = Math.round(y0); y <= Math.round(y1); y++) {
          for (let x = Math.round(x0); x <= Math.round(x1); x++) {
            if (test(image.at(Math.round(x + ox), Math.round(y + oy)))) { n++; sx += x; sy += y; }
          }
        }
        return { n, x: n ? sx / n : NaN, y: n ? sy / n : NaN };
      },
    };
  } finally {
    await opened.close();
  }
}

const reddish = (p) => p[0] > 150 && p[1] < 140 && p[2] < 140;
const greenish = (p) => p[1] > 150 && p[0] < 140 && p[2] < 140;
// Bevel colours show mixed with the grey glyph: judged by which channels lead.
const yellowish = (p) => p[0] > 140 && p[1] > 140 && p[2] < Math.min(p[0], p[1]) - 50;
const bluish = (p) => p[2] > 140 && p[2] > Math.max(p[0], p[1]) + 50;
const dark = (p) => p[0] < 60 && p[1] < 60 && p[2] < 60;
const grey = (p) => p[0] > 30 && p[0] < 225 && Math.abs(p[0] - p[1]) < 20 && Math.abs(p[1] - p[2]) < 20;

const mid = { x: (GLYPH.left + GLYPH.right) / 2, y: (GLYPH.top + GLYPH.bottom) / 2 };

test('a drop shadow at 45 degrees falls below and to the right', async () => {
  const cases = [
    { angle: 45, below: true, right: true },
    { angle: 225, below: false, right: false },
    { angle: 90, below: true, right: null },
  ];
  for (const c of cases) {
    // 12 pixels: engines place a blurred, shifted shadow up to a pixel apart.
    const p = await draw({ dropshadow: { angle: c.angle, distance: 12, color: '#FF0000', strength: 1, quality: 0 } });
    const label = `angle ${c.angle}`;
    const belowRight = p.count(reddish, GLYPH.right + 1, GLYPH.bottom + 1, GLYPH.right + 14, GLYPH.bottom + 14).n;
    const aboveLeft = p.count(reddish, GLYPH.left - 14, GLYPH.top - 14, GLYPH.left - 1, GLYPH.top - 1).n;
    assert.equal(belowRight > 20, c.right === true, `${label}: below right ${belowRight}`);
    assert.equal(aboveLeft > 20, c.below === false, `${label}: above left ${aboveLeft}`);
    const under = p.count(reddish, GLYPH.left, GLYPH.bottom + 1, GLYPH.right, GLYPH.bottom + 12).n;
    const over = p.count(reddish, GLYPH.left, GLYPH.top - 12, GLYPH.right, GLYPH.top - 1).n;
    assert.ok(c.below ? under > over * 4 : over > under * 4, `${label}: under ${under}, over ${over}`);
    assert.ok(dark(p.at(mid.x, mid.y)), `${label}: glyph still drawn`);
  }
});

test('knockout removes the glyph fill and keeps the shadow', async () => {
  for (const knockout of [false, true]) {
    const p = await draw({ dropshadow: { angle: 45, distance: 6, color: '#FF0000', strength: 1, knockout } });
    assert.equal(dark(p.at(mid.x, mid.y)), !knockout, `knockout ${knockout}: glyph middle`);
    const shadow = p.count(reddish, GLYPH.right + 1, GLYPH.top, GLYPH.right + 10, GLYPH.bottom + 10).n;
    assert.ok(shadow > 40, `knockout ${knockout}: shadow ${shadow}`);
  }
});

test('an inner glow stays inside the glyph, an outer one outside', async () => {
  for (const inner of [true, false]) {
    const p = await draw({ glow: { inner, color: '#00FF00', alpha: 1, strength: 2, blurx: 8, blury: 8, quality: 1 } });
    const outside = p.count(greenish, GLYPH.left - 12, GLYPH.top - 12, GLYPH.right + 12, GLYPH.top - 2).n +
        p.count(greenish, GLYPH.left - 12, GLYPH.bottom + 2, GLYPH.right + 12, GLYPH.bottom + 12).n;
    const inside = p.count(greenish, GLYPH.left + 1, GLYPH.top + 1, GLYPH.right - 1, GLYPH.bottom - 1).n;
    if (inner) {
      assert.ok(inside > 100 && outside === 0, `inner: inside ${inside}, outside ${outside}`);
      assert.ok(dark(p.at(mid.x, mid.y)), 'inner: the middle keeps the glyph colour');
    } else {
      assert.ok(outside > 100 && inside === 0, `outer: inside ${inside}, outside ${outside}`);
    }
  }
});

test('bevel highlight and shadow sit on opposite sides', async () => {
  const cases = [
    { type: 0, angle: 45 },   // inner
    { type: 2, angle: 45 },   // full
    { type: 0, angle: 225 },  // lit from the other side
  ];
  for (const c of cases) {
    const p = await draw({ bevel: { type: c.type, angle: c.angle, distance: 4, strength: 2, quality: 2,
                                    highlightcolor: '#FFFF00', shadowcolor: '#0000FF' } }, '#808080');
    const area = [GLYPH.left - 10, GLYPH.top - 10, GLYPH.right + 10, GLYPH.bottom + 10];
    const light = p.count(yellowish, ...area);
    const shade = p.count(bluish, ...area);
    const label = `type ${c.type} angle ${c.angle}: light ${JSON.stringify(light)} shade ${JSON.stringify(shade)}`;
    assert.ok(light.n > 30 && shade.n > 30, label);
    // At 45 degrees the shadow faces down-right, the highlight up-left.
    const sign = c.angle === 45 ? 1 : -1;
    assert.ok(sign * (shade.x - light.x) > 10 && sign * (shade.y - light.y) > 10, label);
    if (c.type === 0) {
      const outside = p.count((q) => yellowish(q) || bluish(q), GLYPH.left - 10, GLYPH.top - 10, GLYPH.right + 10, GLYPH.top - 2).n;
      assert.equal(outside, 0, label + ': inner bevel outside the glyph');
    }
  }
});

test('blur softens the edges beyond the outline', async () => {
  const sharp = await draw({});
  const blurred = await draw({ blur: { blurx: 10, blury: 10, quality: 2 } });
  const edge = [GLYPH.left - 8, GLYPH.top - 8, GLYPH.right + 8, GLYPH.bottom + 8];
  const sharpGrey = sharp.count(grey, ...edge).n;
  const blurredGrey = blurred.count(grey, ...edge).n;
  assert.ok(blurredGrey > sharpGrey * 5 && blurredGrey > 300, `grey ${sharpGrey} -> ${blurredGrey}`);
  assert.ok(!dark(blurred.at(GLYPH.left + 1, GLYPH.top + 1)), 'the corner is no longer solid');
});

test('elements of one style, of other lengths and places, each keep their whole shadow, also after one is redrawn', async () => {
  const generated = makePage(program, {
    embedded: true, sample: 'A',
    tags: [{ name: 'h1', font: 'Squares', foundry: 'Test Foundry', size: 40, color: '#000000', align: 1,
             dropshadow: { angle: 45, distance: 6, color: '#FF0000', strength: 1, quality: 0 } }],
  });
  const texts = ['A', 'A A A A A A A A A A', 'A A A'];
  const html = fs.readFileSync(generated.page, 'utf8');
  assert.ok(html.includes('<h1>A</h1>'), 'sample line not found');
  fs.writeFileSync(generated.page, html.replace('</head>', '<style>h1 { margin: 0 0 20px; }</style>\n</head>')
      .replace('<h1>A</h1>', texts.map((t, i) => `<div id="e${i}"><h1>${t}</h1></div>`).join('\n')));
  const opened = await openPage(browser, generated, { width: 800 });
  // The box of the pixels passing `test` in a picture.
  const boxOf = (picture, test) => {
    const box = { n: 0, left: Infinity, right: -Infinity, top: Infinity, bottom: -Infinity };
    for (let y = 0; y < picture.height; y++) {
      for (let x = 0; x < picture.width; x++) {
        if (!test(picture.at(x, y))) continue;
        box.n++;
        box.left = Math.min(box.left, x);
        box.right = Math.max(box.right, x);
        box.top = Math.min(box.top, y);
        box.bottom = Math.max(box.bottom, y);
      }
    }
    return box;
  };
  // Every element's glyphs have their shadow below and to the right, all
  // along: none is cut by a filter region made for another element.
  const check = async (label) => {
    for (let i = 0; i < texts.length; i++) {
      const box = await drawingBox(opened.page, `#e${i} h1`);
      const picture = await grab(opened.page, { x: Math.round(box.x), y: Math.round(box.y),
                                                width: Math.ceil(box.width), height: Math.ceil(box.height) + 16 });
      const glyphs = boxOf(picture, dark), shadow = boxOf(picture, reddish);
      const where = `${label}, element ${i + 1}`;
      assert.ok(glyphs.n > 100, `${where}: glyphs ${glyphs.n}`);
      assert.ok(shadow.n > 20 * texts[i].replace(/ /g, '').length, `${where}: shadow ${shadow.n}`);
      for (const [side, low, high] of [['left', 2, 7], ['right', 2, 7], ['top', 2, 7], ['bottom', 2, 7]]) {
        const shift = shadow[side] - glyphs[side];
        assert.ok(shift >= low && shift <= high, `${where}: shadow ${side} ${shadow[side]}, glyphs ${glyphs[side]}`);
      }
    }
  };
  try {
    assert.deepEqual(await opened.errors(), []);
    await check('first drawn');
    // The long element redrawn narrower, on two lines.
    await opened.page.evaluate(() => { document.querySelector('#e1').style.width = '300px'; });
    await opened.page.waitForFunction(() => document.querySelector('#e1 h1 svg').getAttribute('width') < 320);
    await check('after a redraw');
  } finally {
    await opened.close();
  }
});
