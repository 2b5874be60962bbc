// The page in chromium, firefox-esr and WebKitGTK (engines.mjs), each from a
// plain static server and from disk, typed key by key as a person types: each
// session must show on the screen what the native program shows at a
// terminal, where what is typed stands right after what the program wrote
// before it read it; say to those who hear the page each answer once and
// nothing else; save as text what it shows; and end with its exit status, no
// cursor and no input taken. At each key the cursor must stand where the
// caret is. The page must take the keys with no click first, refuse a script
// from elsewhere and any inline script, meet no error, ask nothing of any
// other site, and link to its licence and notices. What the engines cannot
// do otherwise, or chromium alone lets a test see, chromium_checks.mjs tries
// in chromium; conditions.mjs, the page as its users meet it, cut short or
// altered, on a phone on its side, still loading, and more.
// The native side: the program with a socket as its input, fed as the
// page's keys send, and a file as its output; each time it waits for a read,
// the output so far is what a terminal shows before the next line is typed.
// Usage: node page_test.mjs PAGE_DIR NATIVE_PROGRAM README
import {spawn} from 'node:child_process';
import {mkdtempSync, openSync, readFileSync, rmSync, statSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join, resolve} from 'node:path';
import {fileURLToPath, pathToFileURL} from 'node:url';
import {chromiumChecks} from './chromium_checks.mjs';
import {serve, shownText, untilIdle, waitFor} from './chromium.mjs';
import {chromiumConditions, engineConditions} from './conditions.mjs';
import {engines} from './engines.mjs';

const [pageDir, native, readme] = process.argv.slice(2);
// The page's bytes, for copies of it damaged (conditions.mjs).
const pageBytes = readFileSync(join(pageDir, 'index.html'));

// A session: what is typed, a step at a time. A string is typed key by key; a
// key is pressed, or a chord of keys. paste(text) puts the text in at the
// caret in one input, as a paste or a phone's keyboard does. A click on a
// button changes nothing of the line: Restart clicks Ricomincia, which
// keeps the run before on the screen and starts another below it; Copy
// clicks Copia, after which the keys go to the line again.
const key = (name) => ({key: name});
const Enter = key('Enter');
const Backspace = key('Backspace');
const Left = key('ArrowLeft');
const Right = key('ArrowRight');
const Home = key('Home');
const End = key('End');
const Up = key('ArrowUp');
const Down = key('ArrowDown');
const CtrlC = key('Control+c');
const CtrlD = key('Control+d');
const CtrlU = key('Control+u');
const ShiftLeft = key('Shift+ArrowLeft');
const paste = (text) => ({paste: text});
const Restart = {click: '#restart'};
const Copy = {click: '#copy'};
const lines = (...typed) => typed.flatMap((text) => [text, Enter]);

const readmeLines = readFileSync(readme, 'utf8')
  .split('\n')
  .filter((line) => line.startsWith('    > '))
  .map((line) => line.slice('    > '.length));
if (readmeLines.length === 0) throw new Error(`${readme} shows no session`);

const sessions = {
  readme: lines(...readmeLines),
  wrong_choice_and_amount: [
    ...lines('100', '0', 'abc', '1', '-5', '9'),
    '4x',
    Backspace,
    Enter,
    ...lines('6'),
  ],
  fee: lines('1000', '2', '100', '2', '250', '3', '4', '6'),
  // Ctrl-D sends a part of a line, which the program reads on; on an empty
  // line, it ends the input, and the run.
  end_of_input: [...lines('100', '1'), '5', CtrlD, ...lines('0'), CtrlD],
  // What is typed and not sent goes with the run that Ricomincia ends.
  restart: [
    ...lines('100', '2', '30'),
    '12',
    Left,
    Restart,
    ...lines('200', '4', '6'),
  ],
  end_then_restart: [...lines('100', '6'), Restart, ...lines('200', '4', '6')],
  // Keys move the caret, and Enter sends the whole line wherever it is; up
  // and down walk the lines sent, and past the newest give back what was
  // being typed; Ctrl-U erases the line; Ctrl-C with nothing selected does
  // nothing; Shift moves as the arrow does, selecting nothing.
  editing: [
    '123',
    Left,
    Left,
    '9',
    Enter,
    '1',
    Enter,
    '5',
    Home,
    '2',
    End,
    '0',
    Enter,
    '34',
    Home,
    Right,
    Backspace,
    Left,
    Enter,
    'x',
    CtrlU,
    '3',
    CtrlC,
    Enter,
    '5',
    Up,
    Up,
    Down,
    Enter,
    '45',
    Copy,
    Backspace,
    ShiftLeft,
    Enter,
    '6',
    Up,
    Up,
    Down,
    Down,
    Enter,
  ],
  // Lines that come in one input: each is sent whole, and answered.
  paste: [
    paste('100\n4\n'),
    ...lines('1'),
    '9',
    Left,
    paste('5\n3\n'),
    paste('6'),
    Enter,
  ],
};

