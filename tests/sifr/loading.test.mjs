// How a stored page over http gets its font movies: the page's head starts
// reading them before sifr.js has arrived, and the kit takes those requests
// over, so that each movie still crosses the network once and its script
// copy is never asked for.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { launch, makeProgram, makePage, openPage, engine } from './lib/harness.mjs';
import * as swf from './lib/swf.mjs';

let browser, program;

before(async () => {
  program = makeProgram({
    'Test_Foundry/Squares.swf': swf.movie([swf.testFont({ name: 'Squares' })]),
    'Test_Foundry/Rounds.swf': swf.movie([swf.testFont({ name: 'Rounds', kind: 'round', font3: false })],
                                         { compressed: true }),
  });
  browser = await launch();
});

after(async () => {
  await browser?.close();
});

const SQUARES = '/letterloomdata/fonts/Test_Foundry___Squares.swf';
const ROUNDS = '/letterloomdata/fonts/Test_Foundry___Rounds.swf';

// Three tags, two of them in one movie; the stored page and the embedded
// preview of one tag.
const CASES = [
  { label: 'stored page', embedded: false, movies: [SQUARES, ROUNDS], drawn: ['h1', 'h2', 'h3'] },
  { label: 'embedded preview', embedded: true, movies: [ROUNDS], drawn: ['h1'] },
];

for (const c of CASES) {
  test(`${c.label}: the movies are asked for before sifr.js arrives, each once`, async () => {
    const generated = makePage(program, {
      embedded: c.embedded,
      selected: 'h2',
      tags: [
        { name: 'h1', font: 'Squares', foundry: 'Test Foundry', size: 40, color: '#202080' },
        { name: 'h2', font: 'Rounds', foundry: 'Test Foundry', size: 30, color: '#208020' },
        { name: 'h3', font: 'Squares', foundry: 'Test Foundry', size: 24, color: '#802020' },
      ],
    });
    // The server answers sifr.js late: a movie asked for by the kit itself
    // would come after it. Requests are recorded as they are answered.
    const opened = await openPage(browser, generated, {
      delay: (file) => (file.endsWith('/sifr.js') ? 700 : 0),
    });
    try {
      const states = await opened.page.evaluate((tags) =>
        tags.map((tag) => document.querySelector(tag).getAttribute('data-sifr-state')), c.drawn);
      assert.deepEqual(states, c.drawn.map(() => 'drawn'));
      const requests = opened.server.requests;
      const movies = requests.filter((r) => /\.swf(\.js)?$/.test(r));
      assert.deepEqual([...movies].sort(), [...c.movies].sort(), `movie requests: ${requests.join(', ')}`);
      const kit = requests.indexOf('/letterloomdata/sifr.js');
      assert.ok(kit >= 0, 'sifr.js was not loaded');
      // Firefox holds a script's requests back while the scripts of the
      // head load: there the movies come after sifr.js, as without the
      // head's requests, and still once.
      if (engine !== 'firefox') {
        for (const movie of c.movies) {
          assert.ok(requests.indexOf(movie) < kit, `${movie} was asked for only after sifr.js: ${requests.join(', ')}`);
        }
      }
      // Nothing but the page's missing icon is named in the console.
      assert.deepEqual((await opened.warnings()).filter((line) => !/404|favicon/i.test(line)), []);
    } finally {
      await opened.close();
    }
  });
}
