// What the page's test and benchmark share: the page served by a plain static
// server, as the README shows, on a free port of 127.0.0.1, and Debian's
// chromium, headless, in a fresh profile, asking nothing of the network by
// itself. close() ends both.
import {spawn} from 'node:child_process';
import {mkdtempSync, rmSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {chromium} from 'playwright-core';

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Waits until condition() holds, for ten seconds at most.
export async function waitFor(condition, what) {
  for (const start = Date.now(); !condition();) {
    if (Date.now() - start > 10000) throw new Error(`timed out: ${what}`);
    await sleep(2);
  }
}

// The page of DIR in a browser: its origin, the browser's context, and
// close().
export async function openPage(dir) {
  const server = spawn('python3', ['-u', '-m', 'http.server', '0', '--bind',
    '127.0.0.1', '--directory', dir], {stdio: ['ignore', 'pipe', 'ignore']});
  let said = '';
  server.stdout.on('data', (data) => {
    said += data;
  });
  process.on('exit', () => server.kill());
  await waitFor(() => / port (\d+) /.test(said), 'the static server');
  const origin = `http://127.0.0.1:${/ port (\d+) /.exec(said)[1]}`;
  const profile = mkdtempSync(join(tmpdir(), 'conto-chromium-'));
  const browser = await chromium.launchPersistentContext(profile, {
    executablePath: '/usr/bin/chromium',
    headless: true,
    args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
      '--disable-background-networking', '--disable-component-update',
      '--disable-sync'],
  });
  const close = async () => {
    await browser.close();
    server.kill();
    rmSync(profile, {recursive: true});
  };
  return {origin, browser, close};
}

// Resolves once the page is idle: the program waits for a line or has
// ended, and what it wrote shows.
export const idle = (page) => page.waitForFunction(() => {
  const screen = document.getElementById('screen');
  return !screen.hasAttribute('aria-busy') && screen.textContent.length >
      document.getElementById('line').textContent.length;
});

// The text on the screen, without the line being typed, which ends it: for
// page.evaluate().
export const shownText = () => {
  const all = document.getElementById('screen').textContent;
  return all.slice(0, all.length -
                   document.getElementById('line').textContent.length);
};
