// What the kit draws, on pages written by the program's own project save
// with test movies whose glyphs are plain shapes (squares, triangles, rings)
// at known places: position and size of the ink, alignment, wrapping,
// underline, the bold/italic style choice, links, redrawing on resize, the
// text kept for screen readers and copying, printing, and damaged movies.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import {
  launch, makeProgram, makePage, openPage, grab, drawingBox, inkOf, near, settled,
} from './lib/harness.mjs';
import * as swf from './lib/swf.mjs';

let browser, program;

// Foundry "Test Foundry": Squares (one style), Shapes (regular squares, bold
// triangles, italic rings); Rounds directly in the font folder (DefineFont2,
// compressed).
before(async () => {
  program = makeProgram({
    'Test_Foundry/Squares.swf': swf.movie([swf.testFont({ name: 'Squares' })]),
    'Test_Foundry/Shapes[regular][bold][italic].swf': swf.movie([
      swf.testFont({ id: 1, name: 'Shapes', kind: 'square' }),
      swf.testFont({ id: 2, name: 'Shapes', kind: 'triangle', bold: true }),
      swf.testFont({ id: 3, name: 'Shapes', kind: 'ring', italic: true }),
    ], { compressed: true }),
    'Rounds.swf': swf.movie([swf.testFont({ name: 'Rounds', kind: 'round', font3: false })],
                            { compressed: true }),
  });
  browser = await launch();
});

after(async () => {
  await browser?.close();
});

const SQUARES = { font: 'Squares', foundry: 'Test Foundry' };
const SHAPES = { font: 'Shapes[regular][bold][italic]', foundry: 'Test Foundry' };

// Opens the embedded preview of one h1 with the sample text.
async function preview(style, sample, options = {}) {
  const generated = makePage(program, { embedded: true, sample, tags: [{ name: 'h1', ...SQUARES, ...style }] });
  const opened = await openPage(browser, generated, options);
  opened.generated = generated;
  return opened;
}

// The embedded preview of one h1 whose content is `markup`: the program
// writes its sample text as text, so the markup goes into the written page.
async function previewWithMarkup(style, markup, options = {}) {
  const generated = makePage(program, { embedded: true, sample: 'MARKUP', tags: [{ name: 'h1', ...SQUARES, ...style }] });
  const html = fs.readFileSync(generated.page, 'utf8');
  assert.ok(html.includes('<h1>MARKUP</h1>'), 'sample line not found');
  fs.writeFileSync(generated.page, html.replace('<h1>MARKUP</h1>', `<h1>${markup}</h1>`));
  const opened = await openPage(browser, generated, options);
  opened.generated = generated;
  return opened;
}

// Glyph geometry of the test fonts at `size` pixels.
function geometry(size) {
  const u = size / swf.EM;
  return {
    left: 100 * u, right: 900 * u, height: 700 * u, advance: swf.ADVANCE * u,
    space: swf.SPACE_ADVANCE * u, baseline: swf.ASCENT * u,
  };
}

