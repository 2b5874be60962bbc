// What page_test.mjs tries in chromium alone, where only chromium lets a
// test see it (the clipboard, a download, a phone's screen and keyboard, a
// script run before the page's) or where the engines cannot differ: a drag
// that selects and Ctrl-C that copies at any scroll position; Copia and
// Salva; PageUp and PageDown; a line typed before the program waits for it;
// typed text set apart; axe-core's audit with no violation; and on three
// phones a header of one row (two on the smallest), buttons a finger wide,
// no keys' names, Enter's key saying send, and the cursor line in view with
// the keyboard up. Each check says what it found wrong.
import {readFileSync} from 'node:fs';
import {createRequire} from 'node:module';
import {devices} from 'playwright-core';
import {launchChromium, shownText, untilIdle} from './chromium.mjs';

const axePath = createRequire(import.meta.url).resolve('axe-core');
const axeSource = readFileSync(axePath, 'utf8');
const axeVersion = JSON.parse(
  readFileSync(axePath.replace(/axe\.js$/, 'package.json'), 'utf8'),
).version;

// The phones, and how many rows of header each may have.
const phones = {'Pixel 5': 1, 'iPhone 12': 1, 'iPhone SE': 2};

const frames = (count) =>
  new Promise((resolve) => {
    const next = (left) =>
      left === 0 ? resolve() : requestAnimationFrame(() => next(left - 1));
    next(count);
  });

async function typeLines(page, lines) {
  for (const line of lines) {
    await page.keyboard.type(line);
    await page.keyboard.press('Enter');
    await page.evaluate(untilIdle);
  }
}

async function open(context, url) {
  const page = await context.newPage();
  await page.goto(url);
  await page.evaluate(untilIdle);
  return page;
}

// axe-core's violations on the page as it stands, one line each.
/* global axe -- the audit's, once its source has run in the page */
async function audit(page) {
  await page.evaluate(axeSource);
  return page.evaluate(async () => {
    const {violations} = await axe.run(document, {resultTypes: ['violations']});
    return violations.map(
      (violation) =>
        `${violation.id} (` +
        `${violation.nodes.map((node) => node.target.join(' ')).join(', ')})`,
    );
  });
}

// The screen's scroll and the place of the line being typed, which a press
// of the mouse must leave as they are.
const layout = () => {
  const screen = document.getElementById('screen');
  const line = document.getElementById('line').getBoundingClientRect();
  return [screen.scrollTop, screen.scrollHeight, line.top, line.height].join(
    ' ',
  );
};
const atEnd = () => {
  const screen = document.getElementById('screen');
  return screen.scrollTop + screen.clientHeight >= screen.scrollHeight - 2;
};
const scrollTop = () => document.getElementById('screen').scrollTop;
const clipboard = (page) => page.evaluate(() => navigator.clipboard.readText());

// A drag over the screen scrolled back selects, with the layout as it was and
// the keys still the terminal's, and Ctrl-C copies the selection; the line's
// keys, typed on the screen, edit and send the line; a click without a drag
// gives the keys back.
async function checkSelection(page, say) {
  await page.keyboard.type('45');
  await page.evaluate(() => {
    const screen = document.getElementById('screen');
    screen.scrollTop = screen.scrollHeight / 3;
  });
  const box = await page.locator('#screen').boundingBox();
  const before = await page.evaluate(layout);
  await page.mouse.move(box.x + 20, box.y + 40);
  await page.mouse.down();
  const pressed = await page.evaluate(layout);
  if (pressed !== before) {
    say(`pressing the mouse on the screen moves it (${before} to ${pressed})`);
  }
  if (
    !(await page.evaluate(() =>
      document.getElementById('terminal').contains(document.activeElement),
    ))
  ) {
    say('pressing the mouse on the screen takes the focus out of the terminal');
  }
  await page.mouse.move(box.x + 200, box.y + 120, {steps: 5});
  await page.mouse.up();
  const selected = await page.evaluate(() => String(document.getSelection()));
  if (selected.trim() === '') {
    say('a drag over the screen, scrolled back, selects nothing');
    return;
  }
  await page.keyboard.press('Control+c');
  const copied = await clipboard(page);
  if (copied !== selected) {
    say(`Ctrl-C copies "${copied}" where "${selected}" is selected`);
  }
  const shownBefore = await page.evaluate(shownText);
  await page.keyboard.press('Backspace');
  await page.keyboard.press('Enter');
  await page.evaluate(untilIdle);
  const sent = (await page.evaluate(shownText)).slice(shownBefore.length);
  if (!sent.startsWith('4\n') || sent.length === 2) {
    say(
      'Backspace and Enter typed on the screen after a drag do not send ' +
        `"4" from "45" and show its answer, but "${sent}"`,
    );
  }
  await page.mouse.click(box.x + 20, box.y + 40);
  if ((await page.evaluate(() => document.activeElement.id)) !== 'keys') {
    say('a click on the screen does not give the keys back');
  }
}

