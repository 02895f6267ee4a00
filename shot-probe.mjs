import fs from 'node:fs';
import { launch, makeProgram, makePage, openPage, drawingBox, engine } from './tests/sifr/lib/harness.mjs';
import * as swf from './tests/sifr/lib/swf.mjs';
const program = makeProgram({ 'Test_Foundry/Squares.swf': swf.movie([swf.testFont({ name: 'Squares' })]) });
const browser = await launch();
const filters = JSON.parse(process.argv[2]);
const generated = makePage(program, { embedded: true, sample: 'A', tags: [{ name: 'h1', font: 'Squares', foundry: 'Test Foundry', size: 80, color: process.argv[3] || '#000000', ...filters }] });
const opened = await openPage(browser, generated);
const box = await drawingBox(opened.page);
const image = await opened.page.capture({ x: 0, y: 0, width: 200, height: 160 }); console.log("box", JSON.stringify(box));
// write PPM -> convert to png
const ppm = Buffer.concat([Buffer.from(`P6 ${image.width} ${image.height} 255\n`), Buffer.from(image.data.filter((_, i) => i % 4 !== 3))]);
fs.writeFileSync(`/tmp/shot-${engine}.ppm`, ppm);
console.log(JSON.stringify(box), await opened.page.evaluate(() => document.querySelector('h1 svg').outerHTML.slice(0, 1500)));
await opened.close(); await browser.close();
