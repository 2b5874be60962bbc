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

// Waits until condition(), or the promise it returns, holds, for ten seconds
// at most.
export async function waitFor(condition, what) {
  for (const start = Date.now(); !(await condition());) {
    if (Date.now() - start > 10000) throw new Error(`timed out: ${what}`);
    await sleep(2);
  }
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
  await waitFor(() => / port (\d+) /.test(said), 'the static server');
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
// all it needs.
export const untilIdle = () =>
  new Promise((resolve, reject) => {
    const start = performance.now();
    const check = () => {
      const screen = document.getElementById('screen');
      if (
        !screen.hasAttribute('aria-busy') &&
        screen.textContent.length >
          document.getElementById('line').textContent.length
      ) {
        resolve();
      } else if (performance.now() - start > 20000) {
        reject(new Error('the page stays busy'));
      } else {
        setTimeout(check, 1);
      }
    };
    check();
  });

export const idle = (page) => page.evaluate(untilIdle);

// The text on the screen, without the line being typed, which ends it: for
// evaluate().
export const shownText = () => {
  const all = document.getElementById('screen').textContent;
  return all.slice(
    0,
    all.length - document.getElementById('line').textContent.length,
  );
};
