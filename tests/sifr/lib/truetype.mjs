// Turns the simple (non-composite) glyphs of a TrueType font into a
// DefineFont3 record for the kit's tests: quadratic outlines are copied as
// they are (with the implied on-curve midpoints), scaled to 20480 units per
// em with y pointing down. Enough for comparing the kit's drawing of a real
// font with FreeType's; the program's own font-movie builder does the full job.
import fs from 'node:fs';
import { defineFont } from './swf.mjs';

export function readTrueType(file) {
  const b = fs.readFileSync(file);
  const tables = {};
  const count = b.readUInt16BE(4);
  for (let i = 0; i < count; i++) {
    const at = 12 + i * 16;
    tables[b.toString('ascii', at, at + 4)] = b.readUInt32BE(at + 8);
  }
  const head = tables.head, hhea = tables.hhea;
  const unitsPerEm = b.readUInt16BE(head + 18);
  const longLoca = b.readInt16BE(head + 50) === 1;
  const numGlyphs = b.readUInt16BE(tables.maxp + 4);
  const hMetrics = b.readUInt16BE(hhea + 34);
  const advance = (g) => b.readUInt16BE(tables.hmtx + 4 * Math.min(g, hMetrics - 1));
  const loca = (g) => (longLoca ? b.readUInt32BE(tables.loca + 4 * g)
                                : b.readUInt16BE(tables.loca + 2 * g) * 2);

  // cmap: the Windows Unicode BMP subtable (format 4).
  const cmap = tables.cmap;
  let sub = -1;
  for (let i = 0; i < b.readUInt16BE(cmap + 2); i++) {
    const at = cmap + 4 + i * 8;
    if (b.readUInt16BE(at) === 3 && b.readUInt16BE(at + 2) === 1) sub = cmap + b.readUInt32BE(at + 4);
  }
  if (sub < 0 || b.readUInt16BE(sub) !== 4) throw new Error('no format 4 cmap');
  const segs = b.readUInt16BE(sub + 6) / 2;
  const ends = sub + 14, starts = ends + segs * 2 + 2, deltas = starts + segs * 2, ranges = deltas + segs * 2;
  function glyphOf(code) {
    for (let s = 0; s < segs; s++) {
      const end = b.readUInt16BE(ends + 2 * s);
      if (code > end) continue;
      const start = b.readUInt16BE(starts + 2 * s);
      if (code < start) return 0;
      const delta = b.readInt16BE(deltas + 2 * s);
      const range = b.readUInt16BE(ranges + 2 * s);
      if (!range) return (code + delta) & 0xffff;
      const g = b.readUInt16BE(ranges + 2 * s + range + 2 * (code - start));
      return g ? (g + delta) & 0xffff : 0;
    }
    return 0;
  }

  // The contours of a simple glyph as lists of {x, y, on}.
  function contours(g) {
    if (g >= numGlyphs) return [];
    const start = tables.glyf + loca(g);
    if (loca(g + 1) === loca(g)) return [];
    const n = b.readInt16BE(start);
    if (n < 0) return null;  // composite
    const endPts = [];
    for (let i = 0; i < n; i++) endPts.push(b.readUInt16BE(start + 10 + 2 * i));
    const points = n ? endPts[n - 1] + 1 : 0;
    let p = start + 10 + 2 * n;
    p += 2 + b.readUInt16BE(p);
    const flags = [];
    while (flags.length < points) {
      const f = b[p++];
      flags.push(f);
      if (f & 8) {
        let repeat = b[p++];
        while (repeat-- > 0) flags.push(f);
      }
    }
    const xs = [], ys = [];
    let v = 0;
    for (const f of flags) {
      if (f & 2) v += f & 16 ? b[p++] : -b[p++];
      else if (!(f & 16)) { v += b.readInt16BE(p); p += 2; }
      xs.push(v);
    }
    v = 0;
    for (const f of flags) {
      if (f & 4) v += f & 32 ? b[p++] : -b[p++];
      else if (!(f & 32)) { v += b.readInt16BE(p); p += 2; }
      ys.push(v);
    }
    const result = [];
    let first = 0;
    for (const last of endPts) {
      const c = [];
      for (let i = first; i <= last; i++) c.push({ x: xs[i], y: ys[i], on: !!(flags[i] & 1) });
      result.push(c);
      first = last + 1;
    }
    return result;
  }

  return {
    unitsPerEm,
    ascent: b.readInt16BE(hhea + 4),
    descent: -b.readInt16BE(hhea + 6),
    lineGap: b.readInt16BE(hhea + 8),
    glyphOf, advance, contours,
  };
}