// The line being typed, as a terminal's line discipline keeps it: what the
// steps do to it, and what they send; line() is the line as it stands.
function lineDiscipline() {
  let text = '';
  let caret = 0;
  const history = [];
  let recalled = 0;
  let draft = '';
  const put = (typed) => {
    text = text.slice(0, caret) + typed + text.slice(caret);
    caret += typed.length;
  };
  const set = (line) => {
    text = line;
    caret = line.length;
  };
  const recall = (step) => {
    const to = recalled + step;
    if (to < 0 || to > history.length) return;
    if (recalled === history.length) draft = text;
    recalled = to;
    set(to === history.length ? draft : history[to]);
  };
  const enter = () => {
    const sent = text + '\n';
    if (text !== '') history.push(text);
    recalled = history.length;
    draft = '';
    set('');
    return sent;
  };
  const moves = {
    [Left.key]: () => (caret = Math.max(0, caret - 1)),
    [ShiftLeft.key]: () => (caret = Math.max(0, caret - 1)),
    [Right.key]: () => (caret = Math.min(text.length, caret + 1)),
    [Home.key]: () => (caret = 0),
    [End.key]: () => (caret = text.length),
    [Up.key]: () => recall(-1),
    [Down.key]: () => recall(1),
    [CtrlU.key]: () => set(''),
    [CtrlC.key]: () => {},
    [Backspace.key]: () => {
      if (caret === 0) return;
      text = text.slice(0, caret - 1) + text.slice(caret);
      caret -= 1;
    },
  };
  // What the step sends: '' for nothing, null for the end of the input.
  const take = (step) => {
    if (typeof step === 'string') {
      put(step);
      return '';
    }
    if (step.paste !== undefined) {
      const [first, ...more] = step.paste.split('\n');
      put(first);
      let sent = '';
      for (const typed of more) {
        sent += enter();
        put(typed);
      }
      return sent;
    }
    if (step === Enter) return enter();
    if (step.click !== undefined) return '';
    if (step === CtrlD) {
      if (text === '') return null;
      const sent = text;
      set('');
      return sent;
    }
    moves[step.key]();
    return '';
  };
  take.line = () => text;
  return take;
}

// The native program at a "terminal": the transcript of what it writes and
// what is typed, in the order a terminal shows them, all of it and what it
// showed before its input ended, with the line then typed and not sent;
// what it writes alone, all of it and what it wrote before its input ended;
// and its exit status.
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
  // Blocked in a call on descriptor 0, its input, which the program only
  // reads: a write to its output file may block too, mid-answer. Asleep
  // too: Linux shows a task that was preempted in its last call, the read
  // that has just returned, and the answer then stood half written.
  const reading = () =>
    /^\d+ 0x0 /.test(proc('syscall')) && /\) S /.test(proc('stat'));
  let sent = 0;
  let before = 0;
  const waiting = () =>
    status !== null || (reading() && taken() === before + sent);
  let transcript = '';
  let written = '';
  const settle = async (what) => {
    await waitFor(waiting, `${native} reading ${what}`);
    const all = readFileSync(outputFile, 'latin1');
    transcript += all.slice(written.length);
    written = all;
  };
  // What the program read of files before its input.
  await waitFor(reading, 'the first read');
  before = taken();
  await settle('its first line');
  const discipline = lineDiscipline();
  for (const step of steps) {
    const text = discipline(step);
    if (text === null) break;
    if (text === '') continue;
    transcript += text;
    child.stdin.write(text);
    sent += Buffer.byteLength(text);
    await settle(JSON.stringify(text));
  }
  const answered = written;
  const open = transcript;
  child.stdin.end();
  await waitFor(() => status !== null, `${native} to exit`);
  await settle('nothing more');
  rmSync(work, {recursive: true});
  const unsent = discipline.line();
  return {transcript, open, unsent, written, answered, status};
}

