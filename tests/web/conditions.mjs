// The page in the conditions that its users meet beyond a session typed at a
// desk (page_test.mjs calls these): in every engine, a page cut short or
// altered says so and offers no control; the footer's links open apart;
// leaving asks first only in a run that has been typed to; the terminal's
// text follows the reader's font size; the caret moves by grapheme; and Fine
// with text typed says what a second Fine does. In chromium alone, which lets
// a test emulate them: a phone on its side with its keyboard up, a phone's
// Fine and help, a page still loading, a script that fails, no JavaScript,
// no WebAssembly, no Intl.Segmenter, forced colours, reduced motion, and the
// browser's own question before a reload. Each check says what it expected
// beside what it saw.
import {mkdtempSync, rmSync, writeFileSync} from 'node:fs';
import {createServer} from 'node:http';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {pathToFileURL} from 'node:url';
import {devices} from 'playwright-core';
import {
  idle,
  kDeadlineSeconds,
  launchChromium,
  shownText,
  typeLines,
  waitFor,
} from './chromium.mjs';

const kDamaged = /incompleto o alterato: scarica di nuovo/;

// The page's copies, damaged as a download cut short or a byte changed
// damages it: [what befell it, its bytes].
function damagedPages(page) {
  const at = (marker, from = 0) => {
    const found = page.indexOf(marker, from);
    if (found === -1) throw new Error(`the page holds no ${marker}`);
    return found;
  };
  const middle = (start, end) =>
    Math.floor((at(start) + at(end, at(start))) / 2);
  const style = middle('<style>', '</style>');
  const program = middle('id="program"', '</script>');
  const script = middle('\n<script>\n', '</script>');
  const changed = Buffer.from(page);
  changed[program] = changed[program] === 0x41 ? 0x42 : 0x41;
  return [
    ['cut inside its style', page.subarray(0, style)],
    ['cut inside its program', page.subarray(0, program)],
    ['cut inside its script', page.subarray(0, script)],
    ['with a byte of its program changed', changed],
    [
      'with a space put in its style',
      Buffer.concat([
        page.subarray(0, style),
        Buffer.from(' '),
        page.subarray(style),
      ]),
    ],
    [
      'with a space put in its script',
      Buffer.concat([
        page.subarray(0, script),
        Buffer.from(' '),
        page.subarray(script),
      ]),
    ],
  ];
}

// Once the page has loaded and its program has started or cannot: the
// text that it shows, and the controls that it offers; for evaluate(), with
// the deadline in seconds.
const settled = (deadline) =>
  new Promise((resolve, reject) => {
    const start = performance.now();
    const check = () => {
      const root = document.documentElement;
      const running =
        root.classList.contains('running') &&
        !document.getElementById('screen').hasAttribute('aria-busy');
      if (
        document.readyState === 'complete' &&
        (running || root.classList.contains('failed'))
      ) {
        resolve({
          text: document.body.innerText.trim(),
          offered: [...document.querySelectorAll('button, textarea, #screen')]
            .filter((control) => control.getClientRects().length > 0)
            .filter((control) => !control.disabled)
            .map((control) => control.id),
        });
      } else if (performance.now() - start > deadline * 1000) {
        reject(
          new Error(
            `waited ${deadline} s for the page to run or say why not, and ` +
              `saw ${document.readyState}: ${document.body?.innerText}`,
          ),
        );
      } else {
        setTimeout(check, 1);
      }
    };
    check();
  });

// Whether the page would ask before it is left; for evaluate().
const asksToLeave = () => {
  const leaving = new Event('beforeunload', {cancelable: true});
  window.dispatchEvent(leaving);
  return leaving.defaultPrevented;
};

// Puts text in at the caret in one input, as a paste does; for evaluate().
const insert = (text) => {
  const keys = document.getElementById('keys');
  keys.setRangeText(text, keys.selectionStart, keys.selectionEnd, 'end');
  keys.dispatchEvent(new InputEvent('input', {data: text, bubbles: true}));
};
// The line, its caret and what the cursor stands on; for evaluate().
const lineState = () => {
  const keys = document.getElementById('keys');
  return {
    value: keys.value,
    caret: keys.selectionStart,
    cursor: document.getElementById('cursor').textContent,
  };
};
const statusText = () => document.getElementById('status').textContent;

