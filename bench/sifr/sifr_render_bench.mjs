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
//                                the last element is drawn; split into: until
//                                the last movie is read (the elements of the
//                                movies read before it are built meanwhile),
//                                building the rest and putting all in, and
//                                until the next frame is painted
//   kit, navigation -> drawn     the same, from the start of navigation (the
//                                page's head asks for the movies before
//                                sifr.js loads: that gain shows here, not in
//                                the figure from the script's start)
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
// --profile adds one run of each page under Chromium's tracing (the kit's
// also under its CPU profiler) and prints where the time goes: the kit's
// functions by self time, and the thread time (CPU) of the browser's work
// (script, style, layout, paint) on both pages.
//
// --against FILE also measures the same page drawn by another copy of the
// kit (FILE, for instance main's sifr.js from `git show main:data/sIFR/sifr.js`),
// loaded in turn with this one in the same browser, and gives the paired
// ratio of the two: a change to the kit is judged by that ratio, which the
// machine's load hardly moves, rather than by absolute times. (A kit that
// does not take the head's movie requests over reads each movie twice.)
//
// --latency MS answers every request MS milliseconds late, on every page
// alike, as a server across a network would: what starts a request earlier
// (the head's movie requests) shows there, where on 127.0.0.1 the main
// thread's work hides it.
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
const runs = Number(args.find((a, i) => /^\d+$/.test(a) && !['--against', '--latency'].includes(args[i - 1])) || 15);
const latencyAt = args.indexOf('--latency');
const latency = latencyAt >= 0 ? Number(args[latencyAt + 1]) : 0;
if (latencyAt >= 0 && !(latency >= 0)) throw new Error('--latency needs milliseconds');
const profile = args.includes('--profile');
const againstAt = args.indexOf('--against');
const against = againstAt >= 0 ? args[againstAt + 1] : null;
if (againstAt >= 0 && !(against && fs.existsSync(against))) throw new Error('--against needs a copy of sifr.js');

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
// The same page drawn by the other kit.
if (against) {
  fs.copyFileSync(against, path.join(folder, 'letterloomdata', 'sifr-against.js'));
  fs.writeFileSync(path.join(folder, 'against.html'), fs.readFileSync(kitPage, 'utf8')
      .replace('letterloomdata/sifr.js', 'letterloomdata/sifr-against.js'));
}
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
    console.log('bench: drawn');
  });
}

const server = await serve(folder, { delay: () => latency });
const browser = await chromium.launch({ executablePath: chromiumPath(), headless: true, args: CHROMIUM_ARGS });

async function open(file, { cdp } = {}) {
  const context = await browser.newContext({ viewport: { width: 1000, height: 800 } });
  await context.addInitScript(measure);
  const page = await context.newPage();
  const session = cdp ? await cdp(page) : null;
  // Waits for the page's console line: no polling, and no script of the
  // driver's run in the page (evaluating one injects the driver's helper
  // script, tens of milliseconds of work) while it is measured.
  const drawn = page.waitForEvent('console', { predicate: (line) => line.text() === 'bench: drawn', timeout: 30000 });
  await page.goto(`${server.url}/${encodeURIComponent(file)}`, { waitUntil: 'commit' });
  await drawn;
  // Shifts are reported after the frame that shows them.
  await page.waitForTimeout(200);
  const result = await page.evaluate(() => ({
    drawnAt: window.__bench.drawnAt,
    layoutShift: window.__bench.layoutShift,
    startedAt: window.sIFR ? window.sIFR.stats.startedAt : 0,
    drawingAt: window.sIFR ? window.sIFR.stats.drawingAt : 0,
    doneAt: window.sIFR ? window.sIFR.stats.doneAt : 0,
    drawn: document.querySelectorAll('[data-sifr-state="drawn"]').length,
    fonts: [...document.fonts].filter((f) => f.status === 'loaded').length,
  }));
  return { result, page, context, session };
}

const median = (list) => [...list].sort((a, b) => a - b)[Math.floor(list.length / 2)];
const kitFromScript = [], kitFromNavigation = [], reference = [], ratios = [], shifts = [], sampleShifts = [];
const phases = { movies: [], drawing: [], painting: [] };
const other = { fromScript: [], ratios: [] };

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
  if (against) {
    const run = await open('against.html');
    await run.context.close();
    if (run.result.drawn !== 20) throw new Error(`only ${run.result.drawn} elements drawn by ${against}`);
    const fromScript = run.result.drawnAt - run.result.startedAt;
    other.fromScript.push(fromScript);
    other.ratios.push(kitFromScript[kitFromScript.length - 1] / fromScript);
  }
  if (kit.result.drawingAt) {  // a kit that tells when drawing began
    phases.movies.push(kit.result.drawingAt - kit.result.startedAt);
    phases.drawing.push(kit.result.doneAt - kit.result.drawingAt);
    phases.painting.push(kit.result.drawnAt - kit.result.doneAt);
  }
  kitFromNavigation.push(kit.result.drawnAt);
  reference.push(ref.result.drawnAt);
  ratios.push(kit.result.drawnAt / ref.result.drawnAt);
  shifts.push(kit.result.layoutShift);
  sampleShifts.push(sample.result.layoutShift);
}

