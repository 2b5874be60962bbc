// What page_test.mjs tries in chromium alone, where only chromium lets a
// test see it (the clipboard, a download, a phone's screen and keyboard, a
// script run before the page's) or where the engines cannot differ: a drag
// that selects and Ctrl-C that copies at any scroll position; Copia and
// Salva; PageUp and PageDown, even before the frame that a key asked for;
// a line typed before the program waits for it; axe-core's audit with no
// violation; and on three phones a header of one row (two on the smallest),
// buttons a finger wide, no keys' names, Enter's key saying send, and the
// cursor line in view with the keyboard up. Each check says what it found
// wrong, beside what it should have found.
import {readFileSync} from 'node:fs';
import {createRequire} from 'node:module';
import {devices} from 'playwright-core';
import {
  idle,
  launchChromium,
  shownText,
  typeLines,
  waitFor,
} from './chromium.mjs';

const axePath = createRequire(import.meta.url).resolve('axe-core');
const axeSource = readFileSync(axePath, 'utf8');
const axeVersion = JSON.parse(
  readFileSync(axePath.replace(/axe\.js$/, 'package.json'), 'utf8'),
).version;

// The phones, and how many rows of header each may have.
const phones = {'Pixel 5': 1, 'iPhone 12': 1, 'iPhone SE': 2};

// The screen's scroll once every frame callback that the page asked for
// before has run: the browser runs them in the order asked for, so one asked
// for now comes after them. Not a wait for the browser to be ready, but an
// order, as keys are taken in order: a scroll that the page asked for at a
// key before comes before, not after, this. For evaluate().
const scrollAfterPageFrames = () =>
  new Promise((resolve) => {
    requestAnimationFrame(() =>
      resolve(document.getElementById('screen').scrollTop),
    );
  });

// Waits, for say(), till read() gives what holds: past the deadline, says
// what it waited for and what it saw.
async function expect(say, read, what, holds) {
  try {
    await waitFor(read, what, holds);
  } catch (error) {
    say(error.message);
  }
}

async function open(context, url) {
  const page = await context.newPage();
  await page.goto(url);
  await idle(page);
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
// Whether the screen is scrolled to its end, within half a line.
const atEnd = () => {
  const screen = document.getElementById('screen');
  const {scrollTop, clientHeight, scrollHeight} = screen;
  const line = parseFloat(getComputedStyle(screen).lineHeight);
  return {
    atEnd: scrollTop + clientHeight >= scrollHeight - line / 2,
    scrollTop,
    clientHeight,
    scrollHeight,
  };
};
const scrollTop = () => document.getElementById('screen').scrollTop;
const clipboard = (page) => page.evaluate(() => navigator.clipboard.readText());

// A drag over the screen scrolled back selects, with the layout as it was and
// the keys still the terminal's, and Ctrl-C copies the selection; the line's
// keys, typed on the screen, edit and send the line; a click without a drag
// gives the keys back.
async function checkSelection(page, say) {
  await page.keyboard.type('45');
  // The scroll to the line that the keys asked for, done: a scroll after it
  // is the test's.
  await page.evaluate(scrollAfterPageFrames);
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
  const holder = await page.evaluate(() =>
    document.getElementById('terminal').contains(document.activeElement)
      ? null
      : document.activeElement.tagName.toLowerCase(),
  );
  if (holder !== null) {
    say(
      'pressing the mouse on the screen takes the focus out of the ' +
        `terminal, to ${holder}`,
    );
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
  await idle(page);
  const sent = (await page.evaluate(shownText)).slice(shownBefore.length);
  if (!sent.startsWith('4\n') || sent.length === 2) {
    say(
      'Backspace and Enter typed on the screen after a drag do not send ' +
        `"4" from "45" and show its answer, but "${sent}"`,
    );
  }
  await page.mouse.click(box.x + 20, box.y + 40);
  const focused = await page.evaluate(() => document.activeElement.id);
  if (focused !== 'keys') {
    say(
      'a click on the screen does not give the keys back: the focus is on ' +
        `"${focused}"`,
    );
  }
}

// Whether the cursor is in the screen's view, within half its height: the
// screen stops a scroll on a whole pixel where its lines stand at fractions
// of one. For evaluate().
const cursorInView = () => {
  const screen = document.getElementById('screen').getBoundingClientRect();
  const cursor = document.getElementById('cursor').getBoundingClientRect();
  const half = cursor.height / 2;
  return {
    shown:
      cursor.top >= screen.top - half && cursor.bottom <= screen.bottom + half,
    cursor: [cursor.top, cursor.bottom],
    screen: [screen.top, screen.bottom],
  };
};
const shown = (seen) => seen.shown;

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
    const down = chord.endsWith('Down');
    await page.evaluate(scrollAfterPageFrames);
    const from = await page.evaluate((toTop) => {
      const screen = document.getElementById('screen');
      screen.scrollTop = toTop ? 0 : screen.scrollHeight;
      return screen.scrollTop;
    }, down);
    await page.keyboard.press(chord);
    await expect(
      say,
      () => page.evaluate(scrollAfterPageFrames),
      `${chord} to scroll the screen ${down ? 'down' : 'up'} from ${from} ` +
        `by half its ${height} px or more, the scroll`,
      (top) => (down ? top - from : from - top) >= height / 2,
    );
  }
  await page.keyboard.press('PageUp');
  await page.keyboard.type('4');
  await expect(
    say,
    () => page.evaluate(atEnd),
    'a key typed after PageUp to bring the line being typed back into ' +
      'view, the screen',
    (screen) => screen.atEnd,
  );
  await page.keyboard.press('Backspace');
  const focused = await page.evaluate(() => {
    const screen = document.getElementById('screen');
    screen.focus();
    return document.activeElement.id;
  });
  if (focused !== 'screen') {
    say(`the screen cannot take the focus, which stays on "${focused}"`);
  }
  const from = await page.evaluate(scrollTop);
  await page.keyboard.press('PageUp');
  await expect(
    say,
    () => page.evaluate(scrollAfterPageFrames),
    `PageUp, right after Backspace, to scroll the screen that has the ` +
      `focus up from ${from}, and keep it there, the scroll`,
    (top) => top < from,
  );
  await page.focus('#keys');
  await page.evaluate((text) => {
    const keys = document.getElementById('keys');
    keys.value = text;
    keys.dispatchEvent(new InputEvent('input'));
  }, '4'.repeat(5000));
  await page.keyboard.press('Home');
  await expect(
    say,
    () => page.evaluate(cursorInView),
    'Home on a line longer than the screen to show the cursor',
    shown,
  );
  await page.keyboard.press('Control+u');
}

