// When the kit cannot draw an element (a damaged or missing movie, a browser
// without what the kit needs), the plain text keeps the look of the replace
// call: its colour, size, alignment, weight, link and hover colours, and a
// generic family near the font, over the site's own style rules; the
// console names each cause once, in one line.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { launch, makeProgram, makePage, openPage } from './lib/harness.mjs';
import * as swf from './lib/swf.mjs';

let browser, program;

before(async () => {
  const movie = (name) => swf.movie([swf.testFont({ name })], { compressed: true });
  program = makeProgram({
    'Test_Foundry/Squares.swf': movie('Squares'),
    'Test_Foundry/Code_Mono.swf': movie('Code Mono'),
    'Test_Foundry/Plain_Sans.swf': movie('Plain Sans'),
  });
  browser = await launch();
});

after(async () => {
  await browser?.close();
});

const FOUNDRY = 'Test Foundry';
// The tags of the stored project, what happens to their movies in the page's
// folder, and the look their plain text must keep.
const TAGS = [
  { name: 'h1', font: 'Squares', size: 44, color: '#CC2200', align: 1, linkcolor: '#0000FF', hovercolor: '#FF0000',
    css: 'letter-spacing: 2px; text-transform: uppercase; ',
    expect: { color: 'rgb(204, 34, 0)', fontSize: '44px', textAlign: 'center', family: 'serif', weight: '400',
              spacing: '2px', transform: 'uppercase', link: 'rgb(0, 0, 255)', hover: 'rgb(255, 0, 0)' } },
  { name: 'h2', font: 'Squares', size: 30, color: '#00AA00', align: 2, linkcolor: '#00AA00', hovercolor: '#005500',
    expect: { color: 'rgb(0, 170, 0)', fontSize: '30px', textAlign: 'right', family: 'serif', weight: '400',
              spacing: 'normal', transform: 'none', link: 'rgb(0, 170, 0)', hover: 'rgb(0, 85, 0)' } },
  { name: 'h3', font: 'Code Mono', size: 26, color: '#333399', align: 0, bold: true, linkcolor: '#993333',
    hovercolor: '#339933',
    expect: { color: 'rgb(51, 51, 153)', fontSize: '26px', textAlign: 'left', family: 'monospace', weight: '700',
              spacing: 'normal', transform: 'none', link: 'rgb(153, 51, 51)', hover: 'rgb(51, 153, 51)' } },
  { name: 'h4', font: 'Plain Sans', size: 22, color: '#444444', align: 3, linkcolor: '#0088CC', hovercolor: '#CC8800',
    expect: { color: 'rgb(68, 68, 68)', fontSize: '22px', textAlign: 'justify', family: 'sans-serif', weight: '400',
              spacing: 'normal', transform: 'none', link: 'rgb(0, 136, 204)', hover: 'rgb(204, 136, 0)' } },
];

// The site's own rules, which the look of the replace call must win over.
const SITE_RULES = '<style>h1, h2, h3, h4 { color: #777777; font-size: 13px; text-align: left; ' +
    'font-family: fantasy; font-weight: 300; } a { color: #00FF00; text-decoration: underline; }</style>';

// A stored project of the four tags, its page changed by `edit`; a tag's
// `css` goes into its replace call's .sIFR-root rule.
function storedProject(edit) {
  const generated = makePage(program, {
    tags: TAGS.map(({ expect, css, ...tag }) => ({ ...tag, foundry: FOUNDRY, underline: false })),
  });
  let html = fs.readFileSync(generated.page, 'utf8').replace('</head>', SITE_RULES + '\n</head>');
  for (const tag of TAGS.filter((t) => t.css)) {
    html = html.replace(new RegExp(`(selector: '${tag.name}',[^]*?)visibility: hidden;`), `$1${tag.css}visibility: hidden;`);
  }
  fs.writeFileSync(generated.page, edit ? edit(html) : html);
  return generated;
}

