// The page in chromium, firefox-esr and WebKitGTK (engines.mjs), each from a
// plain static server and from disk, typed key by key as a person types: each
// session must show on the screen what the native program shows at a
// terminal, where what is typed stands right after what the program wrote
// before it read it; and end with its exit status. The page must take the
// keys with no click first, refuse a script from elsewhere, meet no error,
// ask nothing of any other site, and link to its licence and notices.
// The native side: the program with a socket as its input, fed as the
// page's keys send, and a file as its output; each time it waits for a read,
// the output so far is what a terminal shows before the next line is typed.
// Usage: node page_test.mjs PAGE_DIR NATIVE_PROGRAM README
import {spawn} from 'node:child_process';
import {mkdtempSync, openSync, readFileSync, rmSync, statSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join, resolve} from 'node:path';
import {fileURLToPath, pathToFileURL} from 'node:url';
import {serve, shownText, untilIdle, waitFor} from './chromium.mjs';
import {engines} from './engines.mjs';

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

// What each session shows at a terminal, from its last restart on.
const expected = {};
for (const [name, steps] of Object.entries(sessions)) {
  expected[name] =
      await nativeTranscript(steps.slice(steps.lastIndexOf(Restart) + 1));
}

// Where the page is opened from: its folder's URL, which everything it asks
// for must be under, and its own.
const server = await serve(pageDir);
const onDisk = pathToFileURL(resolve(pageDir)).href + '/';
const places = [
  {from: 'from a server', folder: `${server.origin}/`,
    page: `${server.origin}/`},
  {from: 'from disk', folder: onDisk, page: `${onDisk}index.html`},
];

// A script from elsewhere, which the page's policy must refuse.
const elsewhere = 'http://127.0.0.1:9/script.js';
const refusal = (script) => new Promise((resolve) => {
  document.addEventListener('securitypolicyviolation',
      (event) => resolve(event.blockedURI), {once: true});
  const element = document.createElement('script');
  element.src = script;
  element.onerror = () => setTimeout(() => resolve('nothing'), 100);
  document.head.append(element);
});

const problems = [];
let failures = 0;

// Closes the tab, and tells what the page met that it must not have.
async function closeTab(tab, place, where) {
  const {errors, requests} = await tab.close();
  for (const error of errors.filter((text) => !text.includes(elsewhere))) {
    problems.push(`${where}: ${error}`);
  }
  for (const url of requests) {
    if (!url.startsWith(place.folder) && url !== elsewhere) {
      problems.push(`${where}: asks another site: ${url}`);
    }
  }
}

// What the page shows after the steps.
async function runPage(browser, place, where, steps) {
  const tab = await browser.open(place.page);
  try {
    await tab.evaluate(untilIdle);
    if (await tab.evaluate(() => document.activeElement.id) !== 'keys') {
      problems.push(`${where}: the keys do not go to the terminal at once`);
    }
    if (await tab.evaluate(refusal, elsewhere) !== elsewhere) {
      problems.push(
          `${where}: the page's policy lets a script from elsewhere in`);
    }
    for (const step of steps) {
      if (typeof step === 'string') {
        await tab.type(step);
      } else if (step === Restart) {
        await tab.click('#restart');
      } else {
        await tab.press(step.key);
      }
      await tab.evaluate(untilIdle);
    }
    return {
      transcript: await tab.evaluate(shownText),
      status: await tab.evaluate(
          () => document.getElementById('status').textContent),
    };
  } finally {
    await closeTab(tab, place, where);
  }
}

// Whether the URL, of a file or of the server, gives something.
async function gives(url) {
  if (url.startsWith('file:')) {
    return statSync(fileURLToPath(url), {throwIfNoEntry: false})?.size > 0;
  }
  const response = await fetch(url);
  return response.ok && (await response.text()).length > 0;
}

// The page links to its licence and notices, which the folder holds.
async function checkLinks(browser, place, where) {
  const tab = await browser.open(place.page);
  const links = await tab.evaluate(
      () => [...document.querySelectorAll('footer a')].map((a) => a.href));
  await closeTab(tab, place, where);
  if (links.length === 0) problems.push(`${where}: the page links to nothing`);
  for (const link of links) {
    if (!await gives(link)) {
      problems.push(`${where}: the page links to ${link}, which it lacks`);
    }
  }
}

// Each session in the page opened from the place; past a session that
// cannot be typed, the rest are not tried.
async function runPlace(browser, place) {
  const where = `${browser.name}, ${place.from}`;
  await checkLinks(browser, place, where);
  for (const [name, steps] of Object.entries(sessions)) {
    let shown;
    try {
      shown = await runPage(browser, place, `${where}, ${name}`, steps);
    } catch (error) {
      failures += 1;
      console.log(`${where}, ${name}: ${error.message}`);
      return;
    }
    const status = /stato (\d+)/.exec(shown.status);
    if (shown.transcript !== expected[name].transcript) {
      failures += 1;
      console.log(`${where}, ${name}: the page shows\n${shown.transcript}\n` +
                  `where the program at a terminal shows\n` +
                  expected[name].transcript);
    } else if (!status || Number(status[1]) !== expected[name].status) {
      failures += 1;
      console.log(`${where}, ${name}: the page says "${shown.status}", ` +
                  'where the program ends with status ' +
                  expected[name].status);
    }
  }
}

const tried = [];
for (const launch of engines) {
  const start = Date.now();
  const browser = await launch();
  for (const place of places) await runPlace(browser, place);
  await browser.close();
  tried.push(`${browser.name} ${browser.version}`);
  console.log(`${browser.name} ${browser.version}: ` +
              `${((Date.now() - start) / 1000).toFixed(0)} s`);
}
server.close();
for (const problem of problems) console.log(problem);
if (failures > 0 || problems.length > 0) process.exit(1);
console.log(`the page shows what the program shows at a terminal, in ` +
            `${Object.keys(sessions).length} sessions typed key by key, in ` +
            `${tried.join(', ')}, from a server and from disk`);
