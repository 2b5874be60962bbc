// What the page's test and benchmark share: the page served by a plain static
// server, as the README shows, on a free port of 127.0.0.1; Debian's
// chromium, headless, in a fresh profile, asking nothing of the network by
// itself; and the functions that read the page's state in any engine.
import {spawn} from 'node:child_process';
import {mkdtempSync, rmSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {chromium} from 'playwright-core';

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// The longest that a wait for what the browser, the program or a server does
// once ready may take: only a fault, or a machine at a standstill, reaches it.
export const kDeadlineSeconds = 30;

// A value as a message shows it.
const told = (value) =>
  typeof value === 'string' ? value : JSON.stringify(value);

// Reads read(), or the promise it returns, till holds(value) does, and gives
// that value; past the deadline, fails saying what it waited for and what it
// last read.
export async function waitFor(read, what, holds = Boolean) {
  for (const start = Date.now(); ; await sleep(2)) {
    const value = await read();
    if (holds(value)) return value;
    if (Date.now() - start > kDeadlineSeconds * 1000) {
      throw new Error(
        `waited ${kDeadlineSeconds} s for ${what}, and saw ${told(value)}`,
      );
    }
  }
}

// Where SEEN parts from EXPECTED, for a message: the first line that
// differs, with its number and the line before, as each text has them, each
// line cut to 200 characters.
export function difference(seen, expected) {
  const seenLines = seen.split('\n');
  const expectedLines = expected.split('\n');
  let at = 0;
  const end = Math.max(seenLines.length, expectedLines.length) - 1;
  while (at < end && seenLines[at] === expectedLines[at]) at += 1;
  const show = (lines) =>
    lines
      .slice(Math.max(0, at - 1), at + 1)
      .map((line) =>
        line.length > 200 ? `${line.slice(0, 200)}... (${line.length})` : line,
      )
      .map((line) => `  | ${line}`)
      .join('\n');
  return (
    `from line ${at + 1} of ${seenLines.length}:\n${show(seenLines)}\n` +
    `where it should read, of ${expectedLines.length}:\n${show(expectedLines)}`
  );
}

// DIR served on 127.0.0.1: its origin, and close().
export async function serve(dir) {
  const server = spawn(
    'python3',
    ['-u', '-m', 'http.server', '0', '--bind', '127.0.0.1', '--directory', dir],
    {stdio: ['ignore', 'pipe', 'ignore']},
  );
  let said = '';
  server.stdout.on('data', (data) => {
    said += data;
  });
  process.on('exit', () => server.kill());
  await waitFor(
    () => said,
    'the static server to say its port',
    (text) => / port (\d+) /.test(text),
  );
  const origin = `http://127.0.0.1:${/ port (\d+) /.exec(said)[1]}`;
  return {origin, close: () => server.kill()};
}

// Chromium, headless, in a fresh profile: its browser context, and close().
export async function launchChromium() {
  const profile = mkdtempSync(join(tmpdir(), 'conto-chromium-'));
  const browser = await chromium.launchPersistentContext(profile, {
    executablePath: '/usr/bin/chromium',
    headless: true,
    args: [
      '--no-sandbox',
      '--disable-gpu',
      '--disable-quic',
      '--no-first-run',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
      // No host name resolves: the browser's own services reach no one.
      '--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1',
    ],
  });
  const close = async () => {
    await browser.close();
    rmSync(profile, {recursive: true});
  };
  return {browser, close};
}

// The page of DIR, served, in chromium: its origin, the browser's context,
// and close().
export async function openPage(dir) {
  const server = await serve(dir);
  const {browser, close} = await launchChromium();
  return {
    origin: server.origin,
    browser,
    close: async () => {
      await close();
      server.close();
    },
  };
}

// Resolves once the page is idle: the program waits for a line or has
// ended, and what it wrote shows. For evaluate() in any engine, so it holds
// all it needs, the deadline in seconds included.
export const untilIdle = (deadline) =>
  new Promise((resolve, reject) => {
    const start = performance.now();
    const check = () => {
      const screen = document.getElementById('screen');
      const shown = screen.textContent.length;
      const typed = document.getElementById('line').textContent.length;
      if (!screen.hasAttribute('aria-busy') && shown > typed) {
        resolve();
      } else if (performance.now() - start > deadline * 1000) {
        reject(
          new Error(
            `waited ${deadline} s for the page to be idle, and saw its ` +
              `screen ${screen.hasAttribute('aria-busy') ? '' : 'not '}` +
              `busy, holding ${shown - typed} characters besides the line`,
          ),
        );
      } else {
        setTimeout(check, 1);
      }
    };
    check();
  });

export const idle = (page) => page.evaluate(untilIdle, kDeadlineSeconds);

// In chromium, each line typed and sent, and the page idle after each.
export async function typeLines(page, lines) {
  for (const line of lines) {
    await page.keyboard.type(line);
    await page.keyboard.press('Enter');
    await idle(page);
  }
}

// The text on the screen, without the line being typed, which ends it: for
// evaluate().
export const shownText = () => {
  const all = document.getElementById('screen').textContent;
  return all.slice(
    0,
    all.length - document.getElementById('line').textContent.length,
  );
};
