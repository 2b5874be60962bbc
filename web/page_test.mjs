// The page in headless chromium, served by a plain static server, typed key
// by key as a person types: each session must show on the screen what the
// native program shows at a terminal, where what is typed stands right after
// what the program wrote before it read it; and end with its exit status. It
// must take the keys with no click first, and ask nothing of any other site.
// The native side: the program with a socket as its input, fed as the
// page's keys send, and a file as its output; each time it waits for a read,
// the output so far is what a terminal shows before the next line is typed.
// Usage: node page_test.mjs PAGE_DIR NATIVE_PROGRAM README
import {spawn} from 'node:child_process';
import {mkdtempSync, openSync, readFileSync, rmSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {idle, openPage, shownText, waitFor} from './chromium.mjs';

const [pageDir, native, readme] = process.argv.slice(2);

// A session: what is typed, a step at a time. A string is typed key by key;
// Enter, Ctrl-D and Backspace are those keys. Restart clicks the page's
// button, and starts what is compared anew.
const Enter = {key: 'Enter'};
const CtrlD = {key: 'Control+d'};
const Backspace = {key: 'Backspace'};
const Restart = {restart: true};
const lines = (...typed) => typed.flatMap((text) => [text, Enter]);

const readmeLines = readFileSync(readme, 'utf8').split('\n')
    .filter((line) => line.startsWith('    > '))
    .map((line) => line.slice('    > '.length));
if (readmeLines.length === 0) throw new Error(`${readme} shows no session`);

const sessions = {
  readme: lines(...readmeLines),
  wrong_choice_and_amount: [
    ...lines('100', '0', 'abc', '1', '-5', '9'), '4x', Backspace, Enter,
    ...lines('6')],
  fee: lines('1000', '2', '100', '2', '250', '3', '4', '6'),
  // Ctrl-D sends a part of a line, which the program reads on; on an empty
  // line, it ends the input, and the run.
  end_of_input: [...lines('100', '1'), '5', CtrlD, ...lines('0'), CtrlD],
  restart: [...lines('100', '2', '30'), Restart, ...lines('200', '4', '6')],
};

// The native program at a "terminal": the transcript of what it writes and
// what is typed, in the order a terminal shows them, and its exit status.
async function nativeTranscript(steps) {
  const work = mkdtempSync(join(tmpdir(), 'conto-page-'));
  const outputFile = join(work, 'output');
  const output = openSync(outputFile, 'w');
  const child = spawn(native, [], {stdio: ['pipe', output, output]});
  let status = null;
  child.on('exit', (code) => {
    status = code;
  });
  // Its state, as Linux shows it; nothing once it has ended.
  const proc = (name) => {
    try {
      return readFileSync(`/proc/${child.pid}/${name}`, 'utf8');
    } catch {
      return '';
    }
  };
  const taken = () => Number(/rchar: (\d+)/.exec(proc('io'))?.[1]);
  // Asleep, which the program is only while it waits for its input, having
  // taken all that was sent.
  const asleep = () => /^\d+ \(.*\) S /.test(proc('stat'));
  let sent = 0;
  let before = 0;
  const waiting = () => status !== null ||
      (asleep() && taken() === before + sent);
  let transcript = '';
  let shown = 0;
  const settle = async (what) => {
    await waitFor(waiting, `${native} reading ${what}`);
    const written = readFileSync(outputFile, 'latin1');
    transcript += written.slice(shown);
    shown = written.length;
  };
  // What the program read of files before its input.
  await waitFor(asleep, 'the first read');
  before = taken();
  await settle('its first line');
  let line = '';
  for (const step of steps) {
    if (typeof step === 'string') {
      line += step;
    } else if (step === Backspace) {
      line = line.slice(0, -1);
    } else if (step === CtrlD && line === '') {
      child.stdin.end();
      break;
    } else {
      const text = step === Enter ? line + '\n' : line;
      line = '';
      transcript += text;
      child.stdin.write(text);
      sent += Buffer.byteLength(text);
      await settle(JSON.stringify(text));
    }
  }
  if (status === null) child.stdin.end();
  await waitFor(() => status !== null, `${native} to exit`);
  await settle('nothing more');
  rmSync(work, {recursive: true});
  return {transcript, status};
}

const {origin, browser, close} = await openPage(pageDir);
const problems = [];
// A script from elsewhere, which the page's policy must refuse.
const elsewhere = 'http://127.0.0.1:9/script.js';
browser.on('request', (request) => {
  if (!request.url().startsWith(origin + '/') && request.url() !== elsewhere) {
    problems.push(`asks another site: ${request.url()}`);
  }
});

async function runPage(name, steps) {
  const page = await browser.newPage();
  page.on('console', (message) => {
    if (message.type() === 'error' && !message.text().includes(elsewhere)) {
      problems.push(`${name}: ${message.text()}`);
    }
  });
  page.on('pageerror', (error) => problems.push(`${name}: ${error.message}`));
  await page.goto(origin + '/');
  await idle(page);
  if (await page.evaluate(() => document.activeElement.id) !== 'keys') {
    problems.push(`${name}: the keys do not go to the terminal at once`);
  }
  const refused = await page.evaluate((elsewhere) => new Promise((resolve) => {
    document.addEventListener('securitypolicyviolation',
        (event) => resolve(event.blockedURI), {once: true});
    const script = document.createElement('script');
    script.src = elsewhere;
    script.onerror = () => setTimeout(() => resolve('nothing'), 100);
    document.head.append(script);
  }), elsewhere);
  if (refused !== elsewhere) {
    problems.push(`${name}: the page's policy lets a script from elsewhere in`);
  }
  for (const step of steps) {
    if (typeof step === 'string') {
      await page.keyboard.type(step);
    } else if (step === Restart) {
      await page.click('#restart');
    } else {
      await page.keyboard.press(step.key);
    }
    await idle(page);
  }
  const shown = {
    transcript: await page.evaluate(shownText),
    status: await page.evaluate(
        () => document.getElementById('status').textContent),
  };
  await page.close();
  return shown;
}

// The page links to its licence and notices, which the folder holds.
const links = await browser.newPage();
await links.goto(origin + '/');
for (const link of await links.$$eval('footer a', (all) => all.map(
    (a) => a.href))) {
  const response = await links.request.get(link);
  if (!response.ok() || (await response.text()).length === 0) {
    problems.push(`the page links to ${link}, which it lacks`);
  }
}
await links.close();

let failures = 0;
for (const [name, steps] of Object.entries(sessions)) {
  const last = steps.lastIndexOf(Restart);
  const expected = await nativeTranscript(steps.slice(last + 1));
  const shown = await runPage(name, steps);
  const status = /stato (\d+)/.exec(shown.status);
  if (shown.transcript !== expected.transcript) {
    failures += 1;
    console.log(`${name}: the page shows\n${shown.transcript}\n` +
                `where the program at a terminal shows\n${expected.transcript}`);
  } else if (!status || Number(status[1]) !== expected.status) {
    failures += 1;
    console.log(`${name}: the page says "${shown.status}", where the ` +
                `program ends with status ${expected.status}`);
  }
}
await close();
for (const problem of problems) console.log(problem);
if (failures > 0 || problems.length > 0) process.exit(1);
console.log(`the page shows what the program shows at a terminal, in ` +
            `${Object.keys(sessions).length} sessions typed key by key`);
