// The kit's movie reader in Chromium: sIFR.parseMovie on movies written by
// the tests' own writer and on the byte example of the format notes; damaged
// and hostile movies are refused without hanging.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { launch, serve, stageDir, tempDir } from './lib/harness.mjs';
import * as swf from './lib/swf.mjs';

let browser, server, page;

before(async () => {
  const root = tempDir('sifrparse');
  fs.copyFileSync(path.join(stageDir, 'sIFR', 'sifr.js'), path.join(root, 'sifr.js'));
  fs.writeFileSync(path.join(root, 'index.html'),
                   '<!DOCTYPE html><html><head><script src="sifr.js"></script></head><body></body></html>');
  server = await serve(root);
  browser = await launch();
  page = await browser.newPage();
  await page.goto(server.url + '/index.html');
});

after(async () => {
  await browser?.close();
  await server?.close();
});

// The parse result in plain data, or {error} when the movie is refused.
async function parse(bytes) {
  return page.evaluate(async (list) => {
    try {
      const movie = await window.sIFR.parseMovie(new Uint8Array(list));
      return {
        version: movie.version,
        fonts: movie.fonts.map((f) => ({
          id: f.id, name: f.name, fullName: f.fullName, bold: f.bold, italic: f.italic,
          unitsPerEm: f.unitsPerEm, ascent: f.ascent, descent: f.descent, leading: f.leading,
          glyphs: f.glyphs.map((g) => ({ code: g.code, path: g.path, advance: g.advance, box: g.box,
                                        fillRule: g.fillRule })),
          kerning: [...f.kerning.entries()],
        })),
      };
    } catch (e) {
      return { error: e.message };
    }
  }, [...bytes]);
}

// The 61-byte DefineFont3 example of the format notes: one square glyph "A".
const NOTES_TAG = Buffer.from(
  'FF1237000000' + '0100' + '84' + '01' + '0544656D6F00' + '0100' + '0400' + '1600' +
  '100D8FA0001F47D01EB2543D20C07AB6B000' +
  '4100' + '5046A00F0000' + '204E' + '803E8232864A800000' + '0000', 'hex');

test('the format notes example decodes to its documented fields', async () => {
  for (const compressed of [false, true]) {
    const result = await parse(swf.movie([[...NOTES_TAG]], { compressed }));
    assert.equal(result.error, undefined, result.error);
    const [font] = result.fonts;
    assert.equal(font.name, 'Demo');
    assert.equal(font.unitsPerEm, 20480);
    assert.deepEqual([font.ascent, font.descent, font.leading], [18000, 4000, 0]);
    assert.equal(font.glyphs.length, 1);
    assert.equal(font.glyphs[0].code, 0x41);
    assert.equal(font.glyphs[0].advance, 20000);
    assert.equal(font.glyphs[0].path, 'M2000 0L18000 0L18000 -14000L2000 -14000L2000 0');
    assert.deepEqual(font.glyphs[0].box, [2000, -14000, 18000, 0]);
  }
});