// The computed look of each tag's plain text and of its link, at rest and
// under the pointer.
async function looks(page) {
  const result = {};
  for (const tag of TAGS) {
    const facts = await page.evaluate((name) => {
      const element = document.querySelector(name);
      const style = getComputedStyle(element);
      const link = element.querySelector('a');
      const box = link.getClientRects()[0];  // its first line
      return {
        state: element.getAttribute('data-sifr-state'), html: element.innerHTML.replace(/ href="[^"]*"/, ''),
        color: style.color, fontSize: style.fontSize, textAlign: style.textAlign, family: style.fontFamily,
        weight: style.fontWeight, spacing: style.letterSpacing, transform: style.textTransform,
        visibility: style.visibility, link: getComputedStyle(link).color,
        decoration: getComputedStyle(link).textDecorationLine,
        at: { x: box.left + Math.min(10, box.width / 2), y: box.top + box.height / 2 },
      };
    }, tag.name);
    await page.mouse.move(facts.at.x, facts.at.y);
    facts.hover = await page.evaluate((name) => getComputedStyle(document.querySelector(name + ' a')).color, tag.name);
    await page.mouse.move(0, 0);
    result[tag.name] = facts;
  }
  return result;
}

test('damaged and missing movies leave plain text in the look of the replace call', async () => {
  const generated = storedProject();
  const fonts = path.join(generated.folder, 'letterloomdata', 'fonts');
  fs.writeFileSync(path.join(fonts, 'Test_Foundry___Squares.swf'), 'this is no movie at all');
  const mono = path.join(fonts, 'Test_Foundry___Code_Mono.swf');
  fs.writeFileSync(mono, fs.readFileSync(mono).subarray(0, 60));
  fs.unlinkSync(path.join(fonts, 'Test_Foundry___Plain_Sans.swf'));
  const opened = await openPage(browser, generated, { width: 1000 });
  try {
    const found = await looks(opened.page);
    for (const tag of TAGS) {
      const facts = found[tag.name];
      const label = `${tag.name} (${tag.font})`;
      assert.equal(facts.state, 'failed', label);
      assert.equal(facts.html, `Your ${tag.name} tag will look like this, and <a>your links will look like this.</a>`, label);
      assert.equal(facts.visibility, 'visible', label);
      assert.deepEqual(
        { color: facts.color, fontSize: facts.fontSize, textAlign: facts.textAlign, family: facts.family,
          weight: facts.weight, spacing: facts.spacing, transform: facts.transform, link: facts.link,
          hover: facts.hover },
        tag.expect, label);
      assert.equal(facts.decoration, 'none', `${label}: link decoration`);
    }
    // One line per movie, naming it, however many elements use it (the
    // browser's own lines about missing files aside).
    const warnings = (await opened.warnings()).filter((line) => line.startsWith('sIFR:'));
    assert.equal(warnings.length, 3, warnings.join('\n'));
    for (const movie of ['Test_Foundry___Squares.swf', 'Test_Foundry___Code_Mono.swf', 'Test_Foundry___Plain_Sans.swf']) {
      const lines = warnings.filter((line) => line.includes(movie));
      assert.equal(lines.length, 1, `${movie}: ${warnings.join(' | ')}`);
      assert.doesNotMatch(lines[0], /\n/);
    }
    assert.deepEqual(await opened.errors(), []);
  } finally {
    await opened.close();
  }
});

test('a browser that cannot decompress movies names that once and keeps the look', async () => {
  const generated = storedProject((html) =>
    html.replace('<head>', '<head>\n<script>delete window.DecompressionStream;</script>'));
  const opened = await openPage(browser, generated, { width: 1000 });
  try {
    const found = await looks(opened.page);
    for (const tag of TAGS) {
      assert.equal(found[tag.name].state, 'failed', tag.name);
      assert.equal(found[tag.name].color, tag.expect.color, tag.name);
      assert.equal(found[tag.name].family, tag.expect.family, tag.name);
    }
    const warnings = (await opened.warnings()).filter((line) => line.startsWith('sIFR:'));
    assert.equal(warnings.length, 1, warnings.join('\n'));
    assert.match(warnings[0], /DecompressionStream/);
  } finally {
    await opened.close();
  }
});
