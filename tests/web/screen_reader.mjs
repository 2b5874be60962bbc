// A real screen reader on the page: Debian's Orca reads it in firefox-esr on
// a virtual X server, through AT-SPI, while a session is typed with
// xdotool as a person types it. What Orca speaks is what its debug log says
// it spoke; of that, what it spoke of the page's live regions is judged:
// each answer of the native program to the same lines must be spoken once
// and whole, from the page's log of answers, and in order; no line typed
// may be spoken as output; and the end of the run must be spoken, with the
// program's exit status. Orca's echo of the keys is its own, and not judged.
// Run by screen_reader.sh, which gives Orca, speech-dispatcher and the
// sound a home of their own, and a D-Bus session.
// Usage: node screen_reader.mjs PAGE_DIR NATIVE_PROGRAM WORK_DIR
import {execFileSync} from 'node:child_process';
import {existsSync, readFileSync, rmSync, statSync} from 'node:fs';
import {join, resolve} from 'node:path';
import {pathToFileURL} from 'node:url';
import {sleep} from './chromium.mjs';
import {nativeAnswers} from './native.mjs';
import {firefoxProfile, listen, start, startDisplay} from './webdriver.mjs';

const [pageDir, native, work] = process.argv.slice(2);

// Several choices, a deposit and a withdrawal among them, whose answer, the
// new balance, ends no line: the menu follows right after it.
const typedLines = ['500', '1', '100', '2', '250', '4', '6'];

// Waits for condition() with a deadline of the seconds given, which leave
// room for a machine under load; what tells what was awaited.
async function until(condition, seconds, what) {
  for (const start = Date.now(); !condition(); await sleep(50)) {
    if (Date.now() - start > seconds * 1000) {
      throw new Error(`waited ${seconds} s in vain for ${what}`);
    }
  }
}

// One space for each run of white space, as speech makes of line ends.
const spoken = (text) => text.replace(/\s+/g, ' ').trim();

// The value of an attribute of the page's element with that id, as its
// source gives it.
function attribute(html, id, name) {
  const tag = new RegExp(`<[^>]*\\bid="${id}"[^>]*>`).exec(html)?.[0] ?? '';
  const value = new RegExp(`\\b${name}="([^"]*)"`).exec(tag)?.[1];
  if (value === undefined) throw new Error(`the page has no #${id}[${name}]`);
  return value;
}