// PageUp and PageDown, Shift or not, scroll the screen by a page, whether the
// keys or the screen have the focus; a key typed brings the line back.
async function checkScrolling(page, say) {
  const height = await page.evaluate(
    () => document.getElementById('screen').clientHeight,
  );
  for (const chord of [
    'PageUp',
    'Shift+PageUp',
    'PageDown',
    'Shift+PageDown',
  ]) {
    const from = await page.evaluate((down) => {
      const screen = document.getElementById('screen');
      screen.scrollTop = down ? 0 : screen.scrollHeight;
      return screen.scrollTop;
    }, chord.endsWith('Down'));
    await page.keyboard.press(chord);
    await page.evaluate(frames, 1);
    const moved = (await page.evaluate(scrollTop)) - from;
    const by = chord.endsWith('Down') ? moved : -moved;
    if (by < height / 2) say(`${chord} scrolls the screen by ${moved} px`);
  }
  await page.keyboard.press('PageUp');
  await page.keyboard.type('4');
  await page.evaluate(frames, 2);
  if (!(await page.evaluate(atEnd))) {
    say('a key typed does not bring the line being typed back into view');
  }
  await page.keyboard.press('Backspace');
  // The key's scroll to the line, in the frame that it asked for, which runs
  // before one asked for after it: done before the screen's scroll is taken.
  await page.evaluate(frames, 1);
  const focused = await page.evaluate(() => {
    const screen = document.getElementById('screen');
    screen.focus();
    return document.activeElement === screen;
  });
  if (!focused) say('the screen cannot take the focus');
  const from = await page.evaluate(scrollTop);
  await page.keyboard.press('PageUp');
  await page.evaluate(frames, 1);
  if ((await page.evaluate(scrollTop)) >= from) {
    say('PageUp does not scroll the screen that has the focus');
  }
  await page.focus('#keys');
  await page.evaluate((text) => {
    const keys = document.getElementById('keys');
    keys.value = text;
    keys.dispatchEvent(new InputEvent('input'));
  }, '4'.repeat(5000));
  await page.keyboard.press('Home');
  await page.evaluate(frames, 2);
  const shown = await page.evaluate(() => {
    const screen = document.getElementById('screen').getBoundingClientRect();
    const cursor = document.getElementById('cursor').getBoundingClientRect();
    return cursor.top >= screen.top && cursor.bottom <= screen.bottom;
  });
  if (!shown) say('Home on a line longer than the screen hides the cursor');
  await page.keyboard.press('Control+u');
}

// Copia puts the session's text in the clipboard, through the clipboard's
// API, or where the page may not use it, through a copy of its own.
async function checkCopy(page, say, how) {
  await page.evaluate(() =>
    Clipboard.prototype.writeText.call(navigator.clipboard, ''),
  );
  await page.click('#copy');
  await page.evaluate(frames, 1);
  const copied = await clipboard(page);
  const shown = await page.evaluate(shownText);
  if (copied !== shown) {
    say(`Copia, ${how}, copies\n${copied}\nwhere the page shows\n${shown}`);
  }
}

// Salva downloads the session's text.
async function checkSave(page, say) {
  const [download] = await Promise.all([
    page.waitForEvent('download'),
    page.click('#save'),
  ]);
  const saved = readFileSync(await download.path(), 'utf8');
  const shown = await page.evaluate(shownText);
  if (!download.suggestedFilename().endsWith('.txt') || saved !== shown) {
    say(
      `Salva downloads ${download.suggestedFilename()}, holding\n${saved}\n` +
        `where the page shows\n${shown}`,
    );
  }
}

// A line typed while the program has not yet come to wait for it: the page
// shows it, then what the program answers to it, with no other key.
async function checkEarlyLine(context, url, expected, say) {
  const page = await context.newPage();
  await page.addInitScript(() => {
    const instantiate = WebAssembly.instantiate;
    let release = null;
    const released = new Promise((resolve) => {
      release = resolve;
    });
    window.pageTestStart = release;
    WebAssembly.instantiate = (...args) =>
      released.then(() => instantiate.apply(WebAssembly, args));
  });
  await page.goto(url);
  await page.keyboard.type(expected.line);
  await page.keyboard.press('Enter');
  await page.evaluate(() => window.pageTestStart());
  await page.evaluate(untilIdle);
  const shown = await page.evaluate(shownText);
  const answer = `${expected.line}\n${expected.answered}`;
  if (shown !== answer) {
    say(
      `a line typed before the program waits for it leaves the page ` +
        `showing\n${shown}\nwhere it should show\n${answer}`,
    );
  }
  await page.close();
}

