// The swap from plain text to the drawings does not move the page: the
// Cumulative Layout Shift that Chromium reports (the Layout Instability API,
// which only Chromium has) stays at most 0.01 for a project's sample page
// and for a page of 20 elements in three tags with filters, also when the
// movie of a later tag arrives well after the others.
// Engines: chromium
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { launch, makeProgram, makePage, openPage, widenPage } from './lib/harness.mjs';
import * as swf from './lib/swf.mjs';

let browser, program;

before(async () => {
  program = makeProgram({
    'Test_Foundry/Squares.swf': swf.movie([swf.testFont({ name: 'Squares' })], { compressed: true }),
    'Test_Foundry/Rounds.swf': swf.movie([swf.testFont({ name: 'Rounds', kind: 'round' })], { compressed: true }),
  });
  browser = await launch();
});

after(async () => {
  await browser?.close();
});

const TAGS = [
  { name: 'h1', font: 'Squares', foundry: 'Test Foundry', size: 40, dropshadow: { distance: 3 } },
  { name: 'h2', font: 'Rounds', foundry: 'Test Foundry', size: 30, glow: { inner: 0, blurx: 6, blury: 6 } },
  { name: 'h3', font: 'Squares', foundry: 'Test Foundry', size: 24, bevel: { type: 0 } },
];

// The sum of the page's layout shifts so far (entries the browser keeps
// from before the observer started, as the API reports them).
function layoutShift(page) {
  return page.evaluate(() => new Promise((resolve) => {
    let sum = 0;
    new PerformanceObserver((list) => {
      for (const entry of list.getEntries()) if (!entry.hadRecentInput) sum += entry.value;
    }).observe({ type: 'layout-shift', buffered: true });
    setTimeout(() => resolve(sum), 300);
  }));
}

test('drawing the elements does not move the page', async () => {
  const cases = [
    { label: 'sample page', count: 0 },
    { label: '20 elements', count: 20 },
    { label: '20 elements, the h2 movie late', count: 20, slow: /Rounds\.swf$/ },
  ];
  for (const c of cases) {
    const generated = makePage(program, { tags: TAGS });
    if (c.count) widenPage(generated, TAGS.map((t) => t.name), c.count);
    const delay = c.slow ? (file) => (c.slow.test(file) ? 400 : 0) : undefined;
    const opened = await openPage(browser, generated, { width: 1000, height: 800, delay });
    try {
      const drawn = await opened.page.evaluate(() => document.querySelectorAll('[data-sifr-state="drawn"]').length);
      assert.equal(drawn, c.count || TAGS.length, c.label);
      const shift = await layoutShift(opened.page);
      assert.ok(shift <= 0.01, `${c.label}: layout shift ${shift}`);
    } finally {
      await opened.close();
    }
  }
});