test('fonts of both record kinds: codes, advances, kerning, curves and style flags', async () => {
  const cases = [
    { font3: true, wideOffsets: false, wideCodes: true },
    { font3: true, wideOffsets: true, wideCodes: true },
    { font3: false, wideOffsets: false, wideCodes: false },
    { font3: false, wideOffsets: true, wideCodes: true },
  ];
  for (const c of cases) {
    const k = c.font3 ? 20 : 1;
    const glyphs = [
      { code: 32, contours: [], advance: 500 * k },
      { code: 65, contours: swf.outline('round', k), advance: 1000 * k },
      { code: 86, contours: swf.outline('ring', k), advance: 900 * k },
    ];
    const bytes = swf.movie([
      swf.defineFont({ ...c, id: 3, name: 'Café', bold: true, italic: false, glyphs,
                       ascent: 900 * k, descent: 200 * k, leading: 10 * k,
                       kerning: [[65, 86, -120 * k]] }),
      swf.defineFontName(3, 'Café Bold Full'),
    ], { compressed: true });
    const result = await parse(bytes);
    assert.equal(result.error, undefined, JSON.stringify(c) + ' ' + result.error);
    const [font] = result.fonts;
    const label = JSON.stringify(c);
    assert.equal(font.name, 'Café', label);
    assert.equal(font.fullName, 'Café Bold Full', label);
    assert.equal(font.unitsPerEm, c.font3 ? 20480 : 1024, label);
    assert.deepEqual([font.bold, font.italic], [true, false], label);
    assert.deepEqual(font.glyphs.map((g) => g.code), [32, 65, 86], label);
    assert.deepEqual(font.glyphs.map((g) => g.advance), [500 * k, 1000 * k, 900 * k], label);
    assert.deepEqual([font.ascent, font.descent, font.leading], [900 * k, 200 * k, 10 * k], label);
    assert.deepEqual(font.kerning, [[65 * 65536 + 86, -120 * k]], label);
    assert.equal(font.glyphs[0].path, '', label);
    assert.equal(font.glyphs[1].path,
                 `M${500 * k} 0Q${900 * k} 0 ${900 * k} ${-350 * k}Q${900 * k} ${-700 * k} ${500 * k} ${-700 * k}` +
                 `Q${100 * k} ${-700 * k} ${100 * k} ${-350 * k}Q${100 * k} 0 ${500 * k} 0`, label);
    // Two contours: the outer square and its hole.
    assert.equal((font.glyphs[2].path.match(/M/g) || []).length, 2, label);
  }
});

test('the fill rule keeps holes and fills overlaps, whichever way the contours turn', async () => {
  const square = (x0, y0, x1, y1, clockwise) => clockwise
    ? [[x0, y0], [x1, y0], [x1, y1], [x0, y1], [x0, y0]]
    : [[x0, y0], [x0, y1], [x1, y1], [x1, y0], [x0, y0]];
  const cases = [
    // A hole turning the other way, as font tools write it; a letter whose
    // accent overlaps its body (Å) has such holes too.
    ['hole turning the other way', [square(0, -14000, 16000, 0, false), square(4000, -10000, 12000, -4000, true)], 'nonzero'],
    ['hole turning the same way', [square(0, -14000, 16000, 0, false), square(4000, -10000, 12000, -4000, false)], 'evenodd'],
    ['two crossing strokes turning the same way', [square(0, -8000, 16000, -6000, true), square(7000, -14000, 9000, 0, true)], 'nonzero'],
    ['one contour', [square(0, -14000, 16000, 0, true)], 'nonzero'],
  ];
  const glyphs = cases.map(([, contours], i) => ({ code: 65 + i, contours, advance: 20000 }));
  const result = await parse(swf.movie([swf.defineFont({ glyphs, ascent: 18000, descent: 4000 })]));
  assert.equal(result.error, undefined, result.error);
  cases.forEach(([label, , rule], i) => assert.equal(result.fonts[0].glyphs[i].fillRule, rule, label));
});

test('every style of a movie is read, and a font without layout gets metrics from its outlines', async () => {
  const bytes = swf.movie([
    swf.testFont({ id: 1, name: 'S', kind: 'square' }),
    swf.testFont({ id: 2, name: 'S', kind: 'triangle', bold: true }),
    swf.testFont({ id: 3, name: 'S', kind: 'square', italic: true, layout: false }),
  ]);
  const result = await parse(bytes);
  assert.equal(result.error, undefined, result.error);
  assert.deepEqual(result.fonts.map((f) => [f.id, f.bold, f.italic]),
                   [[1, false, false], [2, true, false], [3, false, true]]);
  const plain = result.fonts[2];
  const a = plain.glyphs.find((g) => g.code === 65);
  assert.equal(plain.ascent, 700 * 20);
  assert.ok(a.advance > 900 * 20 && a.advance < 1100 * 20, String(a.advance));
});