// Copia puts the session's text in the clipboard, through the clipboard's
// API, or where the page may not use it, through a copy of its own.
async function checkCopy(page, say, how) {
  await page.evaluate(() =>
    Clipboard.prototype.writeText.call(navigator.clipboard, ''),
  );
  await page.click('#copy');
  const session = await page.evaluate(shownText);
  await expect(
    say,
    () => clipboard(page),
    `Copia, ${how}, to put in the clipboard what the page shows:\n` +
      `${session}\n`,
    (copied) => copied === session,
  );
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
  await idle(page);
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

// PageUp typed after a key, before the frame that the key asked for has
// come, as on a busy machine: that frame must not undo it. The page's frames
// are held in this tab, and let come by the test.
async function checkPageUpBeforeFrame(context, url, lines, say) {
  const page = await context.newPage();
  await page.addInitScript(() => {
    const held = new Map();
    let last = 0;
    window.requestAnimationFrame = (callback) => {
      last += 1;
      held.set(last, callback);
      return last;
    };
    window.cancelAnimationFrame = (id) => held.delete(id);
    window.pageTestFrame = () => {
      const callbacks = [...held.values()];
      held.clear();
      for (const callback of callbacks) callback(performance.now());
      return document.getElementById('screen').scrollTop;
    };
  });
  await page.goto(url);
  await idle(page);
  await typeLines(page, lines);
  const end = await page.evaluate(() => window.pageTestFrame());
  await page.keyboard.type('4');
  await page.keyboard.press('PageUp');
  const up = await page.evaluate(scrollTop);
  const after = await page.evaluate(() => window.pageTestFrame());
  if (up >= end || after !== up) {
    say(
      `PageUp typed after a key, before the frame that the key asked for, ` +
        `took the screen from ${end} to ${up}, and that frame to ${after}`,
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
  // Aiuto, the one button seen only where there is no room, by its keys.
  for (const [key, name] of [
    [' ', 'Space'],
    ['Enter', 'Enter'],
  ]) {
    const before = await page.evaluate(() => {
      const help = document.getElementById('help-button');
      help.focus();
      return help.getAttribute('aria-expanded');
    });
    await page.keyboard.press(key);
    const now = await page.evaluate(() =>
      document.getElementById('help-button').getAttribute('aria-expanded'),
    );
    if (now === before) {
      say(
        `${on}, ${name} on Aiuto, which has the focus, leaves it ` +
          `expanded ${now}`,
      );
    }
  }
  if (seen.rows > rows) {
    say(`${on}, the header takes ${seen.rows} rows, where ${rows} should do`);
  }
  if (seen.small > 0) say(`${on}, ${seen.small} buttons are under 44 px`);
  if (/Ctrl/.test(seen.text)) say(`${on}, the page speaks of keys like Ctrl`);
  if (!/Fine/.test(seen.text)) say(`${on}, no button ends the input`);
  if (seen.hint !== 'send') {
    say(`${on}, Enter's key says "${seen.hint}", not "send"`);
  }
  const {width, height} = devices[phone].viewport;
  await page.setViewportSize({width, height: Math.round(height * 0.55)});
  await expect(
    say,
    () =>
      page.evaluate(() => {
        const box = document.getElementById('cursor').getBoundingClientRect();
        const half = box.height / 2;
        const seen = visualViewport.height;
        return {
          shown: box.top >= -half && box.bottom <= seen + half,
          cursor: [box.top, box.bottom],
          seen,
        };
      }),
    `${on}, with the keyboard up, the cursor line in the px seen`,
    shown,
  );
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
    await idle(withoutApi);
    await typeLines(withoutApi, lines.slice(0, 2));
    await checkCopy(withoutApi, served, "without the clipboard's API");
    await withoutApi.close();

    const onDisk = await open(browser, file);
    await typeLines(onDisk, lines.slice(0, 2));
    await checkSave(onDisk, say('from disk'));
    await onDisk.close();

    await checkEarlyLine(browser, url, early, served);
    await checkPageUpBeforeFrame(browser, url, lines, served);
    for (const [phone, rows] of Object.entries(phones)) {
      await checkPhone(browser, url, phone, rows, lines, served);
    }
  } finally {
    await close();
  }
  return {problems, audited: `axe-core ${axeVersion}`};
}