// The ink's outer edges: the first inked pixel's left/top side, the last
// one's right/bottom side.
function edges(ink) {
  return { left: ink.left, top: ink.top, right: ink.right + 1, bottom: ink.bottom + 1 };
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

function close(actual, expected, tolerance, label) {
  assert.ok(Math.abs(actual - expected) <= tolerance, `${label}: ${actual} is not within ${tolerance} of ${expected}`);
}

test('glyph outlines land in the text colour where the font puts them', async () => {
  const cases = [
    { font: SQUARES, size: 40, color: '#CC0000' },
    { font: SQUARES, size: 64, color: '#0055AA' },
    { font: { font: 'Rounds', foundry: '' }, size: 48, color: '#117711' },
  ];
  for (const c of cases) {
    const opened = await preview({ ...c.font, size: c.size, color: c.color }, 'AA');
    try {
      assert.deepEqual(await opened.errors(), []);
      const box = await drawingBox(opened.page);
      assert.ok(box, 'nothing drawn');
      const image = await grab(opened.page, box);
      const ink = edges(inkOf(image, c.color));
      const g = geometry(c.size);
      const label = `${c.font.font} at ${c.size}px`;
      close(ink.left, g.left, 1.5, label + ' left');
      close(ink.right, g.advance + g.right, 1.5, label + ' right');
      close(ink.bottom, g.baseline, 1.5, label + ' bottom');
      close(ink.bottom - ink.top, g.height, 1.5, label + ' height');
      // Between the two glyphs the background shows.
      const gap = Math.round((g.right + g.advance + g.left) / 2);
      assert.ok(!near(image.at(gap, Math.round(g.baseline - g.height / 2)), c.color), label + ' gap inked');
      // The outline is filled inside.
      const middle = [Math.round((g.left + g.right) / 2), Math.round(g.baseline - g.height / 2)];
      assert.ok(near(image.at(...middle), c.color), label + ' glyph not filled');
    } finally {
      await opened.close();
    }
  }
});

test('alignment places the line left, centred, right or justified', async () => {
  const width = 400;
  const contentWidth = width - 16;  // body margins of 8px
  const g = geometry(40);
  const oneWord = 'A A';
  const lineWidth = 2 * g.advance + g.space;
  const ten = 'A A A A A A A A A A';
  const cases = [
    { align: 0, text: oneWord, left: g.left, right: lineWidth - (g.advance - g.right) },
    { align: 1, text: oneWord, left: (contentWidth - lineWidth) / 2 + g.left },
    { align: 2, text: oneWord, right: contentWidth - (g.advance - g.right) },
    // Justified: the full first line reaches the right edge.
    { align: 3, text: ten, left: g.left, right: contentWidth - (g.advance - g.right) },
  ];
  for (const c of cases) {
    const opened = await preview({ align: c.align, size: 40, color: '#000000' }, c.text, { width });
    try {
      const box = await drawingBox(opened.page);
      const ink = edges(inkOf(await grab(opened.page, box), '#000000'));
      if (c.left !== undefined) close(ink.left, c.left, 1.5, `align ${c.align} left`);
      if (c.right !== undefined) close(ink.right, c.right, 1.5, `align ${c.align} right`);
    } finally {
      await opened.close();
    }
  }
});

test('long text wraps to the width and is drawn again when the width changes', async () => {
  const g = geometry(40);
  const opened = await preview({ size: 40, color: '#000000' }, 'A A A A A A A A A A', { width: 400 });
  try {
    let box = await drawingBox(opened.page);
    let ink = edges(inkOf(await grab(opened.page, box), '#000000'));
    // Six words fit in 384px; the other four go to the second line, 1em lower.
    close(ink.bottom, g.baseline + 40, 1.5, 'two lines');
    close(ink.right, 5 * (g.advance + g.space) + g.right, 1.5, 'first line end');
    await opened.page.setViewportSize({ width: 900, height: 600 });
    await opened.page.waitForFunction(() => document.querySelector('h1 svg').getAttribute('width') > 800);
    await settled(opened.page);
    box = await drawingBox(opened.page);
    ink = edges(inkOf(await grab(opened.page, box), '#000000'));
    close(ink.bottom, g.baseline, 1.5, 'one line after widening');
    close(ink.right, 9 * (g.advance + g.space) + g.right, 1.5, 'one line end');
  } finally {
    await opened.close();
  }
});

test('font size scales the glyphs', async () => {
  const heights = [];
  for (const size of [20, 60]) {
    const opened = await preview({ size, color: '#000000' }, 'A');
    try {
      const ink = edges(inkOf(await grab(opened.page, await drawingBox(opened.page)), '#000000'));
      heights.push(ink.bottom - ink.top);
    } finally {
      await opened.close();
    }
  }
  close(heights[0], geometry(20).height, 1.5, 'at 20px');
  close(heights[1], geometry(60).height, 1.5, 'at 60px');
});

test('underline runs under the glyphs and the spaces', async () => {
  const g = geometry(40);
  for (const underline of [true, false]) {
    const opened = await preview({ size: 40, color: '#000000', undestroked: underline }, 'A A');
    try {
      const image = await grab(opened.page, await drawingBox(opened.page));
      const ink = edges(inkOf(image, '#000000'));
      // Under the space between the words.
      const x = Math.round(g.advance + g.space / 2);
      let lined = false;
      for (let y = Math.round(g.baseline) + 1; y < Math.round(g.baseline) + 10; y++) {
        if (near(image.at(x, y), '#000000')) lined = true;
      }
      assert.equal(lined, underline, `underline ${underline}`);
      if (!underline) close(ink.bottom, g.baseline, 1.5, 'no ink below the baseline');
    } finally {
      await opened.close();
    }
  }
});

test('bold and italic choose the matching style of the movie', async () => {
  const g = geometry(60);
  // At the glyph's upper-left corner and at its middle.
  const corner = [Math.round(g.left + 3), Math.round(g.baseline - g.height + 3)];
  const middle = [Math.round((g.left + g.right) / 2), Math.round(g.baseline - g.height / 2)];
  const cases = [
    { bold: false, italic: false, shape: 'square', corner: true, middle: true },
    { bold: true, italic: false, shape: 'triangle', corner: false, middle: true },
    { bold: false, italic: true, shape: 'ring', corner: true, middle: false },
  ];
  for (const c of cases) {
    const opened = await preview({ ...SHAPES, size: 60, color: '#000000', bold: c.bold, italic: c.italic }, 'A');
    try {
      const image = await grab(opened.page, await drawingBox(opened.page));
      assert.equal(near(image.at(...corner), '#000000'), c.corner, `${c.shape}: corner`);
      assert.equal(near(image.at(...middle), '#000000'), c.middle, `${c.shape}: middle`);
    } finally {
      await opened.close();
    }
  }
});

test('a style the movie lacks is drawn slanted from the nearest one', async () => {
  // Squares has one regular style: italic is drawn as a slanted square, so
  // the top of the glyph moves right of its foot.
  const g = geometry(60);
  const opened = await preview({ size: 60, color: '#000000', italic: true }, 'A');
  try {
    const image = await grab(opened.page, await drawingBox(opened.page));
    const rowLeft = (y) => { for (let x = 0; x < image.width; x++) if (near(image.at(x, y), '#000000')) return x; return -1; };
    const top = rowLeft(Math.round(g.baseline - g.height + 2));
    const foot = rowLeft(Math.round(g.baseline - 2));
    assert.ok(top - foot > 5, `top ${top}, foot ${foot}`);
  } finally {
    await opened.close();
  }
});

test('links take the link colour, the hover colour under the pointer, and still navigate', async () => {
  // The project page: "Your h1 tag will look like this, and <a>your links…</a>",
  // its link led to a page beside it.
  const generated = makePage(program, {
    tags: [{ name: 'h1', ...SQUARES, size: 30, color: '#000000', linkcolor: '#0000FF', hovercolor: '#FF0000' }],
  });
  const html = fs.readFileSync(generated.page, 'utf8');
  fs.writeFileSync(generated.page, html.replace(/<a href="[^"]+"/, '<a href="home.html"'));
  fs.writeFileSync(path.join(generated.folder, 'home.html'), '<title>home</title>');
  const opened = await openPage(browser, generated, { width: 1000 });
  try {
    const page = opened.page;
    // Inside the first glyph of the link's first line (the test glyphs are squares).
    const glyph = await page.evaluate(() => {
      const r = document.querySelector('h1 a.sIFR-link path').getBoundingClientRect();
      return { x: r.left + 8, y: r.top + r.height / 2 };
    });
    const at = async () => (await grab(page, { x: Math.floor(glyph.x), y: Math.floor(glyph.y), width: 1, height: 1 })).at(0, 0);
    await page.mouse.move(5, 5);
    assert.ok(near(await at(), '#0000FF'), 'link colour');
    await page.mouse.move(glyph.x, glyph.y);
    await sleep(50);
    assert.ok(near(await at(), '#FF0000'), 'hover colour');
    // Plain text stays in the text colour.
    const plain = await page.evaluate(() => {
      const r = document.querySelector('h1 .sIFR-text path').getBoundingClientRect();
      return { x: r.left + 8, y: r.top + r.height / 2 };
    });
    assert.ok(near((await grab(page, { x: Math.floor(plain.x), y: Math.floor(plain.y), width: 1, height: 1 })).at(0, 0), '#000000'));
    await page.mouse.click(glyph.x, glyph.y);
    await page.waitForFunction(() => location.pathname.endsWith('/home.html'));
  } finally {
    await opened.close();
  }
});

test('keyboard focus on an original link lights its drawn link, unless fixHover is off', async () => {
  const generated = makePage(program, {
    tags: [{ name: 'h1', ...SQUARES, size: 30, color: '#000000', linkcolor: '#0000FF', hovercolor: '#FF0000' }],
  });
  // A second element, so that focus in one must not light the other.
  const html = fs.readFileSync(generated.page, 'utf8');
  fs.writeFileSync(generated.page, html.replace(/(<h1>[\s\S]*?<\/h1>)/, '$1\n<h1>More, <a href="#more">another link</a>.</h1>'));
  for (const fixHover of [true, false]) {
    if (!fixHover) {
      const page = fs.readFileSync(generated.page, 'utf8');
      fs.writeFileSync(generated.page, page.replace('sIFR.fixHover = true;', 'sIFR.fixHover = false;'));
    }
    const opened = await openPage(browser, generated, { width: 1000 });
    try {
      const page = opened.page;
      const lit = () => page.evaluate(() => [...document.querySelectorAll('h1 a.sIFR-link')]
          .map((a) => a.classList.contains('sIFR-hover')));
      const glyph = await page.evaluate(() => {
        const r = document.querySelector('h1 a.sIFR-link path').getBoundingClientRect();
        return { x: Math.floor(r.left + 8), y: Math.floor(r.top + r.height / 2) };
      });
      const at = async () => (await grab(page, { ...glyph, width: 1, height: 1 })).at(0, 0);
      assert.deepEqual(await lit(), [false, false]);
      await page.evaluate(() => document.querySelector('h1 .sIFR-alternate a').focus());
      await sleep(50);
      assert.deepEqual(await lit(), [fixHover, false], `fixHover ${fixHover}, focused`);
      assert.ok(near(await at(), fixHover ? '#FF0000' : '#0000FF'), `fixHover ${fixHover}: colour while focused`);
      await page.evaluate(() => document.activeElement.blur());
      await sleep(50);
      assert.deepEqual(await lit(), [false, false], `fixHover ${fixHover}, after leaving`);
      assert.ok(near(await at(), '#0000FF'), `fixHover ${fixHover}: colour after leaving`);
    } finally {
      await opened.close();
    }
  }
});

test('the original text stays for screen readers and copying', async () => {
  // The project page, whose sample line holds a link (the preview's sample
  // text is shown as text, never as markup).
  const generated = makePage(program, { tags: [{ name: 'h1', ...SQUARES, size: 40 }] });
  const opened = await openPage(browser, generated, { width: 1000 });
  const line = 'Your h1 tag will look like this, and your links will look like this.';
  try {
    const facts = await opened.page.evaluate(() => {
      const h1 = document.querySelector('h1');
      const svg = h1.querySelector('svg');
      const selection = window.getSelection();
      selection.selectAllChildren(document.body);
      return {
        state: h1.getAttribute('data-sifr-state'),
        alternate: h1.querySelector('.sIFR-alternate').textContent,
        link: !!h1.querySelector('.sIFR-alternate a[href]'),
        hidden: svg.getAttribute('aria-hidden'),
        copied: selection.toString().replace(/\s+/g, ' ').trim(),
      };
    });
    assert.equal(facts.state, 'drawn');
    assert.equal(facts.alternate, line);
    assert.ok(facts.link, 'markup kept');
    assert.equal(facts.hidden, 'true');
    assert.equal(facts.copied, line);
  } finally {
    await opened.close();
  }
});

test('text, link addresses and titles holding markup characters are drawn and copied as they are', async () => {
  // Characters that mean something in markup, as text (entities in the page).
  const markup = 'Fish &amp; chips &lt;b&gt;"big"&lt;/b&gt; \'n\' ' +
      '<a href="menu.html?a=1&amp;b=&quot;2&quot;" title="&lt;title&gt; &amp; &quot;more&quot;">' +
      'order &lt;/text&gt;&lt;script&gt;x&lt;/script&gt;</a>';
  const opened = await previewWithMarkup({ size: 24, color: '#000000' }, markup, { width: 1000 });
  try {
    const facts = await opened.page.evaluate(() => {
      const h1 = document.querySelector('h1');
      const svg = h1.querySelector('svg');
      const link = h1.querySelector('.sIFR-alternate a');
      const drawn = svg.querySelector('.sIFR-link');
      return {
        state: h1.getAttribute('data-sifr-state'),
        written: h1.querySelector('.sIFR-alternate').textContent,
        copy: [...svg.querySelectorAll('.sIFR-copy')].map((t) => t.textContent).join(''),
        strays: [...svg.querySelectorAll('*')].map((e) => e.localName)
            .filter((name) => !['g', 'path', 'rect', 'text', 'tspan', 'a', 'title', 'defs', 'filter'].includes(name) &&
                              !name.startsWith('fe')),
        namespaces: [...new Set([svg, ...svg.querySelectorAll('*')].map((e) => e.namespaceURI))],
        href: [drawn.getAttribute('href'), link.getAttribute('href')],
        title: [drawn.querySelector('title')?.textContent, link.getAttribute('title')],
        copyHref: svg.querySelector('.sIFR-copy-link').getAttribute('href'),
      };
    });
    assert.equal(facts.state, 'drawn');
    assert.equal(facts.written, 'Fish & chips <b>"big"</b> \'n\' order </text><script>x</script>');
    assert.equal(facts.copy, facts.written);
    assert.deepEqual(facts.strays, []);
    assert.deepEqual(facts.namespaces, ['http://www.w3.org/2000/svg']);
    assert.equal(facts.href[0], facts.href[1]);
    assert.equal(facts.copyHref, facts.href[1]);
    assert.equal(facts.title[0], facts.title[1]);
    assert.deepEqual(await opened.errors(), []);
  } finally {
    await opened.close();
  }
});

test('a wrapped paragraph selected with the mouse copies as written, without added line breaks', async () => {
  // Four lines at 400 pixels, with a link and bold inside; once with a <br>,
  // which copies as a line break.
  const written = 'Copy <b>this</b> wrapped text, with <a href="#x">a link</a> in the middle, back as written.';
  const expected = 'Copy this wrapped text, with a link in the middle, back as written.';
  const cases = [
    { label: 'plain', style: {}, sample: written, copied: expected },
    { label: 'with a line break', style: {}, sample: written.replace(' back', '<br>back'),
      copied: expected.replace(' back', '\nback') },
  ];
  for (const c of cases) {
    const opened = await previewWithMarkup({ size: 24, color: '#000000', ...c.style }, c.sample, { width: 400 });
    try {
      const page = opened.page;
      // From the start of the first line to the end of the last one (the
      // copy's own character positions: engines differ in the boxes of tspans).
      const ends = await page.evaluate(() => {
        const svg = document.querySelector('h1 svg');
        const texts = [...svg.querySelectorAll('.sIFR-copy')];
        const first = texts[0], last = texts[texts.length - 1];
        const box = svg.getBoundingClientRect();
        const start = first.getStartPositionOfChar(0), end = last.getEndPositionOfChar(last.getNumberOfChars() - 1);
        const size = parseFloat(first.getAttribute('font-size'));
        return { lines: new Set([...svg.querySelectorAll('tspan')].map((s) => s.getAttribute('y'))).size,
                 from: { x: box.left + start.x + 1, y: box.top + start.y - size / 3 },
                 to: { x: box.left + end.x - 1, y: box.top + end.y - size / 3 } };
      });
      assert.ok(ends.lines >= 3, `${c.label}: ${ends.lines} lines`);
      await page.mouse.drag(ends.from, ends.to);
      const copied = await page.evaluate(() => window.getSelection().toString());
      // White space as a browser shows it: runs of spaces as one, none around a line break.
      const shown = copied.replace(/[ \t]+/g, ' ').replace(/ ?\n ?/g, '\n').trim();
      assert.equal(shown, c.copied, `${c.label}: ${JSON.stringify(copied)}`);
    } finally {
      await opened.close();
    }
  }
});

test('printing shows the plain text instead of the drawing', async () => {
  const opened = await preview({ size: 40, color: '#000000' }, 'Print me', { media: 'print' });
  try {
    const facts = await opened.page.evaluate(() => {
      const h1 = document.querySelector('h1');
      const alt = h1.querySelector('.sIFR-alternate').getBoundingClientRect();
      return {
        flash: getComputedStyle(h1.querySelector('.sIFR-flash')).display,
        width: alt.width, height: alt.height,
        box: { x: alt.left, y: alt.top, width: Math.ceil(alt.width), height: Math.ceil(alt.height) },
      };
    });
    assert.equal(facts.flash, 'none');
    assert.ok(facts.width > 60 && facts.height > 20, JSON.stringify(facts));
    // The browser's own font draws it: there is dark ink in that box.
    const ink = inkOf(await grab(opened.page, facts.box), '#000000', 90);
    assert.ok(ink.count > 50, String(ink.count));
  } finally {
    await opened.close();
  }
});

test('a damaged or missing movie leaves the plain text', async () => {
  const good = fs.readFileSync(path.join(program, 'Fonts/Test_Foundry/Squares.swf'));
  const cases = [
    ['garbage', Buffer.from('this is no movie at all')],
    ['truncated', good.subarray(0, Math.floor(good.length / 2))],
    ['missing', null],
  ];
  for (const [label, bytes] of cases) {
    const generated = makePage(program, { embedded: true, sample: 'Plain', tags: [{ name: 'h1', ...SQUARES }] });
    const movie = path.join(generated.folder, 'letterloomdata/fonts/Test_Foundry___Squares.swf');
    assert.ok(fs.existsSync(movie), movie);
    if (bytes) fs.writeFileSync(movie, bytes);
    else fs.unlinkSync(movie);
    const opened = await openPage(browser, generated);
    try {
      const facts = await opened.page.evaluate(() => {
        const h1 = document.querySelector('h1');
        const r = h1.getBoundingClientRect();
        return { state: h1.getAttribute('data-sifr-state'), html: h1.innerHTML,
                 box: { x: r.left, y: r.top, width: Math.ceil(r.width), height: Math.ceil(r.height) } };
      });
      assert.equal(facts.state, 'failed', label);
      assert.equal(facts.html, 'Plain', label);
      assert.deepEqual(await opened.errors(), [], label);
      assert.ok(inkOf(await grab(opened.page, facts.box), '#000000', 90).count > 30, label + ': text not shown');
    } finally {
      await opened.close();
    }
  }
});

test('several tags in several fonts share one load per movie', async () => {
  const generated = makePage(program, {
    tags: [
      { name: 'h1', ...SQUARES, size: 30 },
      { name: 'h2', ...SQUARES, size: 24 },
      { name: 'h3', font: 'Rounds', foundry: '', size: 20 },
    ],
  });
  const opened = await openPage(browser, generated, { width: 1000 });
  try {
    const states = await opened.page.evaluate(() =>
      ['h1', 'h2', 'h3'].map((t) => document.querySelector(t).getAttribute('data-sifr-state')));
    assert.deepEqual(states, ['drawn', 'drawn', 'drawn']);
    const loads = opened.server.requests.filter((r) => r.endsWith('.swf'));
    assert.deepEqual(loads.sort(), ['/letterloomdata/fonts/Test_Foundry___Squares.swf',
                                    '/letterloomdata/fonts/___Rounds.swf']);
  } finally {
    await opened.close();
  }
});