// A page cut short or altered says so, and offers nothing that cannot work.
async function checkDamaged(browser, page, say) {
  const dir = mkdtempSync(join(tmpdir(), 'conto-damaged-'));
  try {
    for (const [what, bytes] of damagedPages(page)) {
      const file = join(dir, 'index.html');
      writeFileSync(file, bytes);
      const tab = await browser.open(pathToFileURL(file).href);
      const seen = await tab.evaluate(settled, kDeadlineSeconds).then(
        (settledAs) => settledAs,
        (error) => ({text: error.message, offered: ['?']}),
      );
      await tab.close();
      if (
        !kDamaged.test(seen.text) ||
        /browser/.test(seen.text) ||
        seen.offered.length > 0
      ) {
        say(
          `a page ${what}: expected it to say that the file is incomplete ` +
            `and to be downloaded again, offering no control; seen ` +
            `"${seen.text}", offering [${seen.offered}]`,
        );
      }
    }
  } finally {
    rmSync(dir, {recursive: true});
  }
}

// Steps on the page and whether, after each, leaving it should ask first.
const kLeaving = [
  ['before anything is typed', null, false],
  ['with a digit typed', '1', true],
  ['with that digit erased, nothing sent', 'Backspace', false],
  ['with a line sent', '100\n', true],
  ['after the run has ended', '6\n', false],
  ['in a new run, with the last one kept above', {click: '#restart'}, true],
];

// The line's steps by grapheme: [step, the line after it].
const kCharacters = [
  [{insert: '1\u{1F600}e\u03012'}, {value: '1\u{1F600}e\u03012', caret: 6}],
  ['ArrowLeft', {caret: 5, cursor: '2'}],
  ['ArrowLeft', {caret: 3, cursor: 'e\u0301'}],
  ['ArrowLeft', {caret: 1, cursor: '\u{1F600}'}],
  [{type: 'x'}, {value: '1x\u{1F600}e\u03012', caret: 2}],
  ['Delete', {value: '1xe\u03012', caret: 2}],
  ['End', {caret: 5}],
  ['Backspace', {value: '1xe\u0301', caret: 4}],
  ['Backspace', {value: '1x', caret: 2}],
];

// Does a step of kCharacters or kLeaving in the tab.
async function take(tab, step) {
  if (step.insert !== undefined) await tab.evaluate(insert, step.insert);
  else if (step.type !== undefined) await tab.type(step.type);
  else if (step.click !== undefined) await tab.click(step.click);
  else if (step.endsWith('\n')) {
    await tab.type(step.slice(0, -1));
    await tab.press('Enter');
  } else if (/^[A-Z]/.test(step)) await tab.press(step);
  else await tab.type(step);
  await idle(tab);
}

// Whether seen differs from expected in any of expected's fields.
const differs = (expected, seen) =>
  Object.keys(expected).some((field) => expected[field] !== seen[field]);

