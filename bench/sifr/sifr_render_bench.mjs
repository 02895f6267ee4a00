// Benchmark of the sIFR kit in headless Chromium, against the browser's own
// @font-face drawing the same page with the same fonts as TrueType files, in
// the same run (the two pages load in turn, A B A B ..., and the ratio is
// taken pair by pair).
//
// The page: 20 elements in 3 fonts with filters (a project of h1, h2 and h3
// written by the program's own save, its body widened to 20 elements). The
// reference page has the same body and sizes, colours and text shadows in
// place of the filters (the bevel has no CSS counterpart).
//
// Figures, each the median over the runs:
//   kit, script start -> drawn   from the start of sifr.js to the frame after
//                                the last element is drawn
//   kit, navigation -> drawn     the same, from the start of navigation
//   @font-face, navigation -> drawn  from the start of navigation to the
//                                frame after every font has loaded
//   ratio                        kit / @font-face, both from navigation
//   layout shift                 Chromium's Cumulative Layout Shift score,
//                                largest over the runs, for the 20-element
//                                page and for the project's sample page
//
// Run by hand after a build:
//
//   node bench/sifr/sifr_render_bench.mjs [runs] [--profile]
//
// --profile adds one run of the kit page under Chromium's CPU profiler and
// tracing and prints where its time goes: the kit's functions by self time
// and the browser's own work (style, layout, paint) by total time.
//
// Fonts: DejaVu Sans, DejaVu Sans Bold and DejaVu Serif, turned into font
// movies by the tests' converter (printable ASCII), zlib-compressed.
import fs from 'node:fs';
import path from 'node:path';
import { chromium } from 'playwright-core';
import { makeProgram, makePage, serve, widenPage } from '../../tests/sifr/lib/harness.mjs';
import { chromiumPath, CHROMIUM_ARGS } from '../../tests/sifr/lib/browsers.mjs';
import { fontRecordFromTrueType } from '../../tests/sifr/lib/truetype.mjs';
import * as swf from '../../tests/sifr/lib/swf.mjs';

const args = process.argv.slice(2);
const runs = Number(args.find((a) => /^\d+$/.test(a)) || 15);
const profile = args.includes('--profile');

const dejavu = '/usr/share/fonts/truetype/dejavu';
const FONTS = [
  { file: 'DejaVuSans.ttf', name: 'Sans', tag: 'h1', size: 40, color: '#202060',
    filter: { dropshadow: { distance: 3 } }, shadow: '2px 2px 4px #000000' },
  { file: 'DejaVuSans-Bold.ttf', name: 'Sans Bold', tag: 'h2', size: 30, color: '#206020',
    filter: { glow: { inner: 0, blurx: 6, blury: 6 } }, shadow: '0 0 6px #FF0000' },
  { file: 'DejaVuSerif.ttf', name: 'Serif', tag: 'h3', size: 24, color: '#602020',
    filter: { bevel: { type: 0 } }, shadow: 'none' },
];

const movies = {};
for (const f of FONTS) {
  movies[`Bench/${f.name.replace(/ /g, '_')}.swf`] = swf.movie(
      [fontRecordFromTrueType(path.join(dejavu, f.file), { name: f.name })], { compressed: true });
}
const program = makeProgram(movies);
const generated = makePage(program, {
  tags: FONTS.map((f) => ({ name: f.tag, font: f.name, foundry: 'Bench', size: f.size, color: f.color, ...f.filter })),
});
const folder = generated.folder;
const samplePage = path.basename(generated.page);

// 20 elements: seven h1, seven h2, six h3.
const kitPage = path.join(folder, 'kit.html');
fs.copyFileSync(generated.page, kitPage);
widenPage({ page: kitPage }, FONTS.map((f) => f.tag), 20);
const bodyHtml = /<body>[\s\S]*<\/body>/.exec(fs.readFileSync(kitPage, 'utf8'))[0];