// What Orca spoke of live regions, by its debug log: each utterance in a
// PRESENT LIVE REGION MESSAGE block, in order.
function liveSpeech(log) {
  const heard = [];
  let inside = false;
  for (const line of log.split('\n')) {
    if (line.includes('vvvvv PRESENT LIVE REGION MESSAGE vvvvv')) {
      inside = true;
    } else if (line.includes('^^^^^ PRESENT LIVE REGION MESSAGE ^^^^^')) {
      inside = false;
    } else if (inside) {
      const said = / - SPEECH OUTPUT: '(.*)'\{/.exec(line);
      if (said !== null) heard.push(said[1]);
    }
  }
  return heard;
}

// Whether Orca has no message of a live region left to speak: it speaks
// one of those it queued at a time, and throws the rest away at a key.
function spokenAll(log) {
  const counts = [...log.matchAll(/LIVE REGIONS: messages in queue: (\d+)/g)];
  const last = counts.at(-1);
  return (
    last !== undefined &&
    last[1] === '0' &&
    last.index > log.lastIndexOf('WEB: Event to be handled as live region')
  );
}

// What Orca spoke from the page's log of answers, which it starts with the
// log's label, without it.
const fromLog = (heard, label) =>
  heard
    .filter((said) => said.startsWith(`${label} `))
    .map((said) => spoken(said.slice(label.length)));

// What was heard, against what the program wrote to the first lines typed:
// the answers, from the page's log of answers; the first prompt, which Orca
// may speak or not as the page loads; the lines typed; the exit status,
// which the status line says at the end of the run. The faults found, each
// in a sentence.
function judge(heard, label, {first, answers, typed, status}, lines) {
  const faults = [];
  const others = heard.filter((said) => !said.startsWith(`${label} `));
  const expected = answers
    .slice(0, lines)
    .map(spoken)
    .filter((text) => text !== '');
  const got = fromLog(heard, label);
  const count = (list, text) => list.filter((item) => item === text).length;
  // The first prompt, which Orca speaks or not as the page loads, at most
  // once, before the answers.
  const prompt = spoken(first);
  let prompts = 0;
  while (got[0] === prompt && expected[0] !== prompt) {
    got.shift();
    prompts += 1;
  }
  if (prompts > 1) {
    faults.push(
      `"${prompt}", which the program wrote once, was spoken whole ` +
        `${prompts} times`,
    );
  }
  for (const text of new Set(expected)) {
    const times = count(got, text);
    const written = count(expected, text);
    if (times !== written) {
      faults.push(
        `"${text}", which the program wrote ${written} time(s), was ` +
          `spoken whole ${times} time(s)`,
      );
    }
  }
  // Anything else spoken of the live regions but the end of the run.
  const ending = others.findLast((said) => /stato \d+/.test(said));
  const more = [...got, ...others.filter((said) => said !== ending)]
    .map(spoken)
    .filter((text) => !expected.includes(text));
  for (const text of new Set(more)) {
    const line = typed.find(
      (line) =>
        line.includes(text) ||
        (text.startsWith(`${line} `) &&
          expected.includes(text.slice(line.length + 1))),
    );
    faults.push(
      line === undefined
        ? `"${text}" was spoken, which the program never wrote`
        : `the line typed "${line}" was spoken again as output, in "${text}"`,
    );
  }
  if (faults.length === 0 && got.join('\n') !== expected.join('\n')) {
    faults.push('the answers were spoken out of their order');
  }
  // The end of the run, once all the lines are typed.
  if (lines === typed.length && ending === undefined) {
    faults.push('the end of the run was not spoken');
  } else if (lines === typed.length && !ending.includes(`stato ${status}`)) {
    faults.push(
      `the end of the run was spoken as "${ending}", where the program ` +
        `ended with status ${status}`,
    );
  }
  return faults;
}

const html = readFileSync(join(pageDir, 'index.html'), 'utf8');
const label = attribute(html, 'answers', 'aria-label');
const keysLabel = attribute(html, 'keys', 'aria-label');
const {answers, status} = await nativeAnswers(
  native,
  typedLines.map((text) => `${text}\n`),
);
const expected = {
  first: answers[0],
  answers: answers.slice(1),
  typed: typedLines,
  status,
};

// Orca's own words in English, whatever this machine's locale.
const display = await startDisplay();
const env = {...process.env, DISPLAY: display.name, LC_ALL: 'C.UTF-8'};
const bus = start(
  '/usr/libexec/at-spi-bus-launcher',
  ['--launch-immediately'],
  {
    stdio: 'ignore',
    env,
  },
);
const orcaLog = join(work, 'orca.log');
const orca = start('orca', [`--debug-file=${orcaLog}`], {
  stdio: ['ignore', 'pipe', 'ignore'],
  env,
});
const orcaSaid = listen(orca.child.stdout);
let orcaExit = null;
orca.child.on('exit', (code) => {
  orcaExit = code;
});
const log = () => (existsSync(orcaLog) ? readFileSync(orcaLog, 'utf8') : '');

// Waits for condition(Orca's log); a fault if Orca has ended meanwhile.
const orcaUntil = (condition, seconds, what) =>
  until(
    () => {
      if (orcaExit !== null) {
        throw new Error(`orca ended (${orcaExit}): ${orcaSaid().trim()}`);
      }
      return condition(log());
    },
    seconds,
    what,
  );

// Waits for Orca's log to stand still for the milliseconds given.
function quiet(ms, what) {
  let size = -1;
  let since = 0;
  return orcaUntil(
    () => {
      const now = statSync(orcaLog).size;
      if (now !== size) [size, since] = [now, Date.now()];
      return Date.now() - since > ms;
    },
    60,
    `Orca to go quiet ${what}`,
  );
}

// Types the lines, each once Orca has spoken its answer from the page's log,
// and at the end waits for the end of the run to be spoken. Where Orca does
// not speak within the deadline, it gives up, and says what it waited for.
async function typeSession() {
  const xdotool = (...args) => execFileSync('xdotool', args, {env});
  for (const [index, text] of typedLines.entries()) {
    xdotool('type', '--delay', '50', text);
    xdotool('key', 'Return');
    linesTyped += 1;
    const answer = spoken(expected.answers[index]);
    if (answer === '') continue;
    const times = expected.answers
      .slice(0, index + 1)
      .filter((before) => spoken(before) === answer).length;
    await orcaUntil(
      (all) =>
        fromLog(liveSpeech(all), label).filter((said) => said === answer)
          .length >= times && spokenAll(all),
      30,
      `Orca to speak the answer to "${text}"`,
    );
  }
  await orcaUntil(
    (all) =>
      liveSpeech(all).some((said) => /stato \d+/.test(said)) && spokenAll(all),
    30,
    'Orca to speak the end of the run',
  );
}

const faults = [];
let linesTyped = 0;
let browser = null;
let profile = null;
try {
  // Orca speaks, through speech-dispatcher, once it has started.
  await orcaUntil((all) => all.includes('SPEECH OUTPUT:'), 60, 'Orca to speak');
  profile = firefoxProfile({
    'accessibility.force_disabled': -1,
    'browser.shell.checkDefaultBrowser': false,
    'browser.aboutwelcome.enabled': false,
    'datareporting.policy.dataSubmissionEnabled': false,
    'browser.startup.homepage_override.mstone': 'ignore',
  });
  const page = pathToFileURL(resolve(pageDir, 'index.html')).href;
  browser = start('firefox-esr', ['--no-remote', '--profile', profile, page], {
    stdio: 'ignore',
    env: {...env, MOZ_DISABLE_NONLOCAL_CONNECTIONS: '1'},
  });
  // Orca in focus mode on the line being typed, where the keys go to the
  // page; then quiet, what it says as the page loads over.
  await orcaUntil(
    (all) => all.includes(`Using focus mode because [entry | ${keysLabel}]`),
    90,
    'Orca to read the page, in focus mode on its line',
  );
  await quiet(1000, 'once the page has loaded');
  try {
    await typeSession();
  } catch (error) {
    faults.push(error.message);
  }
  // What more it is to say, a fault's answer said again among it.
  await quiet(2000, 'after the run');
} catch (error) {
  faults.push(error.message);
}
await browser?.stop();
if (profile !== null) rmSync(profile, {recursive: true});
await orca.stop();
await bus.stop();
await display.stop();

const heard = liveSpeech(log());
faults.push(...judge(heard, label, expected, linesTyped));
const version = (command) =>
  execFileSync(command, ['--version'], {encoding: 'utf8'}).trim();
if (faults.length > 0) {
  console.log(
    `screen reader, firefox-esr: ${faults.join(';\n')}.\n` +
      `Orca spoke of the page's live regions:\n` +
      heard.map((said) => `  ${said}`).join('\n') +
      `\nwhere the program answered "${typedLines.join('", "')}" with:\n` +
      expected.answers.map((text) => `  ${spoken(text)}`).join('\n') +
      `\nand ended with status ${status}. Orca's log: ${orcaLog}`,
  );
  process.exit(1);
}
console.log(
  `screen reader: Orca ${version('orca')} spoke each answer of the program ` +
    `once and whole, no line typed, and the end of the run, in ` +
    version('firefox-esr'),
);
