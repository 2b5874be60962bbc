// Figures for the page, not a test: nothing here passes or fails. For the
// benchmark's session of OPERATIONS choices (bench/conto_bench.cc writes
// it), per 1,000 of them: the program alone in the page's engine, through
// the page's WASI, cold and at its best; and the page given the whole
// session at once, as a paste, till it shows the answer, and a key typed
// after that paste (keyTime). Then the session's lines sent one at a time,
// as Enter sends them, each after the answer to the one before: the times of
// an Enter pressed after 10, 1,000 and 10,000 of them, and the time that the
// 10,000 took.
// Usage: node page_bench.mjs PAGE_DIR CONTO_BENCH [OPERATIONS]
import {execFileSync} from 'node:child_process';
import {readFileSync, rmSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {idle, openPage} from './chromium.mjs';

const [pageDir, bench, operations = '20000'] = process.argv.slice(2);
const sessionFile = join(tmpdir(), `conto-page-bench-${process.pid}`);
execFileSync(bench, ['--session', operations, sessionFile]);
const session = readFileSync(sessionFile, 'utf8');
rmSync(sessionFile);
// Its lines before the exit.
const lines = session.split('\n').slice(0, -2);
const typedAfter = [10, 1000, 10000];
if (lines.length < typedAfter.at(-1)) {
  throw new Error(
    `${operations} operations make ${lines.length} lines, ` +
      `fewer than ${typedAfter.at(-1)}`,
  );
}
const perThousand = (ms) => `${((ms * 1000) / operations).toFixed(1)} ms`;

const {origin, browser, close} = await openPage(pageDir);

async function newPage() {
  const page = await browser.newPage();
  await page.goto(origin + '/');
  await idle(page);
  return page;
}

// Sends the lines, each as Enter would, after the answer to the one before
// has shown and the page has had its turn to draw it.
const sendEach = (page, sent) =>
  page.evaluate(async (each) => {
    const keys = document.getElementById('keys');
    const screen = document.getElementById('screen');
    for (const line of each) {
      keys.value = line + '\n';
      keys.dispatchEvent(new Event('input'));
      do {
        await new Promise((resolve) => setTimeout(resolve));
      } while (screen.hasAttribute('aria-busy'));
    }
  }, sent);

// Sends the text at once, as a paste; the milliseconds till it shows.
async function paste(page, text) {
  const start = Date.now();
  await page.evaluate((pasted) => {
    const keys = document.getElementById('keys');
    keys.value = pasted;
    keys.dispatchEvent(new Event('input'));
  }, text);
  await idle(page);
  return Date.now() - start;
}

// An Enter typed after what the page has, the median of eleven: the
// milliseconds from its key to its answer on the screen (the program's work
// and the page's); those of the frame that then lays the answer out and
// paints it, from its callbacks to its end; and from the key to that frame's
// end, which waits for the frame to begin.
async function enterTime(page) {
  await page.evaluate(() => {
    window.enterTimes = [];
    if (window.enterStart !== undefined) return;
    window.enterStart = null;
    const screen = document.getElementById('screen');
    document.getElementById('keys').addEventListener('keydown', (event) => {
      if (event.key === 'Enter') window.enterStart = performance.now();
    });
    new MutationObserver(() => {
      if (screen.hasAttribute('aria-busy') || window.enterStart === null)
        return;
      const start = window.enterStart;
      const answered = performance.now();
      window.enterStart = null;
      // The frame's work: from its callbacks, not its vsync, which may come
      // before the key, to the first task after it, a message's, which the
      // browser runs before its timers, which it may hold past a frame more.
      requestAnimationFrame(() => {
        const frame = performance.now();
        const channel = new MessageChannel();
        channel.port1.onmessage = () => {
          const end = performance.now();
          window.enterTimes.push([answered - start, end - frame, end - start]);
        };
        channel.port2.postMessage(null);
      });
    }).observe(screen, {attributes: true, attributeFilter: ['aria-busy']});
  });
  // The answer has shown once its time is taken: no wait for idleness,
  // which reads the whole screen, and leaves that much to collect.
  for (let i = 0; i < 11; i++) {
    await page.keyboard.type('4');
    await page.keyboard.press('Enter');
    await page.waitForFunction(
      (count) => window.enterTimes.length === count,
      i + 1,
    );
  }
  const times = await page.evaluate(() => window.enterTimes);
  const median = (which) =>
    times
      .map((time) => time[which])
      .sort((a, b) => a - b)[5]
      .toFixed(1);
  return (
    `${median(0)} ms to its answer, ${median(1)} ms for the frame ` +
    `that shows it, ${median(2)} ms to that frame's end`
  );
}

/* global program, wasiProgram -- the page's (session.js, wasi.js) */
const alone = await newPage();
const runs = await alone.evaluate(async (input) => {
  // The page's compiled program and its WASI (session.js, wasi.js).
  const module = await program;
  const bytes = new TextEncoder().encode(input);
  const times = [];
  for (let i = 0; i < 4; i++) {
    let at = 0;
    const start = performance.now();
    const run = await wasiProgram(
      module,
      (size) => bytes.subarray(at, (at += size)),
      () => {},
    );
    run();
    times.push(performance.now() - start);
  }
  return times;
}, session);
await alone.close();
console.log(
  `${operations} operations, the program alone in the page: ` +
    `${perThousand(runs[0])} per 1,000 cold, ` +
    `${perThousand(Math.min(...runs.slice(1)))} at best`,
);

// A key typed on the line, the median of eleven: the milliseconds from it to
// the end of the frame that draws it.
async function keyTime(page) {
  const times = await page.evaluate(async () => {
    const keys = document.getElementById('keys');
    const drawn = [];
    for (let i = 0; i < 11; i++) {
      drawn.push(
        await new Promise((resolve) => {
          const start = performance.now();
          keys.setRangeText(
            '4',
            keys.selectionStart,
            keys.selectionStart,
            'end',
          );
          keys.dispatchEvent(new Event('input'));
          requestAnimationFrame(() => {
            const channel = new MessageChannel();
            channel.port1.onmessage = () => resolve(performance.now() - start);
            channel.port2.postMessage(null);
          });
        }),
      );
    }
    return drawn;
  });
  return `${times.sort((a, b) => a - b)[5].toFixed(1)} ms`;
}

const whole = await newPage();
const pasted = lines.map((line) => line + '\n').join('');
console.log(
  `${operations} operations sent at once, till shown: ` +
    `${perThousand(await paste(whole, pasted))} per 1,000; then a ` +
    `key to the end of the frame that draws it: ` +
    `${await keyTime(whole)}`,
);
await whole.close();

const typed = await newPage();
let sent = 0;
const start = Date.now();
for (const count of typedAfter) {
  await sendEach(typed, lines.slice(sent, count));
  sent = count;
  console.log(
    `Enter after ${count.toLocaleString('en')} lines sent one ` +
      `at a time: ${await enterTime(typed)}`,
  );
}
console.log(
  `${sent.toLocaleString('en')} lines sent one at a time, with ` +
    `the Enters above: ${((Date.now() - start) / 1000).toFixed(0)} s`,
);
await typed.close();
await close();
