// The stored sample page of a project opened from disk (a file: address),
// as a user who double-clicks it does: without a web server and without
// changing any browser setting, every replaced element is drawn as SVG in
// its font, where FreeType puts the ink of the same text. Over http the same
// page reads each movie once and never its script copy.
// Engines: chromium firefox
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import {
  launch, makeProgram, makePage, openPage, grab, drawingBox, near, stageDir,
} from './lib/harness.mjs';
import { mask, assertInkMatches } from './lib/inkmatch.mjs';

const TTF = '/usr/share/fonts/truetype/dejavu';
let browser, program, sans, serif;

// The shipped library's movies of DejaVu Sans (four styles) and DejaVu Serif.
function shippedMovie(stem) {
  const library = path.join(stageDir, 'Fonts', 'DejaVu');
  const movie = fs.readdirSync(library).find((name) => name.startsWith(stem + '[') && name.endsWith('.swf'));
  assert.ok(movie, `the shipped library has no ${stem} movie`);
  return { file: movie, path: path.join(library, movie), name: movie.slice(0, -4).replace(/_/g, ' ') };
}

before(async () => {
  sans = shippedMovie('DejaVu_Sans');
  serif = shippedMovie('DejaVu_Serif');
  program = makeProgram({ ['DejaVu/' + sans.file]: sans.path, ['DejaVu/' + serif.file]: serif.path });
  browser = await launch();
});

after(async () => {
  await browser?.close();
});

// Three tags in two movies; links in the text colour, so that each line is
// one colour to compare.
function storedProject() {
  const tag = (name, font, size, colour, extra = {}) => ({
    name, font: font.name, foundry: 'DejaVu', size, color: colour, linkcolor: colour, hovercolor: colour, ...extra,
  });
  return makePage(program, {
    tags: [
      tag('h1', sans, 36, '#1030C0'),
      tag('h2', sans, 28, '#10A030'),
      tag('h3', serif, 28, '#A01030'),
    ],
  });
}

const CASES = [
  { tag: 'h1', colour: '#1030C0', size: 36, file: path.join(TTF, 'DejaVuSans.ttf') },
  { tag: 'h2', colour: '#10A030', size: 28, file: path.join(TTF, 'DejaVuSans.ttf') },
  { tag: 'h3', colour: '#A01030', size: 28, file: path.join(TTF, 'DejaVuSerif.ttf') },
];

test('the stored sample page opened from disk draws every tag in its font', async () => {
  const generated = storedProject();
  const fonts = path.join(generated.folder, 'letterloomdata', 'fonts');
  assert.ok(fs.readdirSync(fonts).some((name) => name.endsWith('.swf.js')), 'the store wrote no script copies');
  const opened = await openPage(browser, generated, { width: 1800, height: 600, file: true });
  const report = [];
  try {
    assert.match(await opened.page.url(), /^file:/);
    assert.deepEqual(await opened.errors(), []);
    assert.deepEqual(await opened.warnings(), []);
    for (const c of CASES) {
      const facts = await opened.page.evaluate((tag) => {
        const element = document.querySelector(tag);
        return { state: element.getAttribute('data-sifr-state'), svg: !!element.querySelector('.sIFR-flash svg path'),
                 text: element.querySelector('.sIFR-alternate').textContent };
      }, c.tag);
      assert.equal(facts.state, 'drawn', c.tag);
      assert.ok(facts.svg, `${c.tag}: no drawing`);
      const kit = mask(await grab(opened.page, await drawingBox(opened.page, c.tag)), (p) => near(p, c.colour, 70));
      report.push(assertInkMatches(kit, c.file, facts.text, c.size, `${c.tag} from disk`));
    }
  } finally {
    await opened.close();
  }
  console.log('# ' + report.join('\n# '));
});

test('over http the same page reads each movie once and no script copy', async () => {
  const generated = storedProject();
  const opened = await openPage(browser, generated, { width: 1800, height: 600 });
  try {
    const states = await opened.page.evaluate(() =>
      ['h1', 'h2', 'h3'].map((tag) => document.querySelector(tag).getAttribute('data-sifr-state')));
    assert.deepEqual(states, ['drawn', 'drawn', 'drawn']);
    const movies = opened.server.requests.filter((r) => /\.swf(\.js)?$/.test(r)).sort();
    assert.deepEqual(movies, [`/letterloomdata/fonts/DejaVu___${sans.file}`,
                              `/letterloomdata/fonts/DejaVu___${serif.file}`].sort());
  } finally {
    await opened.close();
  }
});