// What a session shows at a terminal, which keeps each run that Ricomincia
// ends above the next, with the line typed and not sent, ended; what the
// program wrote, and how it ended, from its last restart on.
async function terminalShows(steps) {
  const restart = steps.lastIndexOf(Restart);
  const run = await nativeTranscript(steps.slice(restart + 1));
  if (restart === -1) return run;
  const before = await terminalShows(steps.slice(0, restart));
  const kept = before.open + before.unsent;
  const above = kept.endsWith('\n') ? kept : `${kept}\n`;
  return {...run, open: above + run.open, transcript: above + run.transcript};
}
const expected = {};
for (const [name, steps] of Object.entries(sessions)) {
  expected[name] = await terminalShows(steps);
}

// Where the page is opened from: its folder's URL, which everything it asks
// for must be under, and its own.
const server = await serve(pageDir);
const onDisk = pathToFileURL(resolve(pageDir)).href + '/';
const places = [
  {
    from: 'from a server',
    folder: `${server.origin}/`,
    page: `${server.origin}/`,
  },
  {from: 'from disk', folder: onDisk, page: `${onDisk}index.html`},
];

// A script from elsewhere, and one inline, which the page's policy must
// refuse: what each does, for evaluate().
const elsewhere = 'http://127.0.0.1:9/script.js';
const refusal = (script) =>
  new Promise((resolve) => {
    document.addEventListener(
      'securitypolicyviolation',
      (event) => resolve(event.blockedURI),
      {once: true},
    );
    const element = document.createElement('script');
    element.src = script;
    element.onerror = () => setTimeout(() => resolve('nothing'), 100);
    document.head.append(element);
  });
// It resolves once the policy has refused it, where it does: firefox-esr
// would report the refusal to the next page otherwise.
const inlineRuns = () =>
  new Promise((resolve) => {
    document.inlineScriptRan = false;
    document.addEventListener('securitypolicyviolation', () => resolve(false), {
      once: true,
    });
    const element = document.createElement('script');
    element.textContent = 'document.inlineScriptRan = true;';
    document.head.append(element);
    if (document.inlineScriptRan) resolve(true);
  });

// What the page says to those who hear it, for evaluate(): what its live
// regions hold, or come to hold, but for its status line, which is the
// page's own words; anew from each restart. The line being typed must stand
// in none of them.
const listen = () => {
  const regions = [
    ...document.querySelectorAll(
      '[aria-live], [role=log], [role=status], [role=alert]',
    ),
  ].filter((region) => region.id !== 'status');
  let heard = regions.map((region) => region.textContent);
  const hearing = new MutationObserver((changes) => {
    for (const change of changes) {
      if (change.type === 'characterData') heard.push(change.target.data);
      for (const node of change.addedNodes) heard.push(node.textContent);
    }
  });
  for (const region of regions) {
    hearing.observe(region, {
      childList: true,
      subtree: true,
      characterData: true,
    });
  }
  document.getElementById('restart').addEventListener(
    'click',
    () => {
      heard = [];
    },
    {capture: true},
  );
  document.pageTestHeard = () => {
    const line = document.getElementById('line');
    const inside = regions.filter((region) => region.contains(line));
    return inside.length > 0 ? null : heard.join('');
  };
};
const heard = () => document.pageTestHeard();

// Where the drawn cursor stands, if not where the caret is, in the line as
// drawn: on the character after the caret, or past the last; for
// evaluate().
const cursorMisplaced = () => {
  const keys = document.getElementById('keys');
  const line = document.getElementById('line');
  if (keys.disabled) return null;
  const {value, selectionStart: caret} = keys;
  if (line.textContent !== value) {
    return `the line reads "${line.textContent}" where "${value}" is typed`;
  }
  if (value === '') return null;
  const at = Math.min(caret, value.length - 1);
  const texts = document.createTreeWalker(line, NodeFilter.SHOW_TEXT);
  let node = texts.nextNode();
  let offset = at;
  while (offset >= node.length) {
    offset -= node.length;
    node = texts.nextNode();
  }
  const range = document.createRange();
  range.setStart(node, offset);
  range.setEnd(node, offset + 1);
  const character = range.getBoundingClientRect();
  const x = caret < value.length ? character.left : character.right;
  const box = document.getElementById('cursor').getBoundingClientRect();
  return Math.abs(box.left - x) <= 1 && Math.abs(box.top - character.top) <= 2
    ? null
    : `the cursor is drawn at ${box.left}, ${box.top} in "${value}", whose ` +
        `caret, after "${value.slice(0, caret)}", is at ${x}, ${character.top}`;
};