// SWF contour steps (see swf.shape) from TrueType points.
function toSteps(points, k) {
  const X = (x) => Math.round(x * k), Y = (y) => Math.round(-y * k);
  const n = points.length;
  // Start on an on-curve point, or on the midpoint of two off-curve ones.
  let startIndex = points.findIndex((pt) => pt.on);
  let start;
  if (startIndex < 0) {
    start = { x: (points[0].x + points[n - 1].x) / 2, y: (points[0].y + points[n - 1].y) / 2 };
    startIndex = 0;
  } else {
    start = points[startIndex];
    startIndex++;
  }
  const steps = [[X(start.x), Y(start.y)]];
  let control = null;
  for (let i = 0; i < n; i++) {
    const pt = points[(startIndex + i) % n];
    if (pt.on) {
      if (control) steps.push(['q', X(control.x), Y(control.y), X(pt.x), Y(pt.y)]);
      else steps.push([X(pt.x), Y(pt.y)]);
      control = null;
    } else {
      if (control) {
        const mid = { x: (control.x + pt.x) / 2, y: (control.y + pt.y) / 2 };
        steps.push(['q', X(control.x), Y(control.y), X(mid.x), Y(mid.y)]);
      }
      control = pt;
    }
  }
  if (control) steps.push(['q', X(control.x), Y(control.y), X(start.x), Y(start.y)]);
  else if (steps.length > 1) {
    const last = steps[steps.length - 1];
    if (last[0] !== steps[0][0] || last[1] !== steps[0][1]) steps.push([X(start.x), Y(start.y)]);
  }
  // Drop zero-length straight edges.
  return steps.filter((s, i) => i === 0 || s[0] === 'q' ||
      s[0] !== steps[i - 1][steps[i - 1][0] === 'q' ? 3 : 0] || s[1] !== steps[i - 1][steps[i - 1][0] === 'q' ? 4 : 1]);
}

// A DefineFont3 of the printable ASCII characters of a TrueType file; with
// font3 false a DefineFont2 in a 1024-unit em with narrow offsets, as tools
// of the Flash years wrote them (fill1: the ink on the right of the edges).
export function fontRecordFromTrueType(file, {
  id = 1, name = 'Font', bold = false, italic = false, font3 = true, fill1 = false, kerning = [],
} = {}) {
  const tt = readTrueType(file);
  const k = (font3 ? 20480 : 1024) / tt.unitsPerEm;
  const glyphs = [];
  for (let code = 32; code <= 126; code++) {
    const g = tt.glyphOf(code);
    const cs = tt.contours(g) || [];
    glyphs.push({
      code,
      contours: cs.filter((c) => c.length > 1).map((c) => toSteps(c, k)),
      advance: Math.round(tt.advance(g) * k),
    });
  }
  return defineFont({
    font3, id, name, bold, italic, glyphs, fill1,
    ascent: Math.min(32767, Math.round(tt.ascent * k)),
    descent: Math.min(32767, Math.round(tt.descent * k)),
    leading: Math.round(tt.lineGap * k),
    kerning: kerning.map(([a, b, value]) => [a, b, Math.round(value * k)]),
    wideOffsets: font3,
  });
}