// The reference: the same fonts as TrueType files through @font-face.
fs.mkdirSync(path.join(folder, 'reference'));
const faces = FONTS.map((f) => {
  fs.copyFileSync(path.join(dejavu, f.file), path.join(folder, 'reference', f.file));
  return `@font-face { font-family: 'Bench ${f.name}'; src: url('reference/${f.file}') format('truetype'); }\n` +
      `${f.tag} { font-family: 'Bench ${f.name}'; font-size: ${f.size}px; line-height: 1em; ` +
      `font-weight: normal; color: ${f.color}; text-shadow: ${f.shadow}; }`;
});
fs.writeFileSync(path.join(folder, 'reference.html'),
                 `<!DOCTYPE html>\n<html>\n<head>\n<meta charset="UTF-8">\n<style>\n${faces.join('\n')}\n` +
                 `a { color: #0000FF; text-decoration: none; }\n</style>\n</head>\n${bodyHtml}\n</html>\n`);

// Installed in every page before its own scripts: records, from the start of
// navigation, when the page's text is drawn in its fonts (the frame after the
// kit has settled, or after the fonts have loaded) and sums the layout shifts.
function measure() {
  window.__bench = { drawnAt: 0, layoutShift: 0 };
  new PerformanceObserver((list) => {
    for (const entry of list.getEntries()) if (!entry.hadRecentInput) window.__bench.layoutShift += entry.value;
  }).observe({ type: 'layout-shift', buffered: true });
  const afterPaint = () => new Promise((resolve) => requestAnimationFrame(() => {
    const channel = new MessageChannel();
    channel.port1.onmessage = resolve;
    channel.port2.postMessage(0);
  }));
  document.addEventListener('DOMContentLoaded', async () => {
    if (window.sIFR && window.sIFR.whenDone) {
      await window.sIFR.whenDone();
    } else {
      document.body.getBoundingClientRect();  // the layout asks for the fonts
      await document.fonts.ready;
    }
    await afterPaint();
    window.__bench.drawnAt = performance.now();
  });
}

const server = await serve(folder);
const browser = await chromium.launch({ executablePath: chromiumPath(), headless: true, args: CHROMIUM_ARGS });

async function open(file, { cdp } = {}) {
  const context = await browser.newContext({ viewport: { width: 1000, height: 800 } });
  await context.addInitScript(measure);
  const page = await context.newPage();
  const session = cdp ? await cdp(page) : null;
  await page.goto(`${server.url}/${encodeURIComponent(file)}`);
  await page.waitForFunction(() => window.__bench && window.__bench.drawnAt > 0, null, { timeout: 60000 });
  // Shifts are reported after the frame that shows them.
  await page.waitForTimeout(200);
  const result = await page.evaluate(() => ({
    drawnAt: window.__bench.drawnAt,
    layoutShift: window.__bench.layoutShift,
    startedAt: window.sIFR ? window.sIFR.stats.startedAt : 0,
    drawn: document.querySelectorAll('[data-sifr-state="drawn"]').length,
    fonts: [...document.fonts].filter((f) => f.status === 'loaded').length,
  }));
  return { result, page, context, session };
}

const median = (list) => [...list].sort((a, b) => a - b)[Math.floor(list.length / 2)];
const kitFromScript = [], kitFromNavigation = [], reference = [], ratios = [], shifts = [], sampleShifts = [];

for (let i = 0; i < runs; i++) {
  const kit = await open('kit.html');
  await kit.context.close();
  if (kit.result.drawn !== 20) throw new Error(`only ${kit.result.drawn} elements drawn`);
  const ref = await open('reference.html');
  await ref.context.close();
  if (ref.result.fonts !== FONTS.length) throw new Error(`only ${ref.result.fonts} fonts loaded`);
  const sample = await open(samplePage);
  await sample.context.close();
  if (sample.result.drawn !== FONTS.length) throw new Error(`only ${sample.result.drawn} sample elements drawn`);
  kitFromScript.push(kit.result.drawnAt - kit.result.startedAt);
  kitFromNavigation.push(kit.result.drawnAt);
  reference.push(ref.result.drawnAt);
  ratios.push(kit.result.drawnAt / ref.result.drawnAt);
  shifts.push(kit.result.layoutShift);
  sampleShifts.push(sample.result.layoutShift);
}

