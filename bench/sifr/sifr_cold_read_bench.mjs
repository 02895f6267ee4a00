// Benchmark of the kit's first-run cost of reading font movies: a fresh V8
// (a new node process each time, as a page load starts with cold code)
// evaluates sifr.js, reads the three movies of the render benchmark and
// every glyph outline in them, once. Outlines are read on first use in the
// page, before the interpreter has made that code fast, so this is the part
// of drawing a page that a warm, repeated measurement hides.
//
// Two copies of the kit run in turn, A B A B ..., and the ratio is taken
// pair by pair:
//
//   node bench/sifr/sifr_cold_read_bench.mjs [pairs] --against FILE
//
// FILE is another copy of sifr.js, for instance main's from
// `git show main:data/sIFR/sifr.js`. Without --against, only this tree's
// kit is timed.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { execFileSync } from 'node:child_process';
import { fileURLToPath } from 'node:url';
import { fontRecordFromTrueType } from '../../tests/sifr/lib/truetype.mjs';
import * as swf from '../../tests/sifr/lib/swf.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const kit = path.resolve(here, '../../data/sIFR/sifr.js');

// In the child: read the movies with the kit given and print the time.
if (process.argv[2] === '--child') {
  const vm = await import('node:vm');
  const [, , , kitFile, ...movieFiles] = process.argv;
  const page = { performance, Promise, Uint8Array, Map, Math, String, Number, Object, Array, Error,
                 setTimeout, TextDecoder, URL };
  page.window = page;
  vm.createContext(page);
  const movies = movieFiles.map((file) => new Uint8Array(fs.readFileSync(file)));
  const started = performance.now();
  vm.runInContext(fs.readFileSync(kitFile, 'utf8'), page);
  let glyphs = 0;
  for (const bytes of movies) {
    const movie = await page.sIFR.parseMovie(bytes);
    for (const font of movie.fonts) {
      for (const glyph of font.glyphs) {
        glyph.outline();
        glyphs++;
      }
    }
  }
  console.log(JSON.stringify({ ms: performance.now() - started, glyphs }));
  process.exit(0);
}

const args = process.argv.slice(2);
const pairs = Number(args.find((a, i) => /^\d+$/.test(a) && args[i - 1] !== '--against') || 15);
const againstAt = args.indexOf('--against');
const against = againstAt >= 0 ? args[againstAt + 1] : null;
if (againstAt >= 0 && !(against && fs.existsSync(against))) throw new Error('--against needs a copy of sifr.js');

// The render benchmark's fonts, uncompressed: decompression is the
// browser's, not the kit's.
const dejavu = '/usr/share/fonts/truetype/dejavu';
const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'sifr-cold-'));
const movieFiles = ['DejaVuSans.ttf', 'DejaVuSans-Bold.ttf', 'DejaVuSerif.ttf'].map((file, i) => {
  const out = path.join(folder, `movie${i}.swf`);
  fs.writeFileSync(out, swf.movie([fontRecordFromTrueType(path.join(dejavu, file), { name: file })],
                                  { compressed: false }));
  return out;
});

function coldRead(kitFile) {
  const out = execFileSync(process.execPath, [fileURLToPath(import.meta.url), '--child', kitFile, ...movieFiles]);
  return JSON.parse(String(out));
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = sorted.length >> 1;
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
}

const mine = [], theirs = [], ratios = [];
let glyphs = 0;
for (let i = 0; i < pairs; i++) {
  const a = coldRead(kit);
  glyphs = a.glyphs;
  mine.push(a.ms);
  if (against) {
    const b = coldRead(against);
    theirs.push(b.ms);
    ratios.push(a.ms / b.ms);
  }
}
fs.rmSync(folder, { recursive: true, force: true });

const f = (n) => n.toFixed(1);
console.log(`3 movies, ${glyphs} glyph outlines read once in a fresh V8, ${pairs} runs:`);
console.log(`  kit:                        median ${f(median(mine))} ms (min ${f(Math.min(...mine))})`);
if (against) {
  console.log(`  other kit (${against}): median ${f(median(theirs))} ms (min ${f(Math.min(...theirs))})`);
  console.log(`  ratio kit / other (paired): median ${median(ratios).toFixed(2)} ` +
              `(min ${Math.min(...ratios).toFixed(2)}, max ${Math.max(...ratios).toFixed(2)})`);
}
