/*
 * sifr.js - Letterloom's sIFR kit.
 *
 * Draws the text of chosen page elements in the fonts of SWF font movies,
 * without any plug-in: the movie is read in the browser (every DefineFont3 and
 * DefineFont2 record in it) and the text is drawn as inline SVG, with the four
 * Flash filters rebuilt as SVG filters. The calls are those of sIFR 3:
 *
 *   var title = { src: 'fonts/Title.swf' };
 *   sIFR.activate(title);
 *   sIFR.replace(title, { selector: 'h1', css: ['.sIFR-root { color: #333333; }'],
 *                         filters: { DropShadow: { distance: 2 } }, wmode: 'transparent' });
 *
 * Global options (set them on the sIFR object before the page has loaded,
 * for instance in sifr-config.js):
 *
 *   sIFR.useStyleCheck            default false. When true, nothing is replaced
 *                                 until sIFR-screen.css is in effect (checked
 *                                 with a probe element, for at most 3 seconds).
 *   sIFR.fixHover                 default true. When true, a drawn link also
 *                                 shows its hover colour while the original
 *                                 link (kept for screen readers and keyboard
 *                                 users) has the keyboard focus.
 *   sIFR.fitExactly               default false. When true, the drawing is
 *                                 exactly as high as its lines; when false it
 *                                 keeps at least the height the element had.
 *   sIFR.repaintOnResize          default true. Redraw an element whenever its
 *                                 width changes (wrapping and alignment follow).
 *   sIFR.preserveSingleWhitespace default false. An element whose text is only
 *                                 white space is replaced (an empty line of the
 *                                 font's height) when true and left as it is
 *                                 when false.
 *   sIFR.fromLocal                default true. Pages opened from the local
 *                                 disk (file:) draw their fonts from the
 *                                 script copy beside each movie (Font.swf.js,
 *                                 which Letterloom writes when it stores a
 *                                 project); when false such pages keep their
 *                                 plain text.
 *   sIFR.autoInitialize           default true. Replace as soon as the document
 *                                 has been read; when false, call
 *                                 sIFR.initialize() yourself.
 *   sIFR.forceTextTransform       default true. Apply the element's CSS
 *                                 text-transform (uppercase, lowercase,
 *                                 capitalize) to the drawn text.
 *
 * Options of one replace call: selector (CSS selector), css (a string or an
 * array of rules for .sIFR-root, a, a:link, a:hover), filters (BlurFilter /
 * Blur, DropShadow, Glow, Bevel, in the order given), wmode ('transparent'
 * leaves the background to the page; anything else paints the .sIFR-root
 * background colour), fitExactly, forceSingleLine, tuneHeight and offsetTop
 * (pixels), and onReplacement (called with each element drawn).
 *
 * Movies are read once per page and address: over http(s) with fetch (a
 * request the page started before this script, window.sIFRMovieRequests
 * {address as given: promise of fetch(address)}, is taken over); where
 * the browser does not let the page read the movie (a page opened from disk,
 * a movie on another site without CORS) from its script copy Font.swf.js,
 * loaded with a script element. While the movies its elements need are
 * read the page stays hidden (for at most 3 seconds), and all elements are
 * drawn together, so that nothing on it moves when the fonts arrive.
 *
 * Whatever goes wrong (no movie, a damaged movie, a browser without SVG or
 * fetch), the element keeps its plain HTML text, in the colour, size,
 * alignment, weight and link colours of the replace call and in a generic
 * family close to the font; the console names the cause once. The original
 * text always stays in the element (class sIFR-alternate) for screen readers,
 * search engines and printing; the drawing carries a transparent copy of the
 * text, so that selecting and copying it gives the text as written.
 */
