// Benchmark of the sIFR kit in headless Chromium: the time from the start of
// sifr.js to every element drawn, on a page of 20 replaced elements in 3
// fonts (a project of h1, h2 and h3 written by the program's own save, its
// body widened to 20 elements). Run by hand after a build:
//
//   node bench/sifr/sifr_render_bench.mjs [runs]
//
// Fonts: DejaVu Sans, DejaVu Sans Bold and DejaVu Serif turned into font
// movies by the tests' converter (printable ASCII), zlib-compressed.
import fs from 'node:fs';
import path from 'node:path';
import { launch, makeProgram, makePage, serve } from '../../tests/sifr/lib/harness.mjs';
import { fontRecordFromTrueType } from '../../tests/sifr/lib/truetype.mjs';
import * as swf from '../../tests/sifr/lib/swf.mjs';

const runs = Number(process.argv[2] || 15);
const dejavu = '/usr/share/fonts/truetype/dejavu';
const movie = (file, name) => swf.movie([fontRecordFromTrueType(path.join(dejavu, file), { name })], { compressed: true });
const program = makeProgram({
  'Bench/Sans.swf': movie('DejaVuSans.ttf', 'Sans'),
  'Bench/Sans_Bold.swf': movie('DejaVuSans-Bold.ttf', 'Sans Bold'),
  'Bench/Serif.swf': movie('DejaVuSerif.ttf', 'Serif'),
});
const generated = makePage(program, {
  tags: [
    { name: 'h1', font: 'Sans', foundry: 'Bench', size: 40, dropshadow: { distance: 3 } },
    { name: 'h2', font: 'Sans Bold', foundry: 'Bench', size: 30, glow: { inner: 0, blurx: 6, blury: 6 } },
    { name: 'h3', font: 'Serif', foundry: 'Bench', size: 24, bevel: { type: 0 } },
  ],
});
// 20 elements: seven h1, seven h2, six h3.
let html = fs.readFileSync(generated.page, 'utf8');
const body = [];
for (let i = 0; i < 20; i++) {
  const tag = ['h1', 'h2', 'h3'][i % 3];
  body.push(`\t<div><${tag}>Element ${i + 1}: the quick brown fox jumps over the lazy dog, <a href="#x">a link</a>.</${tag}></div>`);
}
html = html.replace(/<body>[\s\S]*<\/body>/, `<body>\n${body.join('\n')}\n</body>`);
fs.writeFileSync(generated.page, html);

const server = await serve(generated.folder);
const browser = await launch();
const times = [];
for (let i = 0; i < runs; i++) {
  const context = await browser.newContext({ viewport: { width: 1000, height: 800 } });
  const page = await context.newPage();
  await page.goto(`${server.url}/${encodeURIComponent(path.basename(generated.page))}`);
  await page.waitForFunction(() => window.sIFR && window.sIFR.whenDone);
  const result = await page.evaluate(async () => {
    await window.sIFR.whenDone();
    return { ms: window.sIFR.stats.doneAt - window.sIFR.stats.startedAt,
             drawn: document.querySelectorAll('[data-sifr-state="drawn"]').length };
  });
  if (result.drawn !== 20) throw new Error(`only ${result.drawn} elements drawn`);
  times.push(result.ms);
  await context.close();
}
await browser.close();
await server.close();
times.sort((a, b) => a - b);
const median = times[Math.floor(times.length / 2)];
console.log(`sifr.js start to 20 elements drawn (3 fonts), ${runs} runs: ` +
            `median ${median.toFixed(1)} ms, min ${times[0].toFixed(1)} ms, max ${times[times.length - 1].toFixed(1)} ms`);