const ms = (list) => `median ${median(list).toFixed(1)} ms (min ${Math.min(...list).toFixed(1)}, max ${Math.max(...list).toFixed(1)})`;
console.log(`20 elements in 3 fonts with filters, ${runs} runs of each page, in turn:`);
console.log(`  kit, script start -> drawn:        ${ms(kitFromScript)}`);
console.log(`  kit, navigation -> drawn:          ${ms(kitFromNavigation)}`);
console.log(`  @font-face, navigation -> drawn:   ${ms(reference)}`);
console.log(`  ratio kit / @font-face (paired):   median ${median(ratios).toFixed(2)} ` +
            `(min ${Math.min(...ratios).toFixed(2)}, max ${Math.max(...ratios).toFixed(2)})`);
console.log(`  layout shift, 20-element page:     largest ${Math.max(...shifts).toFixed(4)}, median ${median(shifts).toFixed(4)}`);
console.log(`  layout shift, project sample page: largest ${Math.max(...sampleShifts).toFixed(4)}, median ${median(sampleShifts).toFixed(4)}`);

if (profile) {
  // The kit's functions by self time (sampled every 100 us) and the browser's
  // style, layout and paint work by total time, from navigation to drawn.
  let cdpSession;
  const traced = await open('kit.html', {
    cdp: async (page) => {
      cdpSession = await page.context().newCDPSession(page);
      await cdpSession.send('Profiler.enable');
      await cdpSession.send('Profiler.setSamplingInterval', { interval: 100 });
      await cdpSession.send('Profiler.start');
      await browser.startTracing(page, { categories: ['devtools.timeline', 'disabled-by-default-devtools.timeline'] });
      return cdpSession;
    },
  });
  const { profile: cpu } = await cdpSession.send('Profiler.stop');
  const trace = JSON.parse((await browser.stopTracing()).toString());
  await traced.context.close();

  const byNode = new Map(cpu.nodes.map((n) => [n.id, n]));
  const self = new Map();
  const deltas = cpu.timeDeltas;
  cpu.samples.forEach((id, index) => {
    const frame = byNode.get(id).callFrame;
    const where = frame.url ? `${frame.functionName || '(anonymous)'} ${path.basename(frame.url)}:${frame.lineNumber + 1}`
                            : frame.functionName || '(browser)';
    self.set(where, (self.get(where) || 0) + (deltas[index + 1] || 0) / 1000);
  });
  console.log('\nCPU profile of one kit run, by self time (ms):');
  [...self.entries()].filter(([k]) => !/^\((idle|program|garbage collector)\)$/.test(k) || true)
      .sort((a, b) => b[1] - a[1]).slice(0, 15)
      .forEach(([k, v]) => console.log(`  ${v.toFixed(1).padStart(8)}  ${k}`));

  const names = ['UpdateLayoutTree', 'Layout', 'PrePaint', 'Paint', 'RasterTask', 'Layerize', 'Commit',
                 'ParseHTML', 'EvaluateScript', 'FunctionCall', 'v8.compile', 'TimerFire', 'FireAnimationFrame',
                 'ResourceReceivedData', 'ScheduleStyleRecalculation', 'InvalidateLayout', 'HitTest'];
  const totals = new Map();
  const counts = new Map();
  for (const e of trace.traceEvents) {
    if (e.ph !== 'X' || !names.includes(e.name)) continue;
    totals.set(e.name, (totals.get(e.name) || 0) + (e.dur || 0) / 1000);
    counts.set(e.name, (counts.get(e.name) || 0) + 1);
  }
  console.log('\nBrowser work in the same run, by total time (ms; nested events overlap):');
  [...totals.entries()].sort((a, b) => b[1] - a[1])
      .forEach(([k, v]) => console.log(`  ${v.toFixed(1).padStart(8)}  ${k} (${counts.get(k)}x)`));
}

await browser.close();
await server.close();