(function (global) {
  'use strict';

  var document = global.document;
  if (global.sIFR && global.sIFR.isLetterloomKit) return;  // loaded twice

  var startedAt = now();
  var SVG_NS = 'http://www.w3.org/2000/svg';

  // Limits that keep a hostile movie from hurting the page.
  var MAX_MOVIE_BYTES = 16 * 1024 * 1024;     // as fetched
  var MAX_INFLATED_BYTES = 64 * 1024 * 1024;  // after decompression
  var MAX_TEXT_LENGTH = 20000;                // characters drawn per element
  var STYLE_CHECK_MS = 3000;
  // While the movies its elements need are read, the page is hidden at most
  // this long (as long as browsers hide text waiting for a web font).
  var HIDE_MS = 3000;

  function now() {
    return global.performance && global.performance.now ? global.performance.now() : Date.now();
  }

  // ---- Errors ------------------------------------------------------------------

  // `general` marks a cause that is the browser's, not the movie's: it is
  // named once for the whole page.
  function MovieError(message, general) {
    this.name = 'MovieError';
    this.message = message;
    this.general = !!general;
  }
  MovieError.prototype = Object.create(Error.prototype);

  function fail(message) {
    throw new MovieError(message);
  }

  // ---- Byte and bit readers (every read is checked against the end) -----------

  function ByteReader(bytes, start, end) {
    this.bytes = bytes;
    this.pos = start;
    this.end = end;
  }
  ByteReader.prototype.need = function (count) {
    if (count < 0 || this.pos + count > this.end) fail('record ends early');
  };
  ByteReader.prototype.u8 = function () {
    this.need(1);
    return this.bytes[this.pos++];
  };
  ByteReader.prototype.u16 = function () {
    this.need(2);
    var b = this.bytes, p = this.pos;
    this.pos += 2;
    return b[p] | (b[p + 1] << 8);
  };
  ByteReader.prototype.s16 = function () {
    var v = this.u16();
    return v >= 0x8000 ? v - 0x10000 : v;
  };
  ByteReader.prototype.u32 = function () {
    this.need(4);
    var b = this.bytes, p = this.pos;
    this.pos += 4;
    return (b[p] | (b[p + 1] << 8) | (b[p + 2] << 16)) + b[p + 3] * 0x1000000;
  };
  ByteReader.prototype.skip = function (count) {
    this.need(count);
    this.pos += count;
  };

  // Bit fields, most significant bit first, never past `end` (a byte offset).
  // Reads whole bytes' worth of bits at a time: glyph outlines are thousands
  // of small fields.
  function BitReader(bytes, start, end) {
    this.bytes = bytes;
    this.bit = start * 8;
    this.endBit = end * 8;
  }
  BitReader.prototype.ub = function (count) {
    var bit = this.bit;
    if (bit + count > this.endBit) fail('bit field ends early');
    var bytes = this.bytes;
    var at = bit >> 3;
    this.bit = bit + count;
    // Up to 24 bits lie within the four bytes from the current one: one
    // 32-bit word, shifted, with no loop. Near the end, byte by byte.
    if (count <= 24 && at + 3 < bytes.length) {
      if (count === 0) return 0;
      var word = (bytes[at] << 24) | (bytes[at + 1] << 16) | (bytes[at + 2] << 8) | bytes[at + 3];
      return (word << (bit & 7)) >>> (32 - count);
    }
    var value = 0;
    while (count > 0) {
      var left = 8 - (bit & 7);  // bits left in the current byte
      var take = left < count ? left : count;
      var bits = (bytes[bit >> 3] >> (left - take)) & ((1 << take) - 1);
      value = value * (1 << take) + bits;
      bit += take;
      count -= take;
    }
    return value;
  };
  BitReader.prototype.sb = function (count) {
    if (count === 0) return 0;
    var value = this.ub(count);
    if (count === 32) return value | 0;
    var top = 1 << (count - 1);
    return value >= top ? value - top * 2 : value;
  };
  BitReader.prototype.bytePos = function () {
    return Math.ceil(this.bit / 8);
  };

  // ---- Movie container ---------------------------------------------------------

  // The whole movie as it would be uncompressed (header included).
  function inflateMovie(bytes) {
    if (bytes.length < 8) return Promise.reject(new MovieError('not a movie: too short'));
    var sig = String.fromCharCode(bytes[0], bytes[1], bytes[2]);
    var declared = new ByteReader(bytes, 4, 8).u32();
    if (sig === 'FWS') return Promise.resolve(bytes);
    if (sig === 'ZWS') return Promise.reject(new MovieError('LZMA movies are not supported'));
    if (sig !== 'CWS') return Promise.reject(new MovieError('not a movie: bad signature'));
    if (typeof global.DecompressionStream !== 'function')
      return Promise.reject(new MovieError('this browser cannot decompress font movies (no DecompressionStream)', true));
    if (declared < 8 || declared > MAX_INFLATED_BYTES)
      return Promise.reject(new MovieError('declared movie length out of range'));
    return inflateZlib(bytes.subarray(8), declared - 8).then(function (body) {
      var whole = new Uint8Array(8 + body.length);
      whole.set(bytes.subarray(0, 8), 0);
      whole.set(body, 8);
      return whole;
    });
  }

  // Inflates a zlib stream, keeping at most `expected` bytes: a stream that
  // grows beyond the length the header declares is cut there, and one that
  // breaks off early is an error.
  function inflateZlib(data, expected) {
    // The bytes are written straight into the stream: a Blob's stream would
    // go through the browser's blob store, a round trip per chunk.
    var reader;
    try {
      var inflater = new global.DecompressionStream('deflate');
      var writer = inflater.writable.getWriter();
      // Damage shows on the reading side; these would only repeat it.
      writer.write(data).catch(function () {});
      writer.close().catch(function () {});
      reader = inflater.readable.getReader();
    } catch (e) {
      return Promise.reject(new MovieError('cannot decompress: ' + e.message));
    }
    var out = new Uint8Array(expected);
    var filled = 0;
    function pump() {
      return reader.read().then(function (chunk) {
        if (chunk.done) {
          if (filled < expected) fail('compressed movie ends early');
          return out;
        }
        var part = chunk.value;
        var room = expected - filled;
        out.set(part.length > room ? part.subarray(0, room) : part, filled);
        filled += Math.min(part.length, room);
        if (filled >= expected) {
          reader.cancel().catch(function () {});
          return out;
        }
        return pump();
      }, function (error) {
        // Junk after a complete stream is harmless; anything else is damage.
        if (filled >= expected) return out;
        throw new MovieError('damaged compressed movie: ' + (error && error.message));
      });
    }
    return pump();
  }

  // Every font record of an uncompressed movie.
  function parseMovie(bytes) {
    if (bytes.length < 9) fail('not a movie: too short');
    var version = bytes[3];
    var declared = new ByteReader(bytes, 4, 8).u32();
    // A file longer than it declares is read up to the declared length only.
    var end = Math.min(bytes.length, Math.max(declared, 9));
    var frame = new BitReader(bytes, 8, end);
    var nbits = frame.ub(5);
    frame.ub(nbits * 4);
    var r = new ByteReader(bytes, frame.bytePos(), end);
    r.skip(4);  // frame rate, frame count
    var fonts = [];
    var names = {};
    while (r.pos + 2 <= end) {
      var head = r.u16();
      var code = head >> 6;
      var length = head & 0x3f;
      if (length === 0x3f) length = r.u32();
      if (length > end - r.pos) fail('tag ' + code + ' runs past the end of the movie');
      var bodyStart = r.pos;
      if (code === 0) break;
      if (code === 48 || code === 75) {
        fonts.push(parseDefineFont(bytes, bodyStart, bodyStart + length, code === 75));
      } else if (code === 88) {
        var nameTag = new ByteReader(bytes, bodyStart, bodyStart + length);
        var id = nameTag.u16();
        names[id] = readCString(nameTag);
      }
      r.pos = bodyStart + length;
    }
    if (!fonts.length) fail('the movie holds no font');
    fonts.forEach(function (font, index) {
      font.index = index;
      if (names[font.id]) font.fullName = names[font.id];
    });
    return { version: version, fonts: fonts };
  }

  var utf8 = null;  // one decoder for the page: making one is not cheap

  function decodeText(bytes) {
    try {
      if (!utf8) utf8 = new TextDecoder('utf-8');
      return utf8.decode(bytes);
    } catch (e) {
      var s = '';
      for (var i = 0; i < bytes.length; i++) s += String.fromCharCode(bytes[i]);
      return s;
    }
  }

  function readCString(r) {
    var start = r.pos;
    while (r.pos < r.end && r.bytes[r.pos] !== 0) r.pos++;
    var text = decodeText(r.bytes.subarray(start, r.pos));
    if (r.pos < r.end) r.pos++;
    return text;
  }

  // ---- DefineFont2 / DefineFont3 ------------------------------------------------

  function parseDefineFont(bytes, start, end, isFont3) {
    var r = new ByteReader(bytes, start, end);
    var font = { id: r.u16() };
    var flags = r.u8();
    font.hasLayout = !!(flags & 0x80);
    var wideOffsets = !!(flags & 0x08);
    var wideCodes = !!(flags & 0x04);
    font.italic = !!(flags & 0x02);
    font.bold = !!(flags & 0x01);
    r.u8();  // language
    var nameLength = r.u8();
    r.need(nameLength);
    font.name = decodeText(bytes.subarray(r.pos, r.pos + nameLength)).replace(/\0+$/, '');
    r.pos += nameLength;
    font.unitsPerEm = isFont3 ? 20480 : 1024;
    var count = r.u16();
    var tableStart = r.pos;
    var offsets = new Array(count);
    for (var i = 0; i < count; i++) offsets[i] = wideOffsets ? r.u32() : r.u16();
    var codeTableOffset = count > 0 ? (wideOffsets ? r.u32() : r.u16()) : r.pos - tableStart;
    var shapesStart = r.pos;
    var codeTable = tableStart + codeTableOffset;
    if (codeTable < shapesStart || codeTable > end) fail('code table outside its font');

    var glyphs = new Array(count);
    for (i = 0; i < count; i++) {
      var shapeStart = tableStart + offsets[i];
      var shapeEnd = i + 1 < count ? tableStart + offsets[i + 1] : codeTable;
      // Shapes are stored in order; a shape whose neighbour does not follow
      // it may run to the code table, never further.
      if (shapeEnd < shapeStart) shapeEnd = codeTable;
      if (shapeStart < shapesStart || shapeStart > codeTable || shapeEnd > codeTable)
        fail('glyph ' + i + ' lies outside its font');
      glyphs[i] = new Glyph(bytes, shapeStart, shapeEnd);
    }

    r.pos = codeTable;
    var codes = new Map();
    for (i = 0; i < count; i++) {
      var code = wideCodes ? r.u16() : r.u8();
      glyphs[i].code = code;
      if (!codes.has(code)) codes.set(code, i);
    }
    font.glyphs = glyphs;
    font.codes = codes;
    font.kerning = new Map();

    if (font.hasLayout) {
      font.ascent = r.s16();
      font.descent = r.s16();
      font.leading = r.s16();
      for (i = 0; i < count; i++) glyphs[i].advance = r.s16();
      for (i = 0; i < count; i++) {
        // Bounds are skipped: the outlines give better ones. A RECT is 5
        // bits of field size, then four fields of that size.
        var fieldBits = bytes[r.pos] >> 3;
        r.skip(Math.ceil((5 + fieldBits * 4) / 8));
      }
      var pairs = r.u16();
      for (i = 0; i < pairs; i++) {
        var left = wideCodes ? r.u16() : r.u8();
        var right = wideCodes ? r.u16() : r.u8();
        font.kerning.set(left * 65536 + right, r.s16());
      }
    } else {
      // Without layout the outlines give the metrics.
      var top = 0, bottom = 0;
      glyphs.forEach(function (g) {
        if (g.box) {
          top = Math.min(top, g.box[1]);
          bottom = Math.max(bottom, g.box[3]);
        }
        g.advance = g.box ? g.box[2] + font.unitsPerEm / 20 : font.unitsPerEm / 4;
      });
      font.ascent = top < 0 ? -top : font.unitsPerEm * 0.8;
      font.descent = bottom > 0 ? bottom : font.unitsPerEm * 0.2;
      font.leading = 0;
    }
    return font;
  }

  var MOVE = 0, LINE = 1, CURVE = 2;

  // A glyph: its advance and character code, and its outline, read from the
  // movie's SHAPE record when first needed (a page draws few of a movie's
  // glyphs, in one or two of its styles). The outline is its edges as
  // numbers (MOVE x y, LINE x y, CURVE cx cy x y, absolute, in font units,
  // y down), its box, its fill rule and its drawing: its first point, the
  // rest as relative path data, where the pen ends, all from the glyph's
  // origin, and `step`, the largest number that divides every coordinate.
  // Glyphs of a line are joined into one path by a relative move from one
  // to the next.
  function Glyph(bytes, start, end) {
    this.bytes = bytes;
    this.start = start;
    this.end = end;
    this.shape = null;
    this.advance = 0;
    this.code = 0;
  }
  Glyph.prototype.outline = function () {
    if (!this.shape) this.shape = parseGlyphShape(this.bytes, this.start, this.end);
    return this.shape;
  };
  Object.defineProperty(Glyph.prototype, 'edges', {
    get: function () {
      var shape = this.outline();
      if (!shape.edges) shape.edges = absoluteEdges(shape.drawing);
      return shape.edges;
    }
  });
  Object.defineProperty(Glyph.prototype, 'box', { get: function () { return this.outline().box; } });
  Object.defineProperty(Glyph.prototype, 'fillRule', { get: function () { return this.outline().fillRule; } });
  // The outline as absolute SVG path data ("M0 0L10 0Q...").
  Object.defineProperty(Glyph.prototype, 'path', {
    get: function () {
      var e = this.edges, d = '';
      for (var i = 0; i < e.length;) {
        var op = e[i];
        if (op === CURVE) {
          d += 'Q' + e[i + 1] + ' ' + e[i + 2] + ' ' + e[i + 3] + ' ' + e[i + 4];
          i += 5;
        } else {
          d += (op === MOVE ? 'M' : 'L') + e[i + 1] + ' ' + e[i + 2];
          i += 3;
        }
      }
      return d;
    }
  });

  function gcd(a, b) {
    a = Math.abs(a);
    b = Math.abs(b);
    while (b) {
      var t = a % b;
      a = b;
      b = t;
    }
    return a;
  }

  // The relative path data of a drawing (after its first point) with every
  // number divided by `step`, a divisor of the drawing's own step, so the
  // numbers stay whole. Movies converted from TrueType fonts keep their
  // coordinates in steps of 10 or 20 units: written in such steps, path
  // data is a quarter shorter, and the browser parses and lays out less.
  function restInSteps(drawing, step) {
    var cached = drawing.restBy[step];
    if (cached !== undefined) return cached;
    var ops = drawing.ops, numbers = drawing.numbers;
    // Separators and numbers go into one list, joined once: no string for
    // every piece on the way.
    var parts = [], lastOp = '', at = 0;
    for (var i = 0; i < ops.length; i++) {
      var op = ops.charAt(i);
      var end = at + (op === 'q' ? 4 : 2);
      var n = numbers[at] / step;
      // A repeated line or curve letter may be left out.
      parts.push(op === lastOp && op !== 'm' ? (n < 0 ? '' : ' ') : op, n);
      for (at++; at < end; at++) {
        n = numbers[at] / step;
        parts.push(n < 0 ? '' : ' ', n);
      }
      lastOp = op;
    }
    var out = parts.join('');
    drawing.restBy[step] = out;
    return out;
  }

  // One glyph outline from a SHAPE record: {box, fillRule, drawing}; its
  // edges are worked out from the drawing when asked for.
  // The record's edges are relative already: the drawing keeps them as they
  // are read, in the same pass.
  function parseGlyphShape(bytes, start, end) {
    var br = new BitReader(bytes, start, end);
    var fillBits = br.ub(4);
    var lineBits = br.ub(4);
    var x = 0, y = 0;
    var moved = false;
    var box = null;
    var first = null;  // the first point, where the drawing starts
    // The edges relative to each other, as path letters (m, l, q) and their
    // numbers, and the largest divisor of every number (restInSteps).
    var ops = '';
    var numbers = [];
    var step = 0;
    // Each contour's signed area and box, for the fill rule below.
    var contours = [];
    var contour = null;
    function startContour(px, py) {
      contour = { area: 0, box: [px, py, px, py] };
      contours.push(contour);
      if (!first) {
        first = [px, py];
        step = gcd(px, py);
      } else {
        ops += 'm';
        numbers.push(px - x, py - y);
        step = gcd(gcd(step, px - x), py - y);
      }
    }
    // An edge's share of its contour's signed area, and its end in the
    // contour's box and the glyph's.
    function edgeTo(fromX, fromY, toX, toY) {
      contour.area += fromX * toY - toX * fromY;
      var b = contour.box;
      if (toX < b[0]) b[0] = toX;
      else if (toX > b[2]) b[2] = toX;
      if (toY < b[1]) b[1] = toY;
      else if (toY > b[3]) b[3] = toY;
      if (!box) {
        box = [toX, toY, toX, toY];
        return;
      }
      if (toX < box[0]) box[0] = toX;
      else if (toX > box[2]) box[2] = toX;
      if (toY < box[1]) box[1] = toY;
      else if (toY > box[3]) box[3] = toY;
    }
    // Few calls per edge: outlines are thousands of edges, read on first
    // use, before the interpreter has made this code fast.
    for (;;) {
      if (br.ub(1) === 0) {
        var flags = br.ub(5);
        if (flags === 0) break;  // end of shape
        if (flags & 0x10) fail('glyph with style arrays');
        if (flags & 0x01) {
          var bits = br.ub(5);
          var mx = br.sb(bits);
          var my = br.sb(bits);
          moved = true;
          startContour(mx, my);
          x = mx;
          y = my;
        }
        if (flags & 0x02) br.ub(fillBits);
        if (flags & 0x04) br.ub(fillBits);
        if (flags & 0x08) br.ub(lineBits);
        continue;
      }
      if (!moved) {
        moved = true;
        box = [0, 0, 0, 0];
        startContour(0, 0);
      }
      var head = br.ub(5);  // straight or curved, then the fields' size
      var n = (head & 15) + 2;
      if (head & 16) {
        var dx = 0, dy = 0;
        if (br.ub(1)) {
          dx = br.sb(n);
          dy = br.sb(n);
        } else if (br.ub(1)) {
          dy = br.sb(n);
        } else {
          dx = br.sb(n);
        }
        edgeTo(x, y, x + dx, y + dy);
        x += dx;
        y += dy;
        ops += 'l';
        numbers.push(dx, dy);
        if (step === 0 || dx % step || dy % step) step = gcd(gcd(step, dx), dy);
      } else {
        var cdx = br.sb(n), cdy = br.sb(n);
        var adx = br.sb(n), ady = br.sb(n);
        var cx = x + cdx, cy = y + cdy;
        var ax = cx + adx, ay = cy + ady;
        edgeTo(x, y, cx, cy);
        edgeTo(cx, cy, ax, ay);
        ops += 'q';
        numbers.push(cdx, cdy, cdx + adx, cdy + ady);
        if (step === 0 || cdx % step || cdy % step || adx % step || ady % step)
          step = gcd(gcd(gcd(step, cdx), cdy), gcd(adx, ady));
        x = ax;
        y = ay;
      }
    }
    var drawing = first ? { empty: false, x: first[0], y: first[1], endX: x, endY: y,
                            ops: ops, numbers: numbers, step: step || 1, restBy: {} }
                        : { empty: true };
    return { edges: null, box: box, fillRule: fillRule(contours), drawing: drawing };
  }

  // The edges of a drawing as absolute numbers (see Glyph), for tools: the
  // kit itself draws from the relative data.
  function absoluteEdges(drawing) {
    if (drawing.empty) return [];
    var x = drawing.x, y = drawing.y;
    var edges = [MOVE, x, y];
    var ops = drawing.ops, numbers = drawing.numbers;
    for (var i = 0, at = 0; i < ops.length; i++) {
      var op = ops.charAt(i);
      if (op === 'q') {
        edges.push(CURVE, x + numbers[at], y + numbers[at + 1], x + numbers[at + 2], y + numbers[at + 3]);
        x += numbers[at + 2];
        y += numbers[at + 3];
        at += 4;
      } else {
        x += numbers[at];
        y += numbers[at + 1];
        edges.push(op === 'm' ? MOVE : LINE, x, y);
        at += 2;
      }
    }
    return edges;
  }

  // Outer contours and holes turning opposite ways (as font tools write them)
  // are filled non-zero, so contours that overlap stay filled where they
  // cross. Contours that all turn one way can only mark their holes by
  // nesting: then even-odd, unless no contour lies inside another.
  function fillRule(contours) {
    var turns = 0;
    for (var i = 0; i < contours.length; i++) {
      if (contours[i].area > 0) turns |= 1;
      else if (contours[i].area < 0) turns |= 2;
    }
    if (turns === 3) return 'nonzero';
    for (var a = 0; a < contours.length; a++) {
      for (var b = 0; b < contours.length; b++) {
        var outer = contours[a].box, inner = contours[b].box;
        if (a !== b && inner[0] >= outer[0] && inner[1] >= outer[1] && inner[2] <= outer[2] &&
            inner[3] <= outer[3])
          return 'evenodd';
      }
    }
    return 'nonzero';
  }

  // ---- Loading movies (once per page and address) --------------------------------

  var movieCache = {};

  function absoluteUrl(src) {
    try {
      return new URL(src, document.baseURI).href;
    } catch (e) {
      return String(src);
    }
  }

  // The file name of a movie's address, for messages.
  function movieName(url) {
    var path = String(url).split(/[?#]/)[0];
    try {
      return decodeURIComponent(path.slice(path.lastIndexOf('/') + 1));
    } catch (e) {
      return path.slice(path.lastIndexOf('/') + 1);
    }
  }

  function readLimited(response) {
    if (!response.ok) fail('movie not found (' + response.status + ')');
    var length = Number(response.headers.get('content-length') || 0);
    if (length > MAX_MOVIE_BYTES) fail('movie too large');
    if (!response.body || !response.body.getReader) {
      return response.arrayBuffer().then(function (buffer) {
        if (buffer.byteLength > MAX_MOVIE_BYTES) fail('movie too large');
        return new Uint8Array(buffer);
      });
    }
    var reader = response.body.getReader();
    var parts = [];
    var total = 0;
    function pump() {
      return reader.read().then(function (chunk) {
        if (chunk.done) {
          if (parts.length === 1) return parts[0];
          var all = new Uint8Array(total);
          var at = 0;
          parts.forEach(function (p) {
            all.set(p, at);
            at += p.length;
          });
          return all;
        }
        total += chunk.value.length;
        if (total > MAX_MOVIE_BYTES) {
          reader.cancel().catch(function () {});
          fail('movie too large');
        }
        parts.push(chunk.value);
        return pump();
      });
    }
    return pump();
  }

  // Script copies of movies: "Font.swf.js" beside "Font.swf" holds
  // sIFR.registerMovie('<the movie in base64>'). Pages opened from disk
  // cannot read the movie itself, but may run a script beside it.
  var scriptCopies = {};  // script address -> base64 text

  function registerMovie(base64) {
    var script = document.currentScript;
    if (script && script.src && typeof base64 === 'string') scriptCopies[script.src] = base64;
  }

  function decodeBase64(text) {
    var binary;
    try {
      binary = global.atob(text);
    } catch (e) {
      fail('the script copy is damaged');
    }
    if (binary.length > MAX_MOVIE_BYTES) fail('movie too large');
    var bytes = new Uint8Array(binary.length);
    for (var i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
    return bytes;
  }

  // `why` says why the movie itself is not read, for the message when the
  // copy cannot be loaded either.
  function readScriptCopy(url, why) {
    var scriptUrl = url + '.js';
    return new Promise(function (resolve, reject) {
      var script = document.createElement('script');
      script.async = true;
      script.onload = function () {
        var text = scriptCopies[script.src];
        delete scriptCopies[script.src];
        script.parentNode.removeChild(script);
        if (typeof text !== 'string') {
          reject(new MovieError('its script copy ' + movieName(scriptUrl) + ' holds no movie'));
          return;
        }
        try {
          resolve(decodeBase64(text));
        } catch (e) {
          reject(e);
        }
      };
      script.onerror = function () {
        script.parentNode.removeChild(script);
        reject(new MovieError(why + ', and its script copy ' + movieName(scriptUrl) +
                              ' cannot be loaded either (storing the project again writes it)'));
      };
      script.src = scriptUrl;
      (document.head || document.documentElement).appendChild(script);
    });
  }

  // The request the page's head made for a movie before this script was
  // loaded (window.sIFRMovieRequests: the address as given -> the promise
  // of fetch), taken over once.
  function earlyRequest(src) {
    var requests = global.sIFRMovieRequests;
    if (!requests || !Object.prototype.hasOwnProperty.call(requests, src)) return null;
    var request = requests[src];
    delete requests[src];
    return request && typeof request.then === 'function' ? request : null;
  }

  function loadMovie(src) {
    var url = absoluteUrl(src);
    if (movieCache[url]) return movieCache[url];
    var fetched;
    if (/^file:/i.test(url)) {
      fetched = sIFR.fromLocal
          ? readScriptCopy(url, 'a page opened from disk may not read it')
          : Promise.reject(new MovieError('movies from the local disk are off (sIFR.fromLocal)', true));
    } else if (global.fetch) {
      var request = earlyRequest(src) || global.fetch(url, { credentials: 'same-origin' });
      fetched = request.then(readLimited, function () {
        // The browser refused to read it (another site without CORS, a
        // sandboxed page) or could not reach it: the script copy needs no
        // permission.
        return readScriptCopy(url, 'it cannot be read from here');
      });
    } else {
      fetched = readScriptCopy(url, 'this browser cannot read files (no fetch)');
    }
    movieCache[url] = fetched.then(inflateMovie).then(parseMovie);
    return movieCache[url];
  }

  // ---- Style rules of a replace call ----------------------------------------------

  // {'.sIFR-root': {color: ...}, 'a': {...}, 'a:link': {...}, 'a:hover': {...}}
  function parseRules(css) {
    var rules = {};
    var text = Array.isArray(css) ? css.join('\n') : String(css || '');
    text = text.replace(/\/\*[\s\S]*?\*\//g, '');
    var pattern = /([^{}]+)\{([^{}]*)\}/g;
    var match;
    while ((match = pattern.exec(text))) {
      var declarations = {};
      match[2].split(';').forEach(function (piece) {
        var colon = piece.indexOf(':');
        if (colon < 0) return;
        var name = piece.slice(0, colon).trim().toLowerCase();
        var value = piece.slice(colon + 1).replace(/!important/i, '').trim();
        if (name) declarations[name] = value;
      });
      match[1].split(',').forEach(function (selector) {
        selector = selector.trim().replace(/\s+/g, ' ');
        if (!selector) return;
        var target = rules[selector] || (rules[selector] = {});
        for (var key in declarations) target[key] = declarations[key];
      });
    }
    return rules;
  }

  // A colour that is safe to put into an attribute or a style rule, or null.
  function safeColour(value) {
    if (typeof value === 'number' && isFinite(value))
      return '#' + ('000000' + (Math.max(0, Math.floor(value)) & 0xffffff).toString(16)).slice(-6);
    if (typeof value !== 'string') return null;
    value = value.trim();
    if (/^0x[0-9a-f]{6}$/i.test(value)) return '#' + value.slice(2);
    if (/^#([0-9a-f]{3}|[0-9a-f]{6})$/i.test(value)) return value;
    if (/^rgba?\(\s*[0-9.%,\s]+\)$/i.test(value)) return value;
    if (/^[a-z]{3,20}$/i.test(value)) return value;
    return null;
  }

  // A length in pixels; em and % against `base`.
  function pixels(value, base) {
    var m = /^(-?[0-9.]+)\s*(px|pt|em|%)?$/i.exec(String(value || '').trim());
    if (!m) return null;
    var n = parseFloat(m[1]);
    if (!isFinite(n)) return null;
    var unit = (m[2] || 'px').toLowerCase();
    if (unit === 'pt') return n * 4 / 3;
    if (unit === 'em') return n * base;
    if (unit === '%') return n * base / 100;
    return n;
  }

  function isBold(value) {
    value = String(value || '').toLowerCase();
    return value === 'bold' || value === 'bolder' || parseInt(value, 10) >= 600;
  }

  function isItalic(value) {
    value = String(value || '').toLowerCase();
    return value === 'italic' || value === 'oblique';
  }

  function hasUnderline(value) {
    return /underline/i.test(String(value || ''));
  }

  var ALIGNMENTS = { left: 1, center: 1, right: 1, justify: 1, start: 1, end: 1 };

  // What the replace call asks for, read once per call: colours, size,
  // alignment, weight, decorations, spacing and case.
  function readLook(rules) {
    var root = rules['.sIFR-root'] || {};
    var linkRule = rules['a:link'] || rules.a || {};
    var hoverRule = rules['a:hover'] || {};
    var textColour = safeColour(root.color);
    var linkColour = safeColour(linkRule.color) || textColour;
    var underline = hasUnderline(root['text-decoration']);
    var linkUnderline = rules.a && rules.a['text-decoration'] !== undefined
        ? hasUnderline(rules.a['text-decoration']) : underline;
    if (rules['a:link'] && rules['a:link']['text-decoration'] !== undefined)
      linkUnderline = hasUnderline(rules['a:link']['text-decoration']);
    var align = String(root['text-align'] || '').trim().toLowerCase();
    return {
      root: root,
      textColour: textColour,
      linkColour: linkColour,
      hoverColour: safeColour(hoverRule.color) || linkColour,
      background: safeColour(root['background-color']),
      align: ALIGNMENTS[align] ? align : '',
      bold: isBold(root['font-weight']),
      italic: isItalic(root['font-style']),
      underline: underline,
      linkUnderline: linkUnderline,
      hoverUnderline: hoverRule['text-decoration'] !== undefined
          ? hasUnderline(hoverRule['text-decoration']) : linkUnderline
    };
  }

  // ---- Filters ---------------------------------------------------------------------

  function number(value, fallback, low, high) {
    var n = typeof value === 'string' ? parseFloat(value) : value;
    if (typeof n !== 'number' || !isFinite(n)) n = fallback;
    return Math.min(high, Math.max(low, n));
  }

  function flag(value, fallback) {
    if (value === undefined || value === null) return fallback;
    if (typeof value === 'string') return /^(true|1|yes)$/i.test(value.trim());
    return !!value;
  }

  // Box blur of width w run n times, as a Gaussian deviation.
  function deviation(width, passes) {
    return width > 1 ? Math.sqrt(passes * (width * width - 1) / 12) : 0;
  }

  var FILTER_NAMES = {
    blur: 'blur', blurfilter: 'blur',
    dropshadow: 'shadow', dropshadowfilter: 'shadow',
    glow: 'glow', glowfilter: 'glow',
    bevel: 'bevel', bevelfilter: 'bevel'
  };

  // The filters of a replace call, in their order, with Flash's defaults.
  function readFilters(filters) {
    var list = [];
    if (!filters || typeof filters !== 'object') return list;
    Object.keys(filters).forEach(function (key) {
      var kind = FILTER_NAMES[key.toLowerCase()];
      var p = filters[key] || {};
      if (!kind) return;
      var f = { kind: kind, passes: Math.round(number(p.quality, 1, 1, 15)) };
      if (kind === 'blur') {
        f.blurX = number(p.blurX, 4, 0, 255);
        f.blurY = number(p.blurY, 4, 0, 255);
      } else if (kind === 'shadow') {
        f.distance = number(p.distance, 4, -255, 255);
        f.angle = number(p.angle, 45, -3600, 3600);
        f.color = safeColour(p.color) || '#000000';
        f.alpha = number(p.alpha, 1, 0, 1);
        f.blurX = number(p.blurX, 4, 0, 255);
        f.blurY = number(p.blurY, 4, 0, 255);
        f.strength = number(p.strength, 1, 0, 255);
        f.inner = flag(p.inner, false);
        f.knockout = flag(p.knockout, false);
        f.hideObject = flag(p.hideObject, false);
      } else if (kind === 'glow') {
        f.color = safeColour(p.color) || '#FF0000';
        f.alpha = number(p.alpha, 1, 0, 1);
        f.blurX = number(p.blurX, 6, 0, 255);
        f.blurY = number(p.blurY, 6, 0, 255);
        f.strength = number(p.strength, 2, 0, 255);
        f.inner = flag(p.inner, false);
        f.knockout = flag(p.knockout, false);
      } else {
        f.distance = number(p.distance, 4, -255, 255);
        f.angle = number(p.angle, 45, -3600, 3600);
        f.highlightColor = safeColour(p.highlightColor) || '#FFFFFF';
        f.highlightAlpha = number(p.highlightAlpha, 1, 0, 1);
        f.shadowColor = safeColour(p.shadowColor) || '#000000';
        f.shadowAlpha = number(p.shadowAlpha, 1, 0, 1);
        f.blurX = number(p.blurX, 4, 0, 255);
        f.blurY = number(p.blurY, 4, 0, 255);
        f.strength = number(p.strength, 1, 0, 255);
        f.knockout = flag(p.knockout, false);
        var type = String(p.type || 'inner').toLowerCase();
        f.type = type === 'outer' || type === 'full' ? type : 'inner';
      }
      list.push(f);
    });
    return list;
  }

  // How far a filter can reach beyond the glyphs, in pixels.
  function filterReach(f) {
    var sx = deviation(f.blurX || 0, f.passes), sy = deviation(f.blurY || 0, f.passes);
    return 3 * Math.max(sx, sy) + Math.abs(f.distance || 0) + 2;
  }

  // Drawings are built as light nodes and written out as markup, which the
  // browser parses for a whole batch at once: far cheaper than creating and
  // setting up every SVG element from script. Every attribute value and
  // text is escaped when written, so page text cannot become markup.
  function el(name, attributes, parent) {
    var node = { name: name, attributes: attributes, children: [], text: '' };
    if (parent) parent.children.push(node);
    return node;
  }

  var ESCAPES = { '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&#39;' };

  function escapeMarkup(value) {
    value = String(value);
    return /[&<>"']/.test(value) ? value.replace(/[&<>"']/g, function (c) { return ESCAPES[c]; }) : value;
  }

  function markup(node) {
    var out = '<' + node.name;
    var attributes = node.attributes;
    for (var key in attributes) out += ' ' + key + '="' + escapeMarkup(attributes[key]) + '"';
    out += '>';
    if (node.text) out += escapeMarkup(node.text);
    for (var i = 0; i < node.children.length; i++) out += markup(node.children[i]);
    return out + '</' + node.name + '>';
  }

  // Builds one <filter> element for `f` inside `defs`.
  function buildFilter(defs, id, f, region) {
    var filter = el('filter', {
      id: id, filterUnits: 'userSpaceOnUse', 'color-interpolation-filters': 'sRGB',
      x: region.x, y: region.y, width: region.width, height: region.height
    }, defs);
    var sx = deviation(f.blurX, f.passes), sy = deviation(f.blurY, f.passes);
    var std = sx.toFixed(3) + ' ' + sy.toFixed(3);
    function step(name, attributes) { return el(name, attributes, filter); }
    function merge(names) {
      var m = step('feMerge', {});
      names.forEach(function (n) { el('feMergeNode', { in: n }, m); });
    }
    // Blurred, shifted, strengthened and coloured alpha of `source`. Steps
    // that would change nothing are left out: each costs a pass over the
    // filter region when the page is painted.
    function colouredMask(source, dx, dy, colour, alpha, strength, result) {
      var last = source;
      if (sx > 0 || sy > 0) {
        step('feGaussianBlur', { in: last, stdDeviation: std, result: result + 'b' });
        last = result + 'b';
      }
      if (dx || dy) {
        step('feOffset', { in: last, dx: dx.toFixed(3), dy: dy.toFixed(3), result: result + 'o' });
        last = result + 'o';
      }
      if (strength !== 1) {
        var ct = step('feComponentTransfer', { in: last, result: result + 's' });
        el('feFuncA', { type: 'linear', slope: String(strength) }, ct);
        last = result + 's';
      }
      step('feFlood', { 'flood-color': colour, 'flood-opacity': String(alpha), result: result + 'f' });
      step('feComposite', { in: result + 'f', in2: last, operator: 'in', result: result });
    }

    if (f.kind === 'blur') {
      step('feGaussianBlur', { in: 'SourceGraphic', stdDeviation: std });
      return;
    }
    if (f.kind === 'shadow' || f.kind === 'glow') {
      var rad = (f.angle || 0) * Math.PI / 180;
      var dx = f.kind === 'shadow' ? (f.distance || 0) * Math.cos(rad) : 0;
      var dy = f.kind === 'shadow' ? (f.distance || 0) * Math.sin(rad) : 0;
      if (f.inner) {
        // Everything but the glyphs: a full flood without their alpha.
        step('feFlood', { 'flood-color': '#000000', 'flood-opacity': '1', result: 'full' });
        step('feComposite', { in: 'full', in2: 'SourceAlpha', operator: 'out', result: 'inv' });
        colouredMask('inv', dx, dy, f.color, f.alpha, f.strength, 'e');
        step('feComposite', { in: 'e', in2: 'SourceAlpha', operator: 'in', result: 'inside' });
        if (f.knockout || f.hideObject) return;  // the last result is the output
        merge(['SourceGraphic', 'inside']);
        return;
      }
      colouredMask('SourceAlpha', dx, dy, f.color, f.alpha, f.strength, 'e');
      if (f.knockout) {
        step('feComposite', { in: 'e', in2: 'SourceAlpha', operator: 'out' });
      } else if (!f.hideObject) {
        merge(['e', 'SourceGraphic']);
      }  // hiding the object leaves the shadow alone, the last result
      return;
    }
    // Bevel: two shifted copies of the blurred alpha; their differences are
    // the shadow (edges facing the angle) and the highlight (edges facing away).
    var a = (f.angle || 0) * Math.PI / 180;
    var ox = (f.distance || 0) * Math.cos(a) / 2, oy = (f.distance || 0) * Math.sin(a) / 2;
    step('feGaussianBlur', { in: 'SourceAlpha', stdDeviation: std, result: 'b' });
    step('feOffset', { in: 'b', dx: ox.toFixed(3), dy: oy.toFixed(3), result: 'bp' });
    step('feOffset', { in: 'b', dx: (-ox).toFixed(3), dy: (-oy).toFixed(3), result: 'bm' });
    var s = String(f.strength);
    var ns = String(-f.strength);
    step('feComposite', { in: 'bp', in2: 'bm', operator: 'arithmetic', k2: s, k3: ns, result: 'sm' });
    step('feComposite', { in: 'bm', in2: 'bp', operator: 'arithmetic', k2: s, k3: ns, result: 'hm' });
    step('feFlood', { 'flood-color': f.shadowColor, 'flood-opacity': String(f.shadowAlpha), result: 'sf' });
    step('feComposite', { in: 'sf', in2: 'sm', operator: 'in', result: 'sc' });
    step('feFlood', { 'flood-color': f.highlightColor, 'flood-opacity': String(f.highlightAlpha), result: 'hf' });
    step('feComposite', { in: 'hf', in2: 'hm', operator: 'in', result: 'hc' });
    merge(['sc', 'hc']);
    filter.children[filter.children.length - 1].attributes.result = 'bev';
    if (f.type === 'inner') {
      step('feComposite', { in: 'bev', in2: 'SourceAlpha', operator: 'in', result: 'clip' });
      if (!f.knockout) merge(['SourceGraphic', 'clip']);
    } else if (f.type === 'outer') {
      step('feComposite', { in: 'bev', in2: 'SourceAlpha', operator: 'out', result: 'clip' });
      if (!f.knockout) merge(['clip', 'SourceGraphic']);
    } else if (!f.knockout) {
      merge(['SourceGraphic', 'bev']);
    }
  }

  // ---- Reading the element's text --------------------------------------------------

  // Runs of text with their link and bold/italic marks; "\n" for <br>.
  function readRuns(root) {
    var runs = [];
    var total = 0;
    function walk(node, link, bold, italic) {
      for (var child = node.firstChild; child; child = child.nextSibling) {
        if (total > MAX_TEXT_LENGTH) return;
        if (child.nodeType === 3) {
          runs.push({ text: child.nodeValue, link: link, bold: bold, italic: italic });
          total += child.nodeValue.length;
        } else if (child.nodeType === 1) {
          var tag = child.nodeName.toLowerCase();
          if (tag === 'script' || tag === 'style' || tag === 'noscript') continue;
          if (tag === 'br') {
            runs.push({ text: '\n', link: link, bold: bold, italic: italic, hard: true });
            continue;
          }
          walk(child,
               tag === 'a' && child.getAttribute('href') !== null ? child : link,
               bold || tag === 'b' || tag === 'strong',
               italic || tag === 'i' || tag === 'em');
        }
      }
    }
    walk(root, null, false, false);
    return runs;
  }

  // One character in the element's text-transform; `state` carries whether
  // the next character starts a word.
  function transformChar(c, transform, state) {
    var out = c;
    if (transform === 'uppercase') out = c.toUpperCase();
    else if (transform === 'lowercase') out = c.toLowerCase();
    else if (transform === 'capitalize' && state.wordStart) out = c.toUpperCase();
    state.wordStart = /\s/.test(c);
    return out;
  }

  // ---- Layout ------------------------------------------------------------------------

  // The font record for bold/italic: the exact style when the movie has it,
  // else the nearest one, drawn heavier or slanted as needed.
  function chooseFont(fonts, bold, italic) {
    var best = null, bestScore = -1;
    fonts.forEach(function (font) {
      var score = (font.bold === bold ? 2 : 0) + (font.italic === italic ? 1 : 0);
      if (score > bestScore) {
        best = font;
        bestScore = score;
      }
    });
    return {
      font: best,
      fakeBold: bold && !best.bold,
      fakeItalic: italic && !best.italic
    };
  }

  // Splits the runs into characters measured in pixels. Each item keeps the
  // character drawn (`ch`, after text-transform) and the one written (`text`,
  // empty for the extra characters a transform can add), for copying.
  function measure(runs, fonts, size, letterSpacing, transform) {
    var items = [];
    var state = { wordStart: true };
    var prev = null;
    runs.forEach(function (run) {
      if (run.hard) {
        items.push({ hard: true });
        prev = null;
        return;
      }
      var choice = chooseFont(fonts, run.bold, run.italic);
      var font = choice.font;
      var scale = size / font.unitsPerEm;
      var written = run.text.replace(/[\t\n\r\f ]+/g, ' ');
      for (var w = 0; w < written.length; w++) {
        var source = written.charAt(w);
        var drawn = transform === 'none' ? source : transformChar(source, transform, state);
        var first = true;
        for (var i = 0; i < drawn.length; i++) {
          var code = drawn.charCodeAt(i);
          if (code >= 0xd800 && code <= 0xdfff) continue;  // outside the code table's reach
          var index = font.codes.get(code);
          if (index === undefined && code === 0xa0) index = font.codes.get(32);
          var glyph = index !== undefined ? font.glyphs[index] : null;
          var advance = glyph ? glyph.advance : (code === 32 ? font.unitsPerEm / 4 : font.unitsPerEm / 2);
          if (prev && prev.font === font) {
            var k = font.kerning.get(prev.code * 65536 + code);
            if (k) prev.width += k * scale;
          }
          var item = {
            ch: drawn.charAt(i), text: first ? source : '', code: code, glyph: glyph, font: font,
            fakeBold: choice.fakeBold, fakeItalic: choice.fakeItalic, run: run,
            width: advance * scale + letterSpacing, space: code === 32
          };
          items.push(item);
          prev = item;
          first = false;
        }
        // Characters that are not drawn (halves of a surrogate pair) still
        // count as written.
        if (first && items.length && !items[items.length - 1].hard) items[items.length - 1].text += source;
      }
    });
    return items;
  }

  // Breaks measured items into lines no wider than `width` (where words allow).
  // A line broken at spaces keeps them in `trail`, for the copied text.
  function breakLines(items, width, singleLine) {
    var lines = [];
    var line = [];
    var lineWidth = 0;
    function finish(hard) {
      var trail = '';
      while (line.length && line[line.length - 1].space) trail = line.pop().text + trail;
      lines.push({ items: line, hard: hard, trail: trail });
      line = [];
      lineWidth = 0;
    }
    var i = 0;
    while (i < items.length) {
      var item = items[i];
      if (item.hard) {
        finish(true);
        i++;
        continue;
      }
      if (item.space) {
        if (line.length) {
          line.push(item);
          lineWidth += item.width;
        } else if (lines.length) {
          lines[lines.length - 1].trail += item.text;
        }
        i++;
        continue;
      }
      // A word: the characters up to the next space or break.
      var end = i, wordWidth = 0;
      while (end < items.length && !items[end].space && !items[end].hard) {
        wordWidth += items[end].width;
        end++;
      }
      // The spaces before the word count; spaces ending a line do not.
      if (!singleLine && line.length && lineWidth + wordWidth > width) finish(false);
      if (!singleLine && !line.length && wordWidth > width) {
        // A word wider than the line is broken between characters.
        for (var c = i; c < end; c++) {
          if (line.length && lineWidth + items[c].width > width) finish(false);
          line.push(items[c]);
          lineWidth += items[c].width;
        }
      } else {
        for (var w = i; w < end; w++) {
          line.push(items[w]);
          lineWidth += items[w].width;
        }
      }
      i = end;
    }
    finish(true);
    return lines;
  }

  // ---- Drawing -------------------------------------------------------------------------

  // Filters are shared: every drawing of a replace call whose filter region
  // (rounded out to FILTER_GRID pixels) is the same uses one set of filter
  // elements, kept in one hidden <svg> of the kit's own (filterDefs). A
  // page of many elements in few styles then holds few filters instead of
  // a dozen filter steps per element, for the browser to parse, style and
  // lay out. The rounding keeps the area each filter paints (its cost)
  // within a few pixels of the ink.
  var FILTER_GRID = 8;
  var filterCount = 0;
  var sharedFilters = {};  // job number and region -> the filter ids, first to last
  var filterDefs = null;   // the <svg> holding them

  function computedStyle(element) {
    return global.getComputedStyle ? global.getComputedStyle(element) : {};
  }

  function contentWidth(element, style) {
    var width = element.clientWidth;
    if (width) {
      width -= (parseFloat(style.paddingLeft) || 0) + (parseFloat(style.paddingRight) || 0);
    } else {
      width = element.getBoundingClientRect().width;
    }
    return Math.max(0, width);
  }

  // What drawing an element needs from the page: read for every element of
  // a batch before any is changed, so that the browser lays the page out once.
  function readElement(job, element) {
    var state = element.sIFRState;
    var style = computedStyle(element);
    var fitExactly = job.options.fitExactly !== undefined ? !!job.options.fitExactly : sIFR.fitExactly;
    var facts = {
      fontSize: parseFloat(style.fontSize) || 16,
      textAlign: style.textAlign,
      textTransform: style.textTransform,
      width: contentWidth(element, style),
      height: 0
    };
    if (!fitExactly && !state) {
      facts.height = Math.max(0, element.clientHeight -
          (parseFloat(style.paddingTop) || 0) - (parseFloat(style.paddingBottom) || 0));
    }
    return facts;
  }

  function fixed(n) {
    return n.toFixed(2);
  }

  // Builds the drawing of an element's text as markup: an <svg> with the
  // glyphs of each line joined into a path per font, the filters, the link
  // areas and a transparent copy of the text for selecting. Null when there
  // is nothing to draw. Reads nothing from the page.
  function buildDrawing(job, movie, runs, facts, keepHeight) {
    var look = job.look;
    var root = look.root;
    var size = pixels(root['font-size'], facts.fontSize) || facts.fontSize;
    var width = facts.width;
    if (!width) return null;
    var align = look.align || String(facts.textAlign || 'left').toLowerCase();
    var letterSpacing = pixels(root['letter-spacing'], size) || 0;
    var transform = sIFR.forceTextTransform
        ? String(root['text-transform'] || facts.textTransform || 'none').toLowerCase() : 'none';

    runs.forEach(function (run) {
      run.bold = look.bold || run.bold;
      run.italic = look.italic || run.italic;
    });
    var text = runs.map(function (r) { return r.text; }).join('');
    if (!/\S/.test(text) && !sIFR.preserveSingleWhitespace) return null;

    // Leading and trailing white space of the whole text is not drawn.
    var items = measure(runs, movie.fonts, size, letterSpacing, transform);
    while (items.length && items[0].space) items.shift();
    var lines = breakLines(items, width, !!job.options.forceSingleLine);

    var main = chooseFont(movie.fonts, look.bold, look.italic).font;
    var scale = size / main.unitsPerEm;
    var ascent = main.ascent * scale;
    var descent = main.descent * scale;
    var lineHeight = pixels(root['line-height'], size) ||
        (main.ascent + main.descent + main.leading) * scale;
    var offsetTop = Number(job.options.offsetTop) || 0;
    var height = (lines.length - 1) * lineHeight + ascent + descent;
    var fitExactly = job.options.fitExactly !== undefined ? !!job.options.fitExactly : sIFR.fitExactly;
    if (!fitExactly) height = Math.max(height, keepHeight || 0);
    height = Math.ceil(height + (Number(job.options.tuneHeight) || 0) + Math.max(0, offsetTop));
    var svgWidth = Math.ceil(width);

    // Where every line starts and how much each of its spaces grows.
    var inkLeft = Infinity, inkRight = -Infinity;
    var placed = lines.map(function (line, index) {
      var lineWidth = 0, spaces = 0;
      line.items.forEach(function (item) {
        lineWidth += item.width;
        if (item.space) spaces++;
      });
      var x = 0, extra = 0;
      if (align === 'center') x = (width - lineWidth) / 2;
      else if (align === 'right' || align === 'end') x = width - lineWidth;
      else if (align === 'justify' && !line.hard && spaces) extra = (width - lineWidth) / spaces;
      extra = Math.max(0, extra);
      if (line.items.length) {
        inkLeft = Math.min(inkLeft, x);
        inkRight = Math.max(inkRight, x + lineWidth + extra * spaces);
      }
      return { line: line, x: x, extra: extra, baseline: offsetTop + ascent + index * lineHeight };
    });

    // Flash draws black when no colour is given.
    var textColour = look.textColour || '#000000';
    var linkColour = look.linkColour || textColour;
    // The namespaces make the markup read alike in XHTML pages.
    var svg = el('svg', {
      xmlns: SVG_NS, 'xmlns:xlink': 'http://www.w3.org/1999/xlink',
      width: String(svgWidth), height: String(height),
      viewBox: '0 0 ' + svgWidth + ' ' + height,
      'class': 'sIFR-svg' + (look.linkUnderline ? ' sIFR-uline-link' : '') +
          (look.hoverUnderline ? ' sIFR-uline-hover' : ''),
      style: '--sIFR-link:' + linkColour + ';--sIFR-hover:' + (look.hoverColour || linkColour) +
          ';overflow:visible;display:block',
      'aria-hidden': 'true', focusable: 'false'
    });
    if (look.background && String(job.options.wmode || '').toLowerCase() !== 'transparent')
      el('rect', { x: 0, y: 0, width: svgWidth, height: height, fill: look.background,
                   'class': 'sIFR-background' }, svg);

    // Filters nest: the first one given runs first (innermost). Each covers
    // the ink and what the filters add around it, not the whole width:
    // painting a filter costs by its area.
    var holder = svg;
    var newFilters = null;  // markup of the filters this drawing is the first to use
    if (job.filters.length && inkRight > inkLeft) {
      var reach = 0;
      job.filters.forEach(function (f) { reach += filterReach(f); });
      reach += size / 4;  // glyphs reaching past their advance, slanted ones
      var left = Math.floor((inkLeft - reach) / FILTER_GRID) * FILTER_GRID;
      var top = -Math.ceil(reach / FILTER_GRID) * FILTER_GRID;
      var region = { x: left, y: top,
                     width: Math.ceil((inkRight + reach) / FILTER_GRID) * FILTER_GRID - left,
                     height: Math.ceil((height + reach) / FILTER_GRID) * FILTER_GRID - top };
      var key = job.number + ' ' + region.x + ' ' + region.y + ' ' + region.width + ' ' + region.height;
      var ids = sharedFilters[key];
      if (!ids) {
        ids = sharedFilters[key] = [];
        newFilters = [];
        var id = ++filterCount;
        job.filters.forEach(function (f, fi) {
          ids.push('sIFR-filter-' + id + '-' + fi);
          var holderOfOne = el('defs', {});
          buildFilter(holderOfOne, ids[fi], f, region);
          newFilters.push(markup(holderOfOne.children[0]));
        });
      }
      for (var fi = ids.length - 1; fi >= 0; fi--)
        holder = el('g', { filter: 'url(#' + ids[fi] + ')', 'class': 'sIFR-filter' }, holder);
    }

    var plain = el('g', { 'class': 'sIFR-text', fill: 'currentColor', style: 'color:' + textColour }, holder);
    var links = [];
    var linkGroups = new Map();
    function groupFor(link) {
      if (!link) return plain;
      if (linkGroups.has(link)) return linkGroups.get(link);
      var a = linkElement(link, 'sIFR-link', links.length, holder, true);
      a.attributes.fill = 'currentColor';
      linkGroups.set(link, a);
      links.push(link);
      return a;
    }

    // The transparent copy of the text, for selecting: one <text> for each
    // paragraph (up to a <br>), so that a selection across wrapped lines
    // copies without added line breaks, and one across a <br> with one.
    var copies = [];
    var copy = null;
    var copyLinks = null;
    function copyTarget(link) {
      if (!copy) {
        copy = el('text', { 'class': 'sIFR-copy', 'font-size': fixed(size) });
        copies.push(copy);
        copyLinks = new Map();
      }
      if (!link) return copy;
      if (!copyLinks.has(link)) {
        groupFor(link);
        copyLinks.set(link, linkElement(link, 'sIFR-copy-link', links.indexOf(link), copy, false));
      }
      return copyLinks.get(link);
    }

    var underlineThickness = Math.max(1, size / 20);
    var underlineOffset = Math.max(1, size / 10);
    placed.forEach(function (p, lineIndex) {
      var x = p.x;
      var segment = null;
      var paths = {};
      var lastPath = null;
      var lastLine = lineIndex === placed.length - 1;
      function closeSegment() {
        if (!segment) return;
        var w = segment.end - segment.start;
        if (w > 0 && segment.run.link) {
          el('rect', { x: fixed(segment.start), y: fixed(p.baseline - ascent),
                       width: fixed(w), height: fixed(ascent + descent),
                       fill: 'transparent', 'class': 'sIFR-hit' }, segment.group);
        }
        // A link's underline shows by the svg's classes, plain, under the
        // pointer, or both; a style that never shows it has none.
        var linkLine = segment.run.link && (look.linkUnderline || look.hoverUnderline);
        if (w > 0 && (linkLine || (!segment.run.link && look.underline))) {
          el('rect', { x: fixed(segment.start), y: fixed(p.baseline + underlineOffset),
                       width: fixed(w), height: fixed(underlineThickness), fill: 'currentColor',
                       'class': segment.run.link ? 'sIFR-uline' : 'sIFR-underline' }, segment.group);
        }
        // A line that wraps keeps the spaces it broke at, one that ends at a
        // <br> its line break: copied, the text reads as written.
        var written = segment.text;
        if (segment.closesLine && !lastLine) written += p.line.hard ? '\n' : p.line.trail;
        if (written) {
          var span = el('tspan', { x: fixed(segment.start), y: fixed(p.baseline) }, copyTarget(segment.run.link));
          if (w > 0) {
            span.attributes.textLength = fixed(w);
            span.attributes.lengthAdjust = 'spacingAndGlyphs';
          }
          span.text = written;
        }
        segment = null;
      }
      p.line.items.forEach(function (item, index) {
        var group = groupFor(item.run.link);
        if (!segment || segment.group !== group) {
          closeSegment();
          segment = { group: group, start: x, end: x, text: '', run: item.run, closesLine: false };
        }
        var shape = item.glyph ? item.glyph.outline() : null;
        var drawing = shape ? shape.drawing : null;
        if (drawing && !drawing.empty) {
          // One path per line, link and font style: the glyphs are joined
          // with relative moves, in the units of their font. Most glyphs
          // go where the one before went.
          var path = lastPath;
          if (!path || path.group !== group || path.font !== item.font || path.rule !== shape.fillRule ||
              path.fakeBold !== item.fakeBold || path.fakeItalic !== item.fakeItalic) {
            var key = links.indexOf(item.run.link) + ':' + item.font.index + ':' + shape.fillRule +
                (item.fakeBold ? ':b' : '') + (item.fakeItalic ? ':i' : '');
            path = paths[key];
            if (!path) {
              path = paths[key] = { group: group, font: item.font, rule: shape.fillRule,
                                    fakeBold: item.fakeBold, fakeItalic: item.fakeItalic,
                                    x: x, glyphs: [], step: 0 };
            }
            lastPath = path;
          }
          path.glyphs.push({ drawing: drawing, origin: (x - path.x) * item.font.unitsPerEm / size });
          path.step = gcd(path.step, drawing.step);
        }
        x += item.width + (item.space ? p.extra : 0);
        segment.end = x;
        segment.text += item.text;
        if (index === p.line.items.length - 1) segment.closesLine = true;
      });
      closeSegment();
      if (p.line.hard) copy = null;
      Object.keys(paths).forEach(function (key) {
        var path = paths[key];
        // Glyph origins are rounded to the step: it is kept to 1/32 pixel,
        // so that no glyph moves by more than 1/64 pixel.
        var step = largestDivisor(path.step, path.font.unitsPerEm / size / 32);
        var transform = 'translate(' + fixed(path.x) + ' ' + fixed(p.baseline) + ') scale(' +
            (size * step / path.font.unitsPerEm).toPrecision(6) + ')';
        if (path.fakeItalic) transform += ' skewX(-12)';
        var node = el('path', { d: joinGlyphs(path.glyphs, step), transform: transform, 'fill-rule': path.rule },
                      path.group);
        if (path.fakeBold) {
          node.attributes.stroke = 'currentColor';
          node.attributes['stroke-width'] = String(path.font.unitsPerEm * 0.03 / step);
          node.attributes['stroke-linejoin'] = 'round';
        }
      });
    });
    copies.forEach(function (text) { svg.children.push(text); });
    return { markup: markup(svg), width: width, links: links, filters: newFilters };
  }

  // The largest divisor of `n` that is at most `limit` (1 at least).
  function largestDivisor(n, limit) {
    for (var d = Math.min(n, Math.floor(limit)); d > 1; d--) {
      if (n % d === 0) return d;
    }
    return 1;
  }

  // The path data of a line's glyphs ({drawing, origin} in font units from
  // the path's start), in units of `step`: each glyph starts with a relative
  // move from where the previous one ended, its origin rounded to the step.
  function joinGlyphs(glyphs, step) {
    var d = '', penX = 0, penY = 0;
    for (var i = 0; i < glyphs.length; i++) {
      var drawing = glyphs[i].drawing;
      var originX = Math.round(glyphs[i].origin / step);
      var startX = originX + drawing.x / step, startY = drawing.y / step;
      d += 'm' + (startX - penX) + ' ' + (startY - penY) + restInSteps(drawing, step);
      penX = originX + drawing.endX / step;
      penY = drawing.endY / step;
    }
    return d;
  }

  // An SVG link standing for the page's link `link` (same address, target
  // and title), out of the keyboard order: the original link keeps the focus.
  function linkElement(link, className, index, parent, titled) {
    var href = link.getAttribute('href');
    var a = el('a', { 'class': className, tabindex: '-1', 'data-sifr-link': String(index),
                      href: href, 'xlink:href': href }, parent);
    if (link.getAttribute('target')) a.attributes.target = link.getAttribute('target');
    if (titled && link.getAttribute('title')) el('title', {}, a).text = link.getAttribute('title');
    return a;
  }

  // ---- The kit's own style rules ---------------------------------------------------------

  var kitStyle = null;

  // Rules every drawing shares (one style sheet for the page, not one per
  // drawing: each sheet added makes the browser match the whole page again).
  var SHARED_RULES = [
    '.sIFR-svg .sIFR-link{color:var(--sIFR-link);cursor:pointer}',
    '.sIFR-svg .sIFR-link:hover,.sIFR-svg .sIFR-link.sIFR-hover{color:var(--sIFR-hover)}',
    '.sIFR-svg .sIFR-uline{display:none}',
    '.sIFR-svg.sIFR-uline-link .sIFR-link .sIFR-uline{display:inline}',
    '.sIFR-svg .sIFR-link:hover .sIFR-uline,.sIFR-svg .sIFR-link.sIFR-hover .sIFR-uline{display:none}',
    '.sIFR-svg.sIFR-uline-hover .sIFR-link:hover .sIFR-uline,' +
        '.sIFR-svg.sIFR-uline-hover .sIFR-link.sIFR-hover .sIFR-uline{display:inline}',
    '.sIFR-svg .sIFR-copy{fill:transparent;white-space:pre;cursor:text}',
    '.sIFR-svg .sIFR-copy-link{cursor:pointer}'
  ];

  function kitSheet() {
    if (kitStyle) return kitStyle.sheet;
    kitStyle = document.createElement('style');
    kitStyle.setAttribute('data-sifr', 'kit');
    kitStyle.textContent = SHARED_RULES.join('\n');
    (document.head || document.documentElement).appendChild(kitStyle);
    return kitStyle.sheet;
  }

  // Adds one rule; false when the browser refuses it (a selector it cannot
  // read): insertRule takes exactly one rule, so a selector cannot add others.
  function addRule(rule) {
    var sheet = kitSheet();
    if (!sheet) return false;
    try {
      sheet.insertRule(rule, sheet.cssRules.length);
      return true;
    } catch (e) {
      return false;
    }
  }

  // ---- Plain text when the kit cannot draw ---------------------------------------------

  // The generic family nearest to a font, from the words of its name.
  function genericFamily(name) {
    var words = String(name || '').toLowerCase().replace(/[^a-z]+/g, ' ');
    if (/\b(mono|monospace|code|console|courier|typewriter|fixed)\b/.test(words)) return 'monospace';
    if (/sans|grotesk|grotesque|gothic|\b(spartan|helvetica|arial|verdana|futura|go)\b/.test(words))
      return 'sans-serif';
    return 'serif';
  }

  // The font name in a movie's file name: "Foundry___Font_Name[bold].swf".
  function fontNameOf(src) {
    var name = movieName(src).replace(/\.swf$/i, '');
    if (name.indexOf('___') >= 0) name = name.slice(name.lastIndexOf('___') + 3);
    return name.replace(/\[[^\]]*\]/g, ' ').replace(/_/g, ' ');
  }

  var fallbackCount = 0;

  // Gives an element that keeps its plain text the look the replace call
  // asks for: colour, size, alignment, weight, slant, letter spacing, case,
  // a generic family near the font, and the link and hover colours. (Not
  // its line height: set for the drawing, it would crowd the lines of a
  // plain font.)
  function applyFallback(job, element) {
    if (element.getAttribute('data-sifr-fallback')) return;
    var look = job.look;
    var id = String(++fallbackCount);
    element.setAttribute('data-sifr-fallback', id);
    var s = element.style;
    s.setProperty('font-family', job.family);
    if (look.textColour) s.setProperty('color', look.textColour);
    var size = pixels(look.root['font-size'], 16);
    if (size && size > 0) s.setProperty('font-size', size + 'px');
    if (look.align) s.setProperty('text-align', look.align);
    s.setProperty('font-weight', look.bold ? 'bold' : 'normal');
    s.setProperty('font-style', look.italic ? 'italic' : 'normal');
    s.setProperty('text-decoration', look.underline ? 'underline' : 'none');
    var spacing = pixels(look.root['letter-spacing'], size || 16);
    if (spacing) s.setProperty('letter-spacing', spacing + 'px');
    var transform = String(look.root['text-transform'] || '').trim().toLowerCase();
    if (/^(none|uppercase|lowercase|capitalize)$/.test(transform)) s.setProperty('text-transform', transform);
    var scope = '[data-sifr-fallback="' + id + '"] ';
    var decoration = look.linkUnderline ? 'underline' : 'none';
    var hoverDecoration = look.hoverUnderline ? 'underline' : 'none';
    addRule(scope + 'a:link,' + scope + 'a:visited{' +
            (look.linkColour ? 'color:' + look.linkColour + ';' : '') + 'text-decoration:' + decoration + '}');
    addRule(scope + 'a:hover,' + scope + 'a:focus{' +
            (look.hoverColour ? 'color:' + look.hoverColour + ';' : '') + 'text-decoration:' + hoverDecoration + '}');
  }

  // Causes already named in the console: each once per page.
  var namedCauses = {};

  function nameCause(cause) {
    if (namedCauses[cause]) return;
    namedCauses[cause] = true;
    if (global.console && console.warn) console.warn('sIFR: ' + cause);
  }

  function markFailed(job, element, error) {
    element.setAttribute('data-sifr-state', 'failed');
    applyFallback(job, element);
    var message = (error && error.message) || String(error || 'unknown error');
    if (error && error.general) nameCause(message + '; the text stays plain');
    else nameCause(movieName(job.src) + ' cannot be drawn: ' + message + '; its elements keep their plain text');
  }

  // ---- Replacing elements ------------------------------------------------------------------

  var jobs = [];
  var queue = [];     // {job, element} waiting for their movie
  var pending = 0;    // elements not settled yet
  var initialized = false;
  var hiding = true;  // the page waits hidden for the movies
  var readyWaiters = [];

  function settle() {
    if (pending > 0 || !initialized) return;
    if (!sIFR.stats.doneAt) sIFR.stats.doneAt = now();
    stopHiding();
    var waiters = readyWaiters;
    readyWaiters = [];
    waiters.forEach(function (resolve) { resolve(); });
  }

  function stopHiding() {
    hiding = false;
    document.documentElement.classList.remove('sIFR-loading');
  }

  // Takes an element over: the original nodes move into the alternate span,
  // the drawing goes in front of it.
  function adopt(element) {
    var state = { drawn: false, drawnWidth: 0, originalHeight: 0, linkGroups: null };
    var flash = document.createElement('span');
    flash.className = 'sIFR-flash';
    flash.setAttribute('aria-hidden', 'true');
    var alternate = document.createElement('span');
    alternate.className = 'sIFR-alternate';
    while (element.firstChild) alternate.appendChild(element.firstChild);
    element.appendChild(flash);
    element.appendChild(alternate);
    state.flash = flash;
    state.alternate = alternate;
    element.sIFRState = state;
    return state;
  }

  // Puts the original nodes back, as if nothing had been done.
  function restore(element) {
    var state = element.sIFRState;
    if (!state) return;
    if (watched) watched.delete(element);
    if (resizeObserver) resizeObserver.unobserve(element);
    element.removeChild(state.flash);
    while (state.alternate.firstChild) element.insertBefore(state.alternate.firstChild, state.alternate);
    element.removeChild(state.alternate);
    element.classList.remove('sIFR-replaced');
    delete element.sIFRState;
  }

  // Turns the markup of a batch's drawings into <svg> elements, in one parse,
  // and finds each drawing's link groups (page link -> drawn <a>).
  function makeSvgs(outcomes) {
    var built = outcomes.filter(function (outcome) { return outcome.drawing; });
    if (!built.length) return;
    var filters = [];
    built.forEach(function (outcome) {
      if (outcome.drawing.filters) filters.push.apply(filters, outcome.drawing.filters);
    });
    var template = document.createElement('template');
    template.innerHTML = built.map(function (outcome) { return outcome.drawing.markup; }).join('') +
        (filters.length ? '<svg xmlns="' + SVG_NS + '"><defs>' + filters.join('') + '</defs></svg>' : '');
    var svgs = Array.prototype.slice.call(template.content.children);  // moved out one by one
    if (filters.length) {
      var defs = svgs.pop().firstChild;
      if (!filterDefs) {
        filterDefs = document.createElementNS(SVG_NS, 'svg');
        filterDefs.setAttribute('class', 'sIFR-filters');
        filterDefs.setAttribute('aria-hidden', 'true');
        filterDefs.setAttribute('focusable', 'false');
        // Not display:none: some engines then drop the filters inside.
        filterDefs.setAttribute('style', 'position:absolute;width:0;height:0;overflow:hidden');
        filterDefs.appendChild(document.createElementNS(SVG_NS, 'defs'));
      }
      while (defs.firstChild) filterDefs.firstChild.appendChild(defs.firstChild);
    }
    built.forEach(function (outcome, index) {
      var drawing = outcome.drawing;
      drawing.svg = svgs[index];
      drawing.linkGroups = new Map();
      if (!drawing.links.length) return;
      var groups = drawing.svg.querySelectorAll('.sIFR-link');
      for (var i = 0; i < groups.length; i++)
        drawing.linkGroups.set(drawing.links[Number(groups[i].getAttribute('data-sifr-link'))], groups[i]);
    });
  }

  function showDrawing(element, drawing) {
    var state = element.sIFRState;
    var flash = state.flash;
    while (flash.firstChild) flash.removeChild(flash.firstChild);
    flash.appendChild(drawing.svg);
    state.drawnWidth = drawing.width;
    state.drawn = true;
    state.linkGroups = drawing.linkGroups;
  }

  // The pointer over the copy of a link's text (which lies on top, for
  // selecting) lights the link's glyphs, and keyboard focus on an original
  // link lights its drawn counterpart. One set of listeners for the page,
  // on the document, capturing, so that the page's own handlers cannot
  // keep the events from them.
  var listening = false;

  function listenForHoverAndFocus() {
    if (listening) return;
    listening = true;
    function hover(event, on) {
      var target = event.target;
      var link = target && target.closest ? target.closest('.sIFR-svg .sIFR-copy-link') : null;
      if (!link) return;
      var svg = link.closest('.sIFR-svg');
      var ink = svg.querySelector('.sIFR-link[data-sifr-link="' + link.getAttribute('data-sifr-link') + '"]');
      if (ink) ink.classList.toggle('sIFR-hover', on);
    }
    function focus(event, on) {
      if (on && !sIFR.fixHover) return;
      var target = event.target;
      var link = target && target.closest ? target.closest('a') : null;
      var alternate = link ? link.closest('.sIFR-alternate') : null;
      var state = alternate && alternate.parentNode ? alternate.parentNode.sIFRState : null;
      if (!state || state.alternate !== alternate || !state.linkGroups) return;
      var ink = state.linkGroups.get(link);
      if (ink) ink.classList.toggle('sIFR-hover', on);
    }
    document.addEventListener('mouseover', function (event) { hover(event, true); }, true);
    document.addEventListener('mouseout', function (event) { hover(event, false); }, true);
    document.addEventListener('focusin', function (event) { focus(event, true); }, true);
    document.addEventListener('focusout', function (event) { focus(event, false); }, true);
  }

  // Redrawing when an element's width changes: one observer for the page.
  var resizeObserver = null;
  var watched = null;  // element -> job

  function watch(job, element) {
    if (!watched) watched = new Map();
    watched.set(element, job);
    if (!global.ResizeObserver) return;
    if (!resizeObserver) {
      resizeObserver = new global.ResizeObserver(function (entries) {
        if (!sIFR.repaintOnResize) return;
        var batch = [];
        entries.forEach(function (entry) {
          var element = entry.target;
          var state = element.sIFRState;
          if (!state || !watched.has(element)) return;
          if (Math.abs(entry.contentRect.width - state.drawnWidth) < 0.5) return;
          batch.push({ job: watched.get(element), element: element });
        });
        if (batch.length) drawBatch(batch, true);
      });
    }
    resizeObserver.observe(element);
  }

  // Builds the drawings of queued elements whose movies are read, without
  // putting them in: first every element's facts are read, then every
  // drawing is built, then the markup of all is parsed. Stored on the items
  // ({facts, outcome}), so that elements whose movie came early are ready
  // while the page waits for the others.
  function prepare(items) {
    if (!items.length) return;
    var facts = items.map(function (item) {
      try {
        return readElement(item.job, item.element);
      } catch (e) {
        return null;
      }
    });
    items.forEach(function (item, index) {
      var element = item.element;
      item.facts = facts[index];
      try {
        if (!facts[index]) throw new Error('the element cannot be measured');
        var state = element.sIFRState;
        var runs = readRuns(state ? state.alternate : element);
        var keepHeight = state ? state.originalHeight : facts[index].height;
        item.outcome = { drawing: buildDrawing(item.job, item.job.result, runs, facts[index], keepHeight) };
      } catch (e) {
        item.outcome = { error: e };
      }
    });
    makeSvgs(items.map(function (item) { return item.outcome; }));
  }

  // Draws a batch of elements whose movies are read: builds what is not
  // prepared yet, then puts all in.
  function drawBatch(items, redraw) {
    prepare(items.filter(function (item) { return !item.outcome; }));
    if (filterDefs && !filterDefs.parentNode) (document.body || document.documentElement).appendChild(filterDefs);
    items.forEach(function (item) {
      var element = item.element;
      var outcome = item.outcome;
      if (outcome.error) {
        restore(element);
        markFailed(item.job, element, outcome.error);
      } else if (!outcome.drawing) {
        // Nothing to draw (only white space, no width): a redraw keeps what
        // is there, a first draw leaves the element alone.
        if (!redraw) element.setAttribute('data-sifr-state', 'skipped');
      } else {
        if (!element.sIFRState) {
          adopt(element).originalHeight = item.facts.height;
          listenForHoverAndFocus();
        }
        showDrawing(element, outcome.drawing);
        element.classList.add('sIFR-replaced');
        element.setAttribute('data-sifr-state', 'drawn');
        if (!redraw) watch(item.job, element);
      }
    });
    if (redraw) return;
    items.forEach(function (item) {
      if (item.outcome.drawing && typeof item.job.options.onReplacement === 'function') {
        try {
          item.job.options.onReplacement(item.element);
        } catch (e) {
          nameCause('onReplacement failed: ' + e.message);
        }
      }
    });
  }

  // While the page waits for a movie, the elements of the movies already
  // read are built a few at a time, each few in a task of its own: a movie
  // that arrives meanwhile is read between two tasks (the last one to arrive
  // is what the page waits for). What is left is built when it comes. The
  // tasks follow one another at once: waiting for the browser to be idle
  // left most of the wait unused, as reading the movies kept it busy.
  var PREPARE_SLICE = 3;
  var preparing = false;
  var nextTask = null;

  function soon(callback) {
    if (!nextTask && global.MessageChannel) {
      var channel = new global.MessageChannel();
      var callbacks = [];
      channel.port1.onmessage = function () { callbacks.shift()(); };
      nextTask = function (next) {
        callbacks.push(next);
        channel.port2.postMessage(0);
      };
    }
    if (nextTask) nextTask(callback);
    else global.setTimeout(callback, 0);
  }

  function prepareWhileWaiting() {
    if (preparing) return;
    preparing = true;
    soon(function () {
      preparing = false;
      if (!hiding) return;  // drawn as each movie comes
      var todo = queue.filter(function (item) { return item.job.settled && !item.job.error && !item.outcome; });
      if (!todo.length) return;
      prepare(todo.slice(0, PREPARE_SLICE));
      if (todo.length > PREPARE_SLICE) prepareWhileWaiting();
    });
  }

  // Draws what waits once its movie is read. While the elements are hidden
  // all wait for the last movie, so that they appear together and the page
  // moves once, before anyone sees it.
  function flush() {
    var waiting = queue.some(function (item) { return !item.job.settled; });
    if (waiting && hiding) {
      prepareWhileWaiting();
      return;
    }
    var ready = queue.filter(function (item) { return item.job.settled; });
    queue = queue.filter(function (item) { return !item.job.settled; });
    if (!ready.length) return;
    var drawable = [];
    ready.forEach(function (item) {
      if (item.job.error) markFailed(item.job, item.element, item.job.error);
      else drawable.push(item);
    });
    if (!sIFR.stats.drawingAt) sIFR.stats.drawingAt = now();
    if (drawable.length) drawBatch(drawable, false);
    pending -= ready.length;
    settle();
  }

  // Queues the elements of a replace call for drawing once its movie is
  // read. The caller flushes, after queueing every call it starts: a flush
  // in between would see the page's work as done and show it too early.
  function queueJob(job) {
    var elements;
    try {
      elements = document.querySelectorAll(job.options.selector);
    } catch (e) {
      nameCause('the selector ' + job.options.selector + ' cannot be read; nothing is replaced for it');
      return;
    }
    Array.prototype.forEach.call(elements, function (element) {
      if (element.sIFRState || element.getAttribute('data-sifr-state')) return;
      element.setAttribute('data-sifr-state', 'loading');
      pending++;
      queue.push({ job: job, element: element });
    });
  }

  // What the kit needs from the browser, or the first thing missing.
  function missingFeature() {
    if (!document || !document.querySelectorAll) return 'the DOM';
    if (!global.Promise || !global.Map || !global.Uint8Array) return 'Promise, Map and typed arrays';
    if (!global.fetch && !global.XMLHttpRequest) return 'fetch';
    if (!document.createElementNS || !document.createElementNS(SVG_NS, 'svg').createSVGRect) return 'inline SVG';
    return null;
  }

  function styleSheetReady() {
    var probe = document.createElement('div');
    probe.className = 'sIFR-stylecheck';
    (document.body || document.documentElement).appendChild(probe);
    var ready = computedStyle(probe).zIndex === '7';
    probe.parentNode.removeChild(probe);
    return ready;
  }

  function start() {
    if (initialized) return;
    var begin = now();
    function go() {
      if (sIFR.useStyleCheck && !styleSheetReady() && now() - begin < STYLE_CHECK_MS) {
        global.setTimeout(go, 50);
        return;
      }
      initialized = true;
      jobs.forEach(queueJob);
      flush();
      settle();
    }
    go();
  }

  var missing = missingFeature();
  var active = !missing;

  // Replace calls in a browser that cannot draw: their elements get the plain
  // look of the call once the document has been read.
  var plainJobs = [];

  function keepPlain() {
    nameCause('this browser cannot draw the fonts (it lacks ' + missing + '); the text stays plain');
    plainJobs.forEach(function (job) {
      var elements;
      try {
        elements = document.querySelectorAll(job.options.selector);
      } catch (e) {
        return;
      }
      for (var i = 0; i < elements.length; i++) {
        elements[i].setAttribute('data-sifr-state', 'failed');
        applyFallback(job, elements[i]);
      }
    });
  }

  var jobCount = 0;

  function newJob(font, options) {
    var rules = parseRules(options.css);
    return {
      src: String(font.src),
      options: options,
      rules: rules,
      look: readLook(rules),
      family: genericFamily(fontNameOf(font.src)),
      filters: readFilters(options.filters),
      number: ++jobCount,
      movie: null,
      result: null,
      error: null,
      settled: false
    };
  }

  // Hides the elements of a replace call until they are drawn (or the wait
  // runs out), from before the page is first shown.
  // Hides the page from before it is first shown until the drawings are in
  // (or the wait runs out). The browser counts every box that moves while it
  // can be seen, even an empty one around a hidden element: only a page that
  // is not shown before the drawings come in does not move.
  function hideWhileLoading() {
    if (!hiding || !sIFR.autoInitialize || document.documentElement.classList.contains('sIFR-loading')) return;
    if (addRule('html.sIFR-loading{visibility:hidden}')) document.documentElement.classList.add('sIFR-loading');
  }

  var sIFR = {
    isLetterloomKit: true,
    isActive: active,
    useStyleCheck: false,
    fixHover: true,
    fitExactly: false,
    repaintOnResize: true,
    preserveSingleWhitespace: false,
    fromLocal: true,
    autoInitialize: true,
    forceTextTransform: true,
    // When this script started, when the last movie the page waits for was
    // read (the elements of earlier movies are built by then), and when
    // every element was drawn or left plain (performance.now() times).
    stats: { startedAt: startedAt, drawingAt: 0, doneAt: 0 },

    // Starts loading the movies of the given fonts ({src: ...}).
    activate: function () {
      if (!active) return;
      document.documentElement.classList.add('sIFR-active');
      Array.prototype.forEach.call(arguments, function (font) {
        if (font && font.src) loadMovie(font.src).catch(function () {});
      });
    },

    // Draws the elements matching options.selector in the font's movie.
    replace: function (font, options) {
      if (!font || !font.src || !options || !options.selector) return;
      var job = newJob(font, options);
      if (!active) {
        plainJobs.push(job);
        return;
      }
      document.documentElement.classList.add('sIFR-active');
      hideWhileLoading();
      job.movie = loadMovie(font.src);
      job.movie.then(function (movie) {
        job.result = movie;
      }, function (error) {
        job.error = error || new MovieError('the movie cannot be loaded');
      }).then(function () {
        job.settled = true;
        if (initialized) flush();
      });
      jobs.push(job);
      if (initialized) {
        queueJob(job);
        flush();
        settle();
      }
    },

    // Runs the replacements now (needed only with autoInitialize false).
    initialize: function () {
      if (!active) return;
      if (document.readyState === 'loading')
        document.addEventListener('DOMContentLoaded', start);
      else start();
    },

    // A promise that settles once every requested element is drawn or has
    // kept its plain text.
    whenDone: function () {
      return new Promise(function (resolve) {
        if (!active) return resolve();
        readyWaiters.push(resolve);
        settle();
      });
    },

    // Called by a movie's script copy (Font.swf.js) with the movie's bytes.
    registerMovie: registerMovie,

    // The font records of a movie's bytes (for tools and diagnostics).
    parseMovie: function (bytes) {
      return inflateMovie(bytes instanceof Uint8Array ? bytes : new Uint8Array(bytes))
          .then(parseMovie);
    }
  };

  global.sIFR = sIFR;

  function whenRead(callback) {
    if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', callback);
    else global.setTimeout(callback, 0);
  }

  if (active) {
    // The options are set by the page after this script runs: look at
    // autoInitialize only once the document has been read.
    whenRead(function () {
      if (sIFR.autoInitialize) start();
    });
    // A movie that takes long must not keep the page hidden: after the wait
    // the plain text shows and each drawing comes when its movie is read.
    global.setTimeout(function () {
      stopHiding();
      if (initialized) flush();
    }, HIDE_MS);
  } else if (document) {
    whenRead(keepPlain);
  }
})(window);