// Where the program has ended, what the page still offers that it must not:
// for evaluate().
const stillOpen = () => {
  const open = [];
  if (!document.getElementById('keys').disabled) {
    open.push('the input still takes keys');
  }
  if (!document.getElementById('end').disabled) {
    open.push('"Fine ingresso" is still enabled');
  }
  const cursor = getComputedStyle(document.getElementById('cursor'));
  if (cursor.visibility !== 'hidden' && cursor.display !== 'none') {
    open.push('the cursor still shows');
  }
  if (!document.getElementById('status').textContent.includes('Ricomincia')) {
    open.push('the status does not say to start again with Ricomincia');
  }
  return open;
};

// Salva's download, for evaluate(): the name that the page gives it and the
// text that it holds, caught where the page makes them, and the download
// itself left out, which only chromium's test can see (chromium_checks.mjs).
const saving = () =>
  new Promise((resolve, reject) => {
    const createObjectURL = URL.createObjectURL;
    const click = HTMLAnchorElement.prototype.click;
    let text = null;
    URL.createObjectURL = (blob) => {
      text = blob.text();
      return createObjectURL.call(URL, blob);
    };
    HTMLAnchorElement.prototype.click = function () {
      URL.createObjectURL = createObjectURL;
      HTMLAnchorElement.prototype.click = click;
      if (text === null || !this.href.startsWith('blob:')) {
        reject(new Error(`Salva follows ${this.href}, not its text`));
      }
      text.then((saved) => resolve({name: this.download, saved}), reject);
    };
    document.getElementById('save').click();
  });

const problems = [];
let failures = 0;

// Closes the tab, and tells what the page met that it must not have.
async function closeTab(tab, place, where, refused = () => false) {
  const {errors, requests} = await tab.close();
  for (const error of errors.filter((text) => !refused(text))) {
    problems.push(`${where}: ${error}`);
  }
  for (const url of requests) {
    if (!url.startsWith(place.folder) && url !== elsewhere) {
      problems.push(`${where}: asks another site: ${url}`);
    }
  }
}

// The page's policy refuses a script from elsewhere and one inline, each of
// which the browser reports as an error.
async function checkPolicy(browser, place, where) {
  const tab = await browser.open(place.page);
  try {
    await tab.evaluate(untilIdle);
    if ((await tab.evaluate(refusal, elsewhere)) !== elsewhere) {
      problems.push(
        `${where}: the page's policy lets a script from elsewhere in`,
      );
    }
    if (await tab.evaluate(inlineRuns)) {
      problems.push(`${where}: the page's policy lets an inline script run`);
    }
  } finally {
    await closeTab(
      tab,
      place,
      where,
      (error) =>
        error.includes(elsewhere) ||
        /inline|Content.Security.Policy/i.test(error),
    );
  }
}

// Does a step in the tab.
async function take(tab, step) {
  if (typeof step === 'string') {
    await tab.type(step);
  } else if (step.click !== undefined) {
    await tab.click(step.click);
  } else if (step.paste !== undefined) {
    await tab.evaluate((text) => {
      const keys = document.getElementById('keys');
      keys.setRangeText(text, keys.selectionStart, keys.selectionEnd, 'end');
      keys.dispatchEvent(
        new InputEvent('input', {
          inputType: 'insertFromPaste',
          data: text,
          bubbles: true,
        }),
      );
    }, step.paste);
  } else {
    await tab.press(step.key);
  }
  await tab.evaluate(untilIdle);
}