// In the engine's browser, on the page at URL (a server's) and its bytes.
// Resolves to the problems found.
export async function engineConditions(browser, url, page) {
  const problems = [];
  const say = (problem) => problems.push(`${browser.name}, ${problem}`);
  await checkDamaged(browser, page, say);

  let tab = await browser.open(url);
  await idle(tab);
  const targets = await tab.evaluate(() =>
    [...document.querySelectorAll('footer a')].map((a) => a.target),
  );
  if (targets.length === 0 || targets.some((target) => target !== '_blank')) {
    say(
      `the footer's links: expected each to open apart from the session ` +
        `(target _blank), seen targets [${targets}]`,
    );
  }
  const sizes = await tab.evaluate(() => {
    const size = () =>
      parseFloat(getComputedStyle(document.getElementById('screen')).fontSize);
    const before = size();
    document.documentElement.style.fontSize = '200%';
    const after = size();
    document.documentElement.style.fontSize = '';
    return {before, after};
  });
  if (Math.abs(sizes.after - 2 * sizes.before) > 0.5) {
    say(
      `the terminal's text with the reader's font size doubled: expected ` +
        `${2 * sizes.before} px, seen ${sizes.after} px`,
    );
  }
  for (const [when, step, asks] of kLeaving) {
    if (step !== null) await take(tab, step);
    const seen = await tab.evaluate(asksToLeave);
    if (seen !== asks) {
      say(
        `leaving the page ${when}: expected it ${asks ? 'to ask' : 'not to ask'} ` +
          `first, seen it ${seen ? 'ask' : 'not ask'}`,
      );
    }
  }
  await tab.close();

  tab = await browser.open(url);
  await idle(tab);
  for (const [step, expected] of kCharacters) {
    await take(tab, step);
    const seen = await tab.evaluate(lineState);
    if (differs(expected, seen)) {
      say(
        `the caret by grapheme: after ${JSON.stringify(step)}, expected ` +
          `${JSON.stringify(expected)}, seen ${JSON.stringify(seen)}`,
      );
      break;
    }
  }
  await tab.press('Control+u');
  await tab.type('100');
  await tab.click('#end');
  await idle(tab);
  const first = await tab.evaluate(statusText);
  const open = await tab.evaluate(
    () => !document.getElementById('keys').disabled,
  );
  if (!/un altro Fine.*termina/.test(first) || !open) {
    say(
      'Fine with "100" typed: expected the run going on and the status ' +
        `saying that another Fine ends it, seen the status "${first}" with ` +
        `the run ${open ? 'going on' : 'ended'}`,
    );
  }
  await tab.click('#end');
  await idle(tab);
  const second = await tab.evaluate(statusText);
  if (!/terminato/.test(second)) {
    say(`a second Fine: expected the run to end, seen the status "${second}"`);
  }
  const {errors} = await tab.close();
  for (const error of errors) say(`the page met ${error}`);
  return problems;
}

