import fs from 'node:fs';
import { launch, makeProgram, makePage, openPage, drawingBox, engine } from './tests/sifr/lib/harness.mjs';
import * as swf from './tests/sifr/lib/swf.mjs';
const program = makeProgram({ 'Test_Foundry/Squares.swf': swf.movie([swf.testFont({ name: 'Squares' })]) });
const browser = await launch();
const filters = JSON.parse(process.argv[2]);
const generated = makePage(program, { embedded: true, sample: 'A', tags: [{ name: 'h1', font: 'Squares', foundry: 'Test Foundry', size: 80, color: '#000000', ...filters }] });
fs.writeFileSync(generated.page, fs.readFileSync(generated.page, 'utf8').replace('</head>', '<style>h1 { margin: 0; }</style></head>'));
const opened = await openPage(browser, generated);
const box = await drawingBox(opened.page);
const u = 80 / 1024;
const right = box.x + 900 * u, bottom = box.y + 900 * u;
const image = await opened.page.capture({ x: Math.round(right) - 2, y: Math.round(bottom) - 2, width: 14, height: 14 });
let rows = [];
for (let y = 0; y < 14; y++) { let r = []; for (let x = 0; x < 14; x++) { const o = (y * 14 + x) * 4; r.push(image.data[o].toString(16).padStart(2,'0') + image.data[o+1].toString(16).padStart(2,'0')); } rows.push(r.join(' ')); }
console.log(engine, JSON.stringify(box), right, bottom); console.log(rows.join('\n'));
await opened.close(); await browser.close();