// The page on a phone: its header, its buttons, its words, Enter's key, and
// the line being typed in view once the keyboard is up.
async function checkPhone(browser, url, phone, rows, lines, say) {
  const context = await browser.browser().newContext(devices[phone]);
  const page = await open(context, url);
  await typeLines(page, lines);
  const seen = await page.evaluate(() => {
    const visible = (element) =>
      element.getClientRects().length > 0 &&
      element.getBoundingClientRect().width > 1;
    const tops = new Set(
      [...document.querySelector('header').children]
        .filter(visible)
        .map((child) => child.getBoundingClientRect().top),
    );
    return {
      rows: tops.size,
      small: [...document.querySelectorAll('button')]
        .filter(visible)
        .map((button) => button.getBoundingClientRect())
        .filter(({width, height}) => width < 44 || height < 44).length,
      hint: document.getElementById('keys').enterKeyHint,
    };
  });
  await page.click('#help-button');
  seen.text = await page.evaluate(() => document.body.innerText);
  const on = `on ${phone}`;
  if (seen.rows > rows) say(`${on}, the header takes ${seen.rows} rows`);
  if (seen.small > 0) say(`${on}, ${seen.small} buttons are under 44 px`);
  if (/Ctrl/.test(seen.text)) say(`${on}, the page speaks of keys like Ctrl`);
  if (!/Fine/.test(seen.text)) say(`${on}, no button ends the input`);
  if (seen.hint !== 'send') say(`${on}, Enter's key says "${seen.hint}"`);
  const {width, height} = devices[phone].viewport;
  await page.setViewportSize({width, height: Math.round(height * 0.55)});
  await page.evaluate(frames, 3);
  const cursor = await page.evaluate(() => {
    const box = document.getElementById('cursor').getBoundingClientRect();
    return {top: box.top, bottom: box.bottom, seen: visualViewport.height};
  });
  if (cursor.top < 0 || cursor.bottom > cursor.seen) {
    say(
      `${on}, with the keyboard up the cursor line stands at ` +
        `${cursor.top} to ${cursor.bottom}, out of the ${cursor.seen} px seen`,
    );
  }
  const violations = await audit(page);
  if (violations.length > 0) {
    say(`${on}, axe-core finds ${violations.join('; ')}`);
  }
  await context.close();
}

// The checks, on the page at URL (a server's, where the clipboard may be
// read) and at FILE (on disk). lines: a session of lines to type, which fills
// a screen; early: a line, and what the program answers to it. Resolves to
// the problems found, and a line on the audit.
export async function chromiumChecks(url, file, lines, early) {
  const problems = [];
  const say = (where) => (problem) =>
    problems.push(`chromium, ${where}: ${problem}`);
  const {browser, close} = await launchChromium();
  try {
    await browser.grantPermissions(['clipboard-read', 'clipboard-write']);
    const page = await open(browser, url);
    await typeLines(page, lines);
    const served = say('from a server');
    const words = await page.evaluate(() => document.body.innerText);
    for (const keys of ['Ctrl-U', 'PagSu', 'Ctrl-D']) {
      if (!words.includes(keys)) served(`the help does not speak of ${keys}`);
    }
    const colours = await page.evaluate(() => [
      getComputedStyle(
        document.querySelector('#screen .typed') ??
          document.getElementById('screen'),
      ).color,
      getComputedStyle(document.getElementById('screen')).color,
    ]);
    if (colours[0] === colours[1]) {
      served(`typed text has the program's colour, ${colours[0]}`);
    }
    await checkSelection(page, served);
    await checkScrolling(page, served);
    await checkCopy(page, served, "through the clipboard's API");
    await checkSave(page, served);
    const during = await audit(page);
    await typeLines(page, ['6']);
    const after = await audit(page);
    for (const [when, violations] of [
      ['in a session', during],
      ['at its end', after],
    ]) {
      if (violations.length > 0) {
        served(`axe-core finds ${when} ${violations.join('; ')}`);
      }
    }
    await page.close();

    const withoutApi = await browser.newPage();
    await withoutApi.addInitScript(() => {
      navigator.clipboard.writeText = () => Promise.reject(new Error('no'));
    });
    await withoutApi.goto(url);
    await withoutApi.evaluate(untilIdle);
    await typeLines(withoutApi, lines.slice(0, 2));
    await checkCopy(withoutApi, served, "without the clipboard's API");
    await withoutApi.close();

    const onDisk = await open(browser, file);
    await typeLines(onDisk, lines.slice(0, 2));
    await checkSave(onDisk, say('from disk'));
    await onDisk.close();

    await checkEarlyLine(browser, url, early, served);
    for (const [phone, rows] of Object.entries(phones)) {
      await checkPhone(browser, url, phone, rows, lines, served);
    }
  } finally {
    await close();
  }
  return {problems, audited: `axe-core ${axeVersion}`};
}
