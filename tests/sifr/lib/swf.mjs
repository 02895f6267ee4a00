// A small SWF font-movie writer for the kit's tests: DefineFont2/DefineFont3
// records built from straight and curved contours, in uncompressed (FWS) or
// zlib-compressed (CWS) movies. Written from the format description, apart
// from the kit's reader, so each checks the other.
import zlib from 'node:zlib';

class BitWriter {
  constructor() { this.bits = []; }
  ub(value, count) {
    for (let i = count - 1; i >= 0; i--) this.bits.push(Math.floor(value / 2 ** i) % 2);
  }
  sb(value, count) {
    this.ub(value < 0 ? 2 ** count + value : value, count);
  }
  bytes() {
    const out = [];
    for (let i = 0; i < this.bits.length; i += 8) {
      let byte = 0;
      for (let b = 0; b < 8; b++) byte = byte * 2 + (this.bits[i + b] || 0);
      out.push(byte);
    }
    return out;
  }
}

// Bits needed to hold every value as a signed number.
export function signedBits(...values) {
  let bits = 1;
  for (const v of values) {
    while (!(v >= -(2 ** (bits - 1)) && v < 2 ** (bits - 1))) bits++;
  }
  return bits;
}

export function rect(xmin, xmax, ymin, ymax) {
  const w = new BitWriter();
  const n = signedBits(xmin, xmax, ymin, ymax);
  w.ub(n, 5);
  for (const v of [xmin, xmax, ymin, ymax]) w.sb(v, n);
  return w.bytes();
}

const u16 = (v) => [v & 0xff, (v >> 8) & 0xff];
const s16 = (v) => u16(v < 0 ? 0x10000 + v : v);
const u32 = (v) => [v & 0xff, (v >>> 8) & 0xff, (v >>> 16) & 0xff, (v >>> 24) & 0xff];

// A glyph SHAPE. Each contour is a list of steps after its start point:
// [x, y] is a straight edge to (x, y); ['q', cx, cy, x, y] a quadratic one.
// Coordinates are absolute, in the record's units, y down.
export function shape(contours, { fill1 = false } = {}) {
  const w = new BitWriter();
  w.ub(1, 4);  // fill bits
  w.ub(0, 4);  // line bits
  let x = 0, y = 0;
  contours.forEach((contour, index) => {
    const [sx, sy] = contour[0];
    w.ub(0, 1);
    // new styles, line style, fill1, fill0, move
    const styleFlags = index === 0 ? (fill1 ? 0b00101 : 0b00011) : 0b00001;
    w.ub(styleFlags, 5);
    const n = signedBits(sx, sy);
    w.ub(n, 5);
    w.sb(sx, n);
    w.sb(sy, n);
    if (index === 0) w.ub(1, 1);
    x = sx; y = sy;
    for (const step of contour.slice(1)) {
      if (step[0] === 'q') {
        const [, cx, cy, ax, ay] = step;
        const d = [cx - x, cy - y, ax - cx, ay - cy];
        const bits = Math.max(2, signedBits(...d));
        w.ub(1, 1); w.ub(0, 1); w.ub(bits - 2, 4);
        for (const v of d) w.sb(v, bits);
        x = ax; y = ay;
      } else {
        const [ex, ey] = step;
        const dx = ex - x, dy = ey - y;
        const bits = Math.max(2, signedBits(dx, dy));
        w.ub(1, 1); w.ub(1, 1); w.ub(bits - 2, 4);
        if (dx !== 0 && dy !== 0) {
          w.ub(1, 1); w.sb(dx, bits); w.sb(dy, bits);
        } else if (dx === 0) {
          w.ub(0, 1); w.ub(1, 1); w.sb(dy, bits);
        } else {
          w.ub(0, 1); w.ub(0, 1); w.sb(dx, bits);
        }
        x = ex; y = ey;
      }
    }
  });
  w.ub(0, 6);
  return w.bytes();
}

function tagHeader(code, length) {
  return [...u16((code << 6) | 0x3f), ...u32(length)];
}