// Movies that must be refused: each with what is wrong with it.
function damagedMovies() {
  const good = swf.movie([swf.testFont({})]);
  const goodCompressed = swf.movie([swf.testFont({})], { compressed: true });
  const cases = [];
  cases.push(['empty file', Buffer.alloc(0)]);
  cases.push(['not a movie', Buffer.from('<html>not found</html>')]);
  cases.push(['LZMA movie', Buffer.from([0x5a, 0x57, 0x53, 13, 40, 0, 0, 0, 1, 2, 3, 4])]);
  cases.push(['movie without a font', swf.movie([])]);
  for (const cut of [9, 30, 60, 200, good.length - 40]) {
    const truncated = Buffer.from(good.subarray(0, cut));
    cases.push([`uncompressed movie cut at ${cut}`, truncated]);
  }
  cases.push(['compressed stream cut short', goodCompressed.subarray(0, goodCompressed.length - 200)]);
  const wrongLength = Buffer.from(goodCompressed);
  wrongLength.writeUInt32LE(0x7fffffff, 4);
  cases.push(['compressed movie declaring 2 GB', wrongLength]);
  const garbageZlib = Buffer.from(goodCompressed);
  garbageZlib.fill(0x55, 12, 40);
  cases.push(['compressed stream with garbage', garbageZlib]);
  // A font tag claiming more bytes than the movie has.
  const longTag = Buffer.from(good);
  const tagAt = good.indexOf(Buffer.from([0xff, 0x12]));
  longTag.writeUInt32LE(0x00ffffff, tagAt + 2);
  cases.push(['font tag longer than the movie', longTag]);
  // A glyph offset pointing beyond its font.
  const badOffset = Buffer.from(good);
  const offsetsAt = tagAt + 6 + 2 + 1 + 1 + 1 + 5 + 2;
  badOffset.writeUInt16LE(0xfff0, offsetsAt + 2);
  cases.push(['glyph offset beyond the font', badOffset]);
  // A code table offset before the shapes.
  const badCodeTable = Buffer.from(good);
  const count = good.readUInt16LE(offsetsAt - 2);
  badCodeTable.writeUInt16LE(2, offsetsAt + count * 2);
  cases.push(['code table inside the offsets', badCodeTable]);
  return cases;
}

test('damaged movies are refused', async () => {
  for (const [label, bytes] of damagedMovies()) {
    const result = await parse(bytes);
    assert.ok(result.error, `${label}: was accepted`);
  }
});

test('a decompression bomb is cut at the declared length', async () => {
  // 50 MB of zeros behind a header that declares a small movie: the reader
  // stops at the declared length and refuses the result (it holds no font).
  const zeros = zlib.deflateSync(Buffer.alloc(50 * 1024 * 1024));
  const head = Buffer.from([0x43, 0x57, 0x53, 10, 0, 0, 0, 0]);
  head.writeUInt32LE(4096, 4);
  const result = await parse(Buffer.concat([head, zeros]));
  assert.match(result.error || '', /font|ends/);
});

test('random damage to a movie never hangs the reader', async () => {
  // Deterministic byte flips over a compressed and an uncompressed movie;
  // every parse must settle, accepted or refused.
  const originals = [swf.movie([swf.testFont({ kind: 'round' })]),
                     swf.movie([swf.testFont({ kind: 'ring', font3: false })])];
  let seed = 12345;
  const random = () => (seed = (seed * 1103515245 + 12345) % 2147483648) / 2147483648;
  const batch = [];
  for (const original of originals) {
    for (let i = 0; i < 150; i++) {
      const copy = Buffer.from(original);
      const flips = 1 + Math.floor(random() * 6);
      for (let f = 0; f < flips; f++) copy[8 + Math.floor(random() * (copy.length - 8))] = Math.floor(random() * 256);
      batch.push([...copy]);
    }
  }
  const outcome = await page.evaluate(async (movies) => {
    let accepted = 0, refused = 0;
    for (const bytes of movies) {
      try {
        await window.sIFR.parseMovie(new Uint8Array(bytes));
        accepted++;
      } catch (e) {
        if (e.name !== 'MovieError') throw new Error('unexpected ' + e.name + ': ' + e.message);
        refused++;
      }
    }
    return { accepted, refused };
  }, batch);
  assert.equal(outcome.accepted + outcome.refused, batch.length);
  assert.ok(outcome.refused > 0);
});