const ms = (list) => `median ${median(list).toFixed(1)} ms (min ${Math.min(...list).toFixed(1)}, max ${Math.max(...list).toFixed(1)})`;
console.log(`20 elements in 3 fonts with filters, ${runs} runs of each page, in turn` +
            `${latency ? `, every answer ${latency} ms late` : ''}:`);
console.log(`  kit, script start -> drawn:        ${ms(kitFromScript)}`);
if (phases.movies.length) {
  console.log(`    until the last movie is read:    ${ms(phases.movies)}`);
  console.log(`    building the rest, putting in:   ${ms(phases.drawing)}`);
  console.log(`    until the next frame is painted: ${ms(phases.painting)}`);
}
console.log(`  kit, navigation -> drawn:          ${ms(kitFromNavigation)}`);
console.log(`  @font-face, navigation -> drawn:   ${ms(reference)}`);
console.log(`  ratio kit / @font-face (paired):   median ${median(ratios).toFixed(2)} ` +
            `(min ${Math.min(...ratios).toFixed(2)}, max ${Math.max(...ratios).toFixed(2)})`);
if (against) {
  console.log(`  other kit (${against}), script start -> drawn: ${ms(other.fromScript)}`);
  console.log(`  ratio kit / other kit (paired):    median ${median(other.ratios).toFixed(2)} ` +
              `(min ${Math.min(...other.ratios).toFixed(2)}, max ${Math.max(...other.ratios).toFixed(2)})`);
}
console.log(`  layout shift, 20-element page:     largest ${Math.max(...shifts).toFixed(4)}, median ${median(shifts).toFixed(4)}`);
console.log(`  layout shift, project sample page: largest ${Math.max(...sampleShifts).toFixed(4)}, median ${median(sampleShifts).toFixed(4)}`);

if (profile) {
  // One more run of each page under Chromium's tracing, the kit's also under
  // the CPU profiler. Wall times stretch when other programs load the
  // machine; the thread times (CPU) that tracing records hardly do.
  const traced = async (file, profiler) => {
    let session;
    const run = await open(file, {
      cdp: async (page) => {
        if (profiler) {
          session = await page.context().newCDPSession(page);
          await session.send('Profiler.enable');
          await session.send('Profiler.setSamplingInterval', { interval: 100 });
          await session.send('Profiler.start');
        }
        await browser.startTracing(page, { categories: ['toplevel', 'devtools.timeline', 'disabled-by-default-devtools.timeline'] });
        return session;
      },
    });
    const cpu = profiler ? (await session.send('Profiler.stop')).profile : null;
    const trace = JSON.parse((await browser.stopTracing()).toString());
    await run.context.close();
    return { cpu, events: trace.traceEvents };
  };
  const kit = await traced('kit.html', true);
  const ref = await traced('reference.html', false);

  const byNode = new Map(kit.cpu.nodes.map((n) => [n.id, n]));
  const self = new Map();
  kit.cpu.samples.forEach((id, index) => {
    const frame = byNode.get(id).callFrame;
    const where = frame.url ? `${frame.functionName || '(anonymous)'} ${path.basename(frame.url)}:${frame.lineNumber + 1}`
                            : frame.functionName || '(browser)';
    self.set(where, (self.get(where) || 0) + (kit.cpu.timeDeltas[index + 1] || 0) / 1000);
  });
  console.log('\nCPU profile of one kit run, by self time (ms, wall clock):');
  [...self.entries()].filter(([k]) => !/^\((idle|program)\)$/.test(k))
      .sort((a, b) => b[1] - a[1]).slice(0, 15)
      .forEach(([k, v]) => console.log(`  ${v.toFixed(1).padStart(8)}  ${k}`));

  // Thread time of the renderer's main thread, by the browser's kinds of
  // work, and of painting (raster) on any thread.
  const KINDS = ['ParseHTML', 'EvaluateScript', 'FunctionCall', 'TimerFire', 'UpdateLayoutTree', 'Layout',
                 'PrePaint', 'Paint', 'Layerize', 'Commit', 'RasterTask'];
  const threadWork = (events) => {
    const names = new Map();
    for (const e of events) if (e.ph === 'M' && e.name === 'thread_name') names.set(`${e.pid}:${e.tid}`, e.args.name);
    const main = (e) => names.get(`${e.pid}:${e.tid}`) === 'CrRendererMain';
    const sums = { 'main thread, all tasks': 0 };
    for (const e of events) {
      if (e.ph !== 'X') continue;
      const cpu = (e.tdur !== undefined ? e.tdur : e.dur || 0) / 1000;
      if (main(e) && e.name === 'ThreadControllerImpl::RunTask') sums['main thread, all tasks'] += cpu;
      if (KINDS.includes(e.name) && (main(e) || e.name === 'RasterTask')) sums[e.name] = (sums[e.name] || 0) + cpu;
    }
    return sums;
  };
  const kitWork = threadWork(kit.events), refWork = threadWork(ref.events);
  console.log('\nThread time (CPU ms) from navigation to drawn, kit page and @font-face page ' +
              '(kinds of work nest: parts of a task overlap):');
  for (const kind of ['main thread, all tasks', ...KINDS]) {
    if (!kitWork[kind] && !refWork[kind]) continue;
    console.log(`  ${(kitWork[kind] || 0).toFixed(1).padStart(8)} ${(refWork[kind] || 0).toFixed(1).padStart(8)}  ${kind}`);
  }
}

await browser.close();
await server.close();