// A DefineFont3 (font3 true, units ×20) or DefineFont2 record, header included.
// glyphs: [{code, contours, advance}], sorted by code by the caller.
export function defineFont({
  font3 = true, id = 1, name = 'Test', bold = false, italic = false, glyphs,
  ascent = 0, descent = 0, leading = 0, kerning = [], layout = true,
  wideOffsets = false, wideCodes = true, fill1 = false,
}) {
  const body = [];
  body.push(...u16(id));
  body.push((layout ? 0x80 : 0) | (wideOffsets ? 0x08 : 0) | (wideCodes ? 0x04 : 0) |
            (italic ? 0x02 : 0) | (bold ? 0x01 : 0));
  body.push(1);  // Latin
  const nameBytes = [...Buffer.from(name + '\0', 'utf8')];
  body.push(nameBytes.length, ...nameBytes);
  body.push(...u16(glyphs.length));
  const shapes = glyphs.map((g) => shape(g.contours, { fill1 }));
  const entry = wideOffsets ? u32 : u16;
  let offset = (glyphs.length + 1) * (wideOffsets ? 4 : 2);
  const table = [];
  for (const s of shapes) {
    table.push(...entry(offset));
    offset += s.length;
  }
  table.push(...entry(offset));  // the code table
  body.push(...table);
  for (const s of shapes) body.push(...s);
  for (const g of glyphs) body.push(...(wideCodes ? u16(g.code) : [g.code]));
  if (layout) {
    body.push(...s16(ascent), ...s16(descent), ...s16(leading));
    for (const g of glyphs) body.push(...s16(g.advance));
    for (const g of glyphs) body.push(...rect(0, 0, 0, 0));
    body.push(...u16(kerning.length));
    for (const [a, b, adj] of kerning) {
      body.push(...(wideCodes ? u16(a) : [a]), ...(wideCodes ? u16(b) : [b]), ...s16(adj));
    }
  }
  return [...tagHeader(font3 ? 75 : 48, body.length), ...body];
}

export function defineFontName(id, name, copyright = '') {
  const body = [...u16(id), ...Buffer.from(name + '\0', 'utf8'), ...Buffer.from(copyright + '\0', 'utf8')];
  return [...tagHeader(88, body.length), ...body];
}

// A whole movie around the given tags: FileAttributes first, ShowFrame, End.
export function movie(tags, { compressed = false, version = 10 } = {}) {
  const rest = [
    ...rect(0, 2000, 0, 2000), 0x00, 0x0c, ...u16(1),
    0x44, 0x11, 0, 0, 0, 0,
    ...tags.flat(),
    0x40, 0x00,
    0x00, 0x00,
  ];
  const length = 8 + rest.length;
  const head = [compressed ? 0x43 : 0x46, 0x57, 0x53, version, ...u32(length)];
  if (!compressed) return Buffer.from([...head, ...rest]);
  return Buffer.concat([Buffer.from(head), zlib.deflateSync(Buffer.from(rest))]);
}

// ---- Test fonts ---------------------------------------------------------------

// Every printable ASCII character but the space is one outline in a
// 1024-unit em (×20 for DefineFont3): a square x 100..900, y 0..-700
// ("square"), a triangle with its point at the top ("triangle"), or a square
// with a square hole ("ring"). Advance 1000, space 500; ascent 900, descent 200.
export const EM = 1024;
export const ADVANCE = 1000;
export const SPACE_ADVANCE = 500;
export const ASCENT = 900;
export const DESCENT = 200;

export function outline(kind, k = 20) {
  const p = (x, y) => [x * k, y * k];
  if (kind === 'triangle') return [[p(100, 0), p(500, -700), p(900, 0), p(100, 0)]];
  if (kind === 'ring') {
    return [
      [p(100, 0), p(100, -700), p(900, -700), p(900, 0), p(100, 0)],
      [p(300, -200), p(700, -200), p(700, -500), p(300, -500), p(300, -200)],
    ];
  }
  if (kind === 'round') {
    // A curved blob: quadratic edges around a diamond.
    return [[p(500, 0), ['q', ...p(900, 0), ...p(900, -350)], ['q', ...p(900, -700), ...p(500, -700)],
             ['q', ...p(100, -700), ...p(100, -350)], ['q', ...p(100, 0), ...p(500, 0)]]];
  }
  return [[p(100, 0), p(100, -700), p(900, -700), p(900, 0), p(100, 0)]];
}

export function testFont({ kind = 'square', font3 = true, kerning = [], ...rest } = {}) {
  const k = font3 ? 20 : 1;
  const glyphs = [{ code: 32, contours: [], advance: SPACE_ADVANCE * k }];
  for (let code = 33; code <= 126; code++)
    glyphs.push({ code, contours: outline(kind, k), advance: ADVANCE * k });
  return defineFont({
    font3, glyphs, ascent: ASCENT * k, descent: DESCENT * k, leading: 0,
    kerning: kerning.map(([a, b, adj]) => [a, b, adj * k]), ...rest,
  });
}
