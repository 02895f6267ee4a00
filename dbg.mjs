import { mask, freetype } from './tests/sifr/lib/inkmatch.mjs';
const text = 'Your h2 tag will look like this, and your links will look like this.';
const ft = mask(freetype('/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf', text, 32), (p) => p[0] + p[1] + p[2] < 3 * 128);
const cl = [];
let start = -1;
for (let x = 0; x <= ft.width; x++) { let inked = false; for (let y = 0; x < ft.width && y < ft.height && !inked; y++) inked = !!ft.get(x, y); if (inked && start < 0) start = x; if (!inked && start >= 0) { cl.push([start, x - 1]); start = -1; } }
console.log(ft.width, cl.length, JSON.stringify(cl));