// The page's index.html served with its end held back till release(): a
// page that is still loading, however fast the machine.
async function heldServer(page) {
  const cut = page.indexOf('id="program"') + 1000;
  let release = null;
  const released = new Promise((resolve) => {
    release = resolve;
  });
  const server = createServer(async (request, response) => {
    response.writeHead(200, {
      'content-type': 'text/html; charset=utf-8',
      'content-length': page.length,
    });
    response.write(page.subarray(0, cut));
    await released;
    response.end(page.subarray(cut));
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    release,
    close: () => server.close(),
  };
}

// What the page shows while loading: its visible status, and the buttons
// that it shows; for evaluate().
const loadingState = () => {
  const status = document.getElementById('status');
  return {
    status:
      status !== null && status.getClientRects().length > 0
        ? status.innerText
        : '',
    buttons: [...document.querySelectorAll('button')].filter(
      (button) => button.getClientRects().length > 0,
    ).length,
  };
};

// Waits for the condition that check() tells of, resolving to null once it
// holds, or to what check() last saw.
async function until(check) {
  let last = null;
  try {
    await waitFor(async () => {
      last = await check();
      return last.holds;
    }, 'a condition');
    return null;
  } catch {
    return last;
  }
}

// Where the line being typed stands, and whether the screen shows it and
// the lines above it, as many as asked for; for evaluate().
const lineInView = (linesAbove) => {
  const screen = document.getElementById('screen');
  const box = screen.getBoundingClientRect();
  const height = parseFloat(getComputedStyle(screen).lineHeight);
  const cursor = document.getElementById('cursor').getBoundingClientRect();
  const seen = Math.min(box.bottom, visualViewport.height);
  const above = (cursor.top - Math.max(box.top, 0)) / height;
  return {
    holds: cursor.bottom <= seen + 0.5 && above >= linesAbove - 0.05,
    above,
    cursor: `${cursor.top.toFixed(0)} to ${cursor.bottom.toFixed(0)}`,
    seen,
  };
};

// A phone on its side, with its keyboard up: the line being typed and three
// lines above it in view.
async function checkLandscape(browser, url, lines, say) {
  for (const phone of ['iPhone SE landscape', 'iPhone 8 landscape']) {
    const context = await browser.browser().newContext(devices[phone]);
    const page = await context.newPage();
    await page.goto(url);
    await idle(page);
    await typeLines(page, lines);
    await page.keyboard.type('12');
    const {width, height} = devices[phone].viewport;
    const cut = Math.round(height * 0.45);
    await page.setViewportSize({width, height: cut});
    const seen = await until(() => page.evaluate(lineInView, 3));
    if (seen !== null) {
      say(
        `on ${phone} (${width}x${height}) with the keyboard up (${cut} px ` +
          `high): expected the line being typed and 3 lines above it in ` +
          `view, seen ${seen.above.toFixed(1)} lines above it and the ` +
          `cursor at ${seen.cursor} of the ${seen.seen} px seen`,
      );
    }
    await page.tap('#help-button');
    const helped = await until(() => page.evaluate(lineInView, 0));
    if (helped !== null) {
      say(
        `on ${phone} with the keyboard up, a tap on Aiuto: expected the ` +
          `line being typed still in view, seen the cursor at ` +
          `${helped.cursor} of the ${helped.seen} px seen`,
      );
    }
    await context.close();
  }
}

// On a phone: Fine with text typed says what a second tap does, the help
// that tells it is one tap away, and the second tap ends the run.
async function checkPhoneFine(browser, url, say) {
  const context = await browser.browser().newContext(devices['Pixel 5']);
  const page = await context.newPage();
  await page.goto(url);
  await idle(page);
  await page.keyboard.type('100');
  await page.tap('#end');
  await idle(page);
  const status = await page.evaluate(statusText);
  if (!/un altro Fine.*termina/.test(status)) {
    say(
      'on Pixel 5, a tap on Fine with "100" typed: expected the status to ' +
        `say that another Fine ends the run, seen "${status}"`,
    );
  }
  const hidden = await page.isHidden('#help');
  await page.tap('#help-button');
  const help = (await page.isVisible('#help'))
    ? await page.innerText('#help')
    : '';
  if (!hidden || !/Fine manda la riga.*conto allora termina/.test(help)) {
    say(
      'on Pixel 5, the help: expected it folded, and one tap on Aiuto to ' +
        `show what Fine does, seen it ${hidden ? 'folded' : 'open'}, then ` +
        `"${help}"`,
    );
  }
  await page.tap('#end');
  await idle(page);
  const ended = await page.evaluate(statusText);
  if (!/terminato/.test(ended)) {
    say(
      `on Pixel 5, a second tap on Fine: expected the run to end, seen "${ended}"`,
    );
  }
  await context.close();
}

// While the page loads, the status says so, and no control is offered;
// once it has loaded, the program runs.
async function checkLoading(browser, page, say) {
  const held = await heldServer(page);
  const tab = await browser.newPage();
  try {
    await tab.goto(held.url, {waitUntil: 'commit'});
    const loading = await until(async () => {
      const state = await tab.evaluate(loadingState);
      return {...state, holds: state.status !== ''};
    });
    const state = await tab.evaluate(loadingState);
    if (
      loading !== null ||
      !/si sta caricando/.test(state.status) ||
      state.buttons > 0
    ) {
      say(
        'a page still loading: expected the status to say that it is ' +
          `loading, with no button shown, seen "${state.status}" with ` +
          `${state.buttons} buttons`,
      );
    }
    held.release();
    const seen = await tab.evaluate(settled, kDeadlineSeconds);
    const after = await tab.evaluate(statusText);
    if (/caricando/.test(after) || seen.offered.length === 0) {
      say(
        `the page once loaded: expected the program running, seen ` +
          `"${seen.text}"`,
      );
    }
  } finally {
    await tab.close();
    held.close();
  }
}

// Where the program cannot run, the reason is the page's content, and no
// control that cannot work is offered: [what stops it, how to make a page
// so, what the page must say].
const kStopped = [
  [
    'without JavaScript',
    {javaScriptEnabled: false},
    /attiva JavaScript per usarlo/,
  ],
  [
    'without WebAssembly',
    {
      script: () => {
        delete globalThis.WebAssembly;
      },
    },
    /non esegue WebAssembly/,
  ],
  [
    'where its script fails',
    {
      script: () => {
        delete globalThis.TextEncoder;
      },
    },
    /questo browser non ha potuto eseguire lo script/,
  ],
];

async function checkStopped(browser, url, say) {
  for (const [what, {script, ...options}, reason] of kStopped) {
    const context = await browser.browser().newContext(options);
    const page = await context.newPage();
    if (script !== undefined) await page.addInitScript(script);
    await page.goto(url);
    const seen = await page.evaluate(() => ({
      text: document.body.innerText.trim(),
    }));
    if (script !== undefined)
      Object.assign(seen, await page.evaluate(settled, kDeadlineSeconds));
    seen.offered ??= await page
      .locator('button, textarea, #screen')
      .evaluateAll((controls) =>
        controls
          .filter((control) => control.getClientRects().length > 0)
          .map((control) => control.id),
      );
    if (
      !reason.test(seen.text) ||
      /incompleto|caricando/.test(seen.text) ||
      seen.offered.length > 0
    ) {
      say(
        `the page ${what}: expected it to say ${reason} alone, offering no ` +
          `control, seen "${seen.text}", offering [${seen.offered}]`,
      );
    }
    await context.close();
  }
}

// Under forced colours, the cursor is seen, with the keys and without, in
// each phase of its blink; and typed text is set apart from the program's.
async function checkForcedColours(browser, url, lines, say) {
  const page = await browser.newPage();
  await page.emulateMedia({forcedColors: 'active'});
  await page.goto(url);
  await idle(page);
  await typeLines(page, lines.slice(0, 1));
  for (const [keys, focus] of [
    ['with the keys', '#keys'],
    ['without them', '#screen'],
  ]) {
    await page.focus(focus);
    const animations = await page.evaluate(
      () => document.getElementById('cursor').getAnimations().length,
    );
    for (const phase of animations > 0 ? [0, 500] : [0]) {
      const box = await page.evaluate((at) => {
        for (const blink of document.getElementById('cursor').getAnimations()) {
          blink.pause();
          blink.currentTime = at;
        }
        const {x, y, width, height} = document
          .getElementById('cursor')
          .getBoundingClientRect();
        return {x, y, width, height};
      }, phase);
      const cursor = await page.screenshot({clip: box});
      const blank = await page.screenshot({
        clip: {...box, x: box.x + 4 * box.width},
      });
      if (cursor.equals(blank)) {
        say(
          `under forced colours, the cursor ${keys} at ${phase} ms of its ` +
            'blink: expected it seen, seen only the background',
        );
      }
    }
  }
  const looks = await page.evaluate(() =>
    ['#screen .typed', '#screen'].map((chosen) => {
      const style = getComputedStyle(document.querySelector(chosen));
      return `${style.color} ${style.textDecorationLine}`;
    }),
  );
  if (looks[0] === looks[1]) {
    say(
      'under forced colours, typed text: expected it set apart from the ' +
        `program's, seen both as ${looks[0]}`,
    );
  }
  await page.close();
}

// Under reduced motion, the cursor does not blink.
async function checkReducedMotion(browser, url, say) {
  const page = await browser.newPage();
  await page.emulateMedia({reducedMotion: 'reduce'});
  await page.goto(url);
  await idle(page);
  await page.focus('#keys');
  const animation = await page.evaluate(
    () => getComputedStyle(document.getElementById('cursor')).animationName,
  );
  if (animation !== 'none') {
    say(
      `under reduced motion, the cursor: expected no animation, seen ` +
        `"${animation}"`,
    );
  }
  await page.close();
}

// The browser's own question before a reload, only in a run typed to; and
// the footer's links, which open a tab of their own and leave the session.
async function checkLeaving(browser, url, say) {
  const page = await browser.newPage();
  let asked = 0;
  page.on('dialog', (dialog) => {
    if (dialog.type() === 'beforeunload') asked += 1;
    dialog.accept();
  });
  for (const [index, [when, , asks]] of kLeaving.entries()) {
    await page.goto(url);
    await idle(page);
    for (const [, step] of kLeaving.slice(1, index + 1)) {
      if (step.click !== undefined) await page.click(step.click);
      else if (step === 'Backspace') await page.keyboard.press(step);
      else await page.keyboard.type(step);
      await idle(page);
    }
    const before = asked;
    await page.reload();
    await idle(page);
    if (asked - before !== (asks ? 1 : 0)) {
      say(
        `a reload ${when}: expected the browser ` +
          `${asks ? 'to ask' : 'not to ask'} first, seen it ask ` +
          `${asked - before} times`,
      );
    }
  }
  await typeLines(page, ['100']);
  const shown = await page.evaluate(shownText);
  let opened = null;
  try {
    [opened] = await Promise.all([
      page.context().waitForEvent('page', {timeout: 10000}),
      page.click('footer a'),
    ]);
    await opened.waitForLoadState();
  } catch {
    // No tab opened: said below.
  }
  // Where the link took this tab, the session is gone with it.
  const kept = await page.evaluate(shownText).catch(() => null);
  if (
    opened === null ||
    !opened.url().endsWith('LICENSE.txt') ||
    kept !== shown
  ) {
    say(
      'a click on Licenza in a session: expected LICENSE.txt in a tab of ' +
        `its own and the session kept, seen ${opened?.url() ?? 'no tab'}, ` +
        `the session ${kept === shown ? 'kept' : 'lost'}`,
    );
  }
  await opened?.close();
  await page.close();
}

// Without Intl.Segmenter, the caret still steps over an emoji whole, back
// and on: [key, where the caret is then, what the cursor stands on].
const kCodePoints = [
  ['ArrowLeft', 3, '2'],
  ['ArrowLeft', 1, '\u{1F600}'],
  ['ArrowRight', 3, '2'],
];
async function checkWithoutSegmenter(browser, url, say) {
  const page = await browser.newPage();
  await page.addInitScript(() => {
    delete Intl.Segmenter;
  });
  await page.goto(url);
  await idle(page);
  await page.evaluate(insert, '1\u{1F600}2');
  for (const [index, [key, caret, cursor]] of kCodePoints.entries()) {
    await page.keyboard.press(key);
    const seen = await page.evaluate(lineState);
    if (seen.caret !== caret || seen.cursor !== cursor) {
      say(
        `without Intl.Segmenter, ${kCodePoints
          .slice(0, index + 1)
          .map(([pressed]) => pressed)
          .join(', ')} in "1\u{1F600}2": expected the caret at ${caret} ` +
          `before "${cursor}", seen ${JSON.stringify(seen)}`,
      );
      break;
    }
  }
  await page.close();
}

// The checks in chromium, on the page at URL (a server's) and its bytes;
// lines: a session of lines to type, which fills a screen. Resolves to the
// problems found.
export async function chromiumConditions(url, page, lines) {
  const problems = [];
  const say = (problem) => problems.push(`chromium, ${problem}`);
  const {browser, close} = await launchChromium();
  try {
    await checkLandscape(browser, url, lines, say);
    await checkPhoneFine(browser, url, say);
    await checkLoading(browser, page, say);
    await checkStopped(browser, url, say);
    await checkForcedColours(browser, url, lines, say);
    await checkReducedMotion(browser, url, say);
    await checkLeaving(browser, url, say);
    await checkWithoutSegmenter(browser, url, say);
  } finally {
    await close();
  }
  return problems;
}
