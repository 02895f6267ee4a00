// Comparing the kit's drawing of a text with FreeType's rendering of the same
// text (through ImageMagick), glyph by glyph.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { execFileSync } from 'node:child_process';
import { decodePng } from './png.mjs';
import { tempDir } from './harness.mjs';

// A mask of the pixels passing `inked`, cropped to their bounding box.
export function mask(image, inked) {
  let left = Infinity, top = Infinity, right = -1, bottom = -1;
  for (let y = 0; y < image.height; y++) {
    for (let x = 0; x < image.width; x++) {
      if (!inked(image.at(x, y))) continue;
      left = Math.min(left, x); right = Math.max(right, x);
      top = Math.min(top, y); bottom = Math.max(bottom, y);
    }
  }
  const width = right - left + 1, height = bottom - top + 1;
  const bits = new Uint8Array(Math.max(0, width * height));
  for (let y = 0; y < height; y++)
    for (let x = 0; x < width; x++) bits[y * width + x] = inked(image.at(left + x, top + y)) ? 1 : 0;
  return { width, height, bits, get: (x, y) => (x >= 0 && y >= 0 && x < width && y < height ? bits[y * width + x] : 0) };
}

// Column ranges of ink separated by empty columns (glyphs, or glyphs that touch).
function clusters(m) {
  const list = [];
  let start = -1;
  for (let x = 0; x <= m.width; x++) {
    let inked = false;
    for (let y = 0; x < m.width && y < m.height && !inked; y++) inked = !!m.get(x, y);
    if (inked && start < 0) start = x;
    if (!inked && start >= 0) { list.push([start, x - 1]); start = -1; }
  }
  return list;
}

// Ink of `a` in columns a0..a1 that has ink of `b` within one pixel, with
// b shifted by dx: [inked, matched].
function covered(a, b, a0, a1, dx, r = 1) {
  let ink = 0, hit = 0;
  for (let y = 0; y < a.height; y++) {
    for (let x = a0; x <= a1; x++) {
      if (!a.get(x, y)) continue;
      ink++;
      let found = false;
      for (let dy = -r; dy <= r && !found; dy++) for (let ex = -r; ex <= r && !found; ex++) if (b.get(x + dx + ex, y + dy)) found = true;
      if (found) hit++;
    }
  }
  return [ink, hit];
}

// Glyph by glyph: each column cluster of one picture against the same
// cluster of the other, lined up at its left edge (FreeType's layout rounds
// pen positions to whole pixels, the kit's does not, so the word as a whole
// drifts by a pixel or two).
export function match(kit, ft) {
  const ck = clusters(kit), cf = clusters(ft);
  if (ck.length !== cf.length) return { clusters: [ck.length, cf.length] };
  let fInk = 0, fHit = 0, kInk = 0, kHit = 0, exact = 0;
  ck.forEach(([k0, k1], i) => {
    const [f0, f1] = cf[i];
    const [a, b] = covered(ft, kit, f0, f1, k0 - f0);
    const [c, d] = covered(kit, ft, k0, k1, f0 - k0);
    exact += covered(ft, kit, f0, f1, k0 - f0, 0)[1];
    fInk += a; fHit += b; kInk += c; kHit += d;
  });
  // exact: pixels inked in both, over pixels inked in either.
  return { clusters: [ck.length, cf.length], recall: fHit / fInk, precision: kHit / kInk,
           exact: exact / (fInk + kInk - exact) };
}

export function freetype(file, text, size) {
  const out = path.join(tempDir('freetype'), 'text.png');
  execFileSync('convert', ['-background', 'white', '-fill', 'black', '-density', '72', '-font', file,
                           '-pointsize', String(size), `label:${text}`, `PNG24:${out}`]);
  const image = decodePng(fs.readFileSync(out));
  image.at = (x, y) => { const o = (y * image.width + x) * 4; return [image.data[o], image.data[o + 1], image.data[o + 2]]; };
  return image;
}

// Asserts that the kit's ink (a mask of the drawing in the text colour) lies
// where FreeType puts the ink of `text` at `size` pixels in the font file,
// glyph by glyph; returns a line describing the agreement.
export function assertInkMatches(kit, fontFile, text, size, label) {
  const ft = mask(freetype(fontFile, text, size), (p) => p[0] + p[1] + p[2] < 3 * 128);
  const m = match(kit, ft);
  assert.equal(m.clusters[0], m.clusters[1], `${label}: glyph groups ${m.clusters}`);
  const { recall, precision } = m;
  const line = `${label}: ${(100 * recall).toFixed(1)}% of FreeType's ink covered by the kit's, ` +
      `${(100 * precision).toFixed(1)}% of the kit's ink on FreeType's (within 1px, ` +
      `${m.clusters[0]} glyph groups), ${(100 * m.exact).toFixed(1)}% exact pixel agreement; boxes ${kit.width}x${kit.height} / ${ft.width}x${ft.height}`;
  // FreeType's layout puts every glyph at a whole pixel: over a long line its
  // width drifts from the exact one by up to a quarter pixel per glyph.
  const widthTolerance = Math.max(4, m.clusters[0] / 4);
  assert.ok(Math.abs(kit.width - ft.width) <= widthTolerance && Math.abs(kit.height - ft.height) <= 2,
            `${label}: boxes ${kit.width}x${kit.height} and ${ft.width}x${ft.height}`);
  assert.ok(recall > 0.95 && precision > 0.95 && m.exact > 0.6, line);
  return line;
}