// What the page shows, says and saves after the steps, and how it ends.
async function runPage(browser, place, where, steps) {
  const tab = await browser.open(place.page);
  try {
    await tab.evaluate(untilIdle);
    if ((await tab.evaluate(() => document.activeElement.id)) !== 'keys') {
      problems.push(`${where}: the keys do not go to the terminal at once`);
    }
    await tab.evaluate(listen);
    let misplaced = null;
    for (const step of steps) {
      await take(tab, step);
      if (misplaced !== null) continue;
      const cursor = await tab.evaluate(cursorMisplaced);
      if (cursor !== null) {
        misplaced = `after ${JSON.stringify(step)}, ${cursor}`;
      }
    }
    if (misplaced !== null) problems.push(`${where}: ${misplaced}`);
    const status = await tab.evaluate(
      () => document.getElementById('status').textContent,
    );
    return {
      transcript: await tab.evaluate(shownText),
      status,
      heard: await tab.evaluate(heard),
      open: /stato \d+/.test(status) ? await tab.evaluate(stillOpen) : [],
      ...(await tab.evaluate(saving)),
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
  const links = await tab.evaluate(() =>
    [...document.querySelectorAll('footer a')].map((a) => a.href),
  );
  await closeTab(tab, place, where);
  if (links.length === 0) problems.push(`${where}: the page links to nothing`);
  for (const link of links) {
    if (!(await gives(link))) {
      problems.push(`${where}: the page links to ${link}, which it lacks`);
    }
  }
}

// Each session in the page opened from the place; past a session that
// cannot be typed, the rest are not tried.
async function runPlace(browser, place) {
  const where = `${browser.name}, ${place.from}`;
  await checkLinks(browser, place, where);
  await checkPolicy(browser, place, where);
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
      console.log(
        `${where}, ${name}: the page shows\n${shown.transcript}\n` +
          `where the program at a terminal shows\n` +
          expected[name].transcript,
      );
    } else if (!status || Number(status[1]) !== expected[name].status) {
      failures += 1;
      console.log(
        `${where}, ${name}: the page says "${shown.status}", ` +
          'where the program ends with status ' +
          expected[name].status,
      );
    }
    if (shown.heard === null) {
      problems.push(
        `${where}, ${name}: the line being typed stands in a ` +
          'live region, which says it at each key',
      );
    } else if (shown.heard !== expected[name].written) {
      problems.push(
        `${where}, ${name}: the page says to those who hear it\n` +
          `${shown.heard}\nwhere the program wrote\n` +
          expected[name].written,
      );
    }
    for (const open of shown.open) {
      problems.push(`${where}, ${name}: the program has ended, but ${open}`);
    }
    if (!shown.name.endsWith('.txt') || shown.saved !== shown.transcript) {
      problems.push(
        `${where}, ${name}: Salva gives ${shown.name}, which ` +
          `holds\n${shown.saved}\nwhere the page shows\n` +
          shown.transcript,
      );
    }
  }
}

// A session of lines that fills a screen, and a line with what the program
// answers to it, for chromium's checks.
const screenful = ['100', '4', '4', '4', '4'];
const early = {line: '100', ...(await nativeTranscript(lines('100')))};

const tried = [];
for (const launch of engines) {
  const start = Date.now();
  const browser = await launch();
  for (const place of places) await runPlace(browser, place);
  problems.push(
    ...(await engineConditions(browser, places[0].page, pageBytes)),
  );
  await browser.close();
  tried.push(`${browser.name} ${browser.version}`);
  console.log(
    `${browser.name} ${browser.version}: ` +
      `${((Date.now() - start) / 1000).toFixed(0)} s`,
  );
}
const {problems: found, audited} = await chromiumChecks(
  places[0].page,
  places[1].page,
  screenful,
  early,
);
problems.push(...found);
problems.push(
  ...(await chromiumConditions(places[0].page, pageBytes, screenful)),
);
server.close();
for (const problem of problems) console.log(problem);
if (failures > 0 || problems.length > 0) process.exit(1);
console.log(
  `the page shows what the program shows at a terminal, in ` +
    `${Object.keys(sessions).length} sessions typed key by key, in ` +
    `${tried.join(', ')}, from a server and from disk; in chromium, ` +
    `the mouse, the clipboard, Salva, scrolling and phones as they ` +
    `should be, and no violation that ${audited} finds; and the page ` +
    `in the conditions of conditions.mjs as it should be`,
);
