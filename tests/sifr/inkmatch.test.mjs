// A real font drawn by the kit against the same text rendered by FreeType
// (through ImageMagick): the kit's ink in the text colour must lie where
// FreeType puts ink. The movie is the shipped library's DejaVu Sans, made by
// letterloom-fontmovie with its four styles.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import {
  launch, makeProgram, makePage, openPage, grab, drawingBox, near, stageDir,
} from './lib/harness.mjs';
import { mask, assertInkMatches } from './lib/inkmatch.mjs';

const FONTS = '/usr/share/fonts/truetype/dejavu';
const REGULAR = path.join(FONTS, 'DejaVuSans.ttf');
const BOLD = path.join(FONTS, 'DejaVuSans-Bold.ttf');
const OBLIQUE = path.join(FONTS, 'DejaVuSans-Oblique.ttf');

let browser, program, fontName;

before(async () => {
  const library = path.join(stageDir, 'Fonts', 'DejaVu');
  const movie = fs.readdirSync(library).find((name) => /^DejaVu_Sans\[.*\.swf$/.test(name));
  assert.ok(movie, 'the shipped library has no DejaVu Sans movie');
  fontName = movie.slice(0, -4).replace(/_/g, ' ');
  program = makeProgram({ ['DejaVu/' + movie]: path.join(library, movie) });
  browser = await launch();
});

after(async () => {
  await browser?.close();
});

const report = [];
after(() => {
  if (report.length) console.log('# ink match with FreeType:\n' + report.map((r) => '#   ' + r).join('\n'));
});

test('the kit puts ink in the text colour where FreeType does', async () => {
  const colour = '#1030C0';
  const cases = [
    { text: 'Hamburgefonstiv', size: 48, bold: false, file: REGULAR },
    { text: 'Letterloom 1984', size: 32, bold: false, file: REGULAR },
    { text: 'Hamburgefonstiv', size: 48, bold: true, file: BOLD },
    { text: 'Hamburgefonstiv', size: 40, italic: true, file: OBLIQUE },
  ];
  for (const c of cases) {
    const generated = makePage(program, {
      embedded: true, sample: c.text,
      tags: [{ name: 'h1', font: fontName, foundry: 'DejaVu', size: c.size,
               color: colour, bold: !!c.bold, italic: !!c.italic }],
    });
    const opened = await openPage(browser, generated, { width: 1000 });
    let kit;
    try {
      assert.deepEqual(await opened.errors(), []);
      kit = mask(await grab(opened.page, await drawingBox(opened.page)), (p) => near(p, colour, 70));
    } finally {
      await opened.close();
    }
    const label = `${c.text} ${c.size}px${c.bold ? ' bold' : ''}${c.italic ? ' italic' : ''}`;
    report.push(assertInkMatches(kit, c.file, c.text, c.size, label));
  }
});

test('regular and bold differ as the two fonts do', async () => {
  // The bold movie font is chosen for bold: its ink is heavier.
  const ink = {};
  for (const bold of [false, true]) {
    const generated = makePage(program, {
      embedded: true, sample: 'Hamburgefonstiv',
      tags: [{ name: 'h1', font: fontName, foundry: 'DejaVu', size: 48, color: '#000000', bold }],
    });
    const opened = await openPage(browser, generated, { width: 1000 });
    try {
      const m = mask(await grab(opened.page, await drawingBox(opened.page)), (p) => near(p, '#000000', 100));
      ink[bold] = m.bits.reduce((s, v) => s + v, 0);
    } finally {
      await opened.close();
    }
  }
  assert.ok(ink[true] > ink[false] * 1.25, `regular ${ink[false]}, bold ${ink[true]}`);
});
