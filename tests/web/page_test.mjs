// The page in chromium, firefox-esr and WebKitGTK (engines.mjs), each from a
// plain static server and from disk, typed key by key as a person types: each
// session must show on the screen what the native program shows at a
// terminal, where what is typed stands right after what the program wrote
// before it read it, set apart in a colour of its own; say to those who hear
// the page each answer once and nothing else; save as text what it shows;
// and end with its exit status, no cursor, no input taken and the focus on
// Ricomincia. At each step the line must be what a terminal's line
// discipline holds, the cursor must stand where the caret is, and a button
// pressed, by a click or a key, must be pressed. The page must take the keys
// with no click first, refuse a script from elsewhere, one beside it and any
// inline script, meet no error, ask nothing of any other site, and link to
// its licence and notices. What an engine does not let a test see is named,
// with why (unseen). What the engines cannot do otherwise, or chromium alone
// lets a test see, chromium_checks.mjs tries in chromium; conditions.mjs, the
// page as its users meet it, cut short or altered, on a phone on its side,
// still loading, and more.
// The native side: the program fed what the page's keys send (native.mjs).
// Usage: node page_test.mjs PAGE_DIR NATIVE_PROGRAM README
import {
  cpSync,
  mkdtempSync,
  readFileSync,
  rmSync,
  statSync,
  writeFileSync,
} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {fileURLToPath, pathToFileURL} from 'node:url';
import {chromiumChecks} from './chromium_checks.mjs';
import {
  difference,
  idle,
  kDeadlineSeconds,
  serve,
  shownText,
} from './chromium.mjs';
import {chromiumConditions, engineConditions} from './conditions.mjs';
import {engines} from './engines.mjs';
import {nativeAnswers} from './native.mjs';

const [pageDir, native, readme] = process.argv.slice(2);
// The page's bytes, for copies of it damaged (conditions.mjs).
const pageBytes = readFileSync(join(pageDir, 'index.html'));

// A session: what is typed, a step at a time. A string is typed key by key; a
// key is pressed, or a chord of keys. paste(text) puts the text in at the
// caret in one input, as a paste or a phone's keyboard does. press(button,
// how) presses one of the page's buttons by its id, with a click, or with
// Space or Enter once it has the focus; after it, the keys go to the line
// again. Fine ingresso ends the input as Ctrl-D does; Ricomincia keeps the
// run before on the screen and starts another below it, which is compared
// anew; Copia and Salva leave the line as it was.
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
const CtrlY = key('Control+y');
const CtrlZ = key('Control+z');
const CtrlShiftD = key('Control+Shift+D');
const CtrlShiftU = key('Control+Shift+U');
const ShiftLeft = key('Shift+ArrowLeft');
const paste = (text) => ({paste: text});
const press = (button, how = 'click') => ({button, how});
const Restart = press('restart');
const Copy = press('copy');
// More than the program takes in one read, on the page and at a terminal.
const kLongLine = 64 * 1024;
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
    CtrlZ,
    CtrlZ,
    CtrlY,
    CtrlY,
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
  // A line longer than one read of the program.
  long_line: [...lines('100'), paste(`${'9'.repeat(kLongLine)}\n`), '6', Enter],
  // An empty line is sent, and not kept in the history.
  empty_line: [...lines('100', '4', ''), Up, Enter, ...lines('6')],
  // Ctrl with Shift, as without.
  ctrl_shift_u: ['12', CtrlShiftU, ...lines('100', '4', '6')],
  ctrl_shift_d: [
    ...lines('100', '1'),
    '5',
    CtrlShiftD,
    ...lines('0'),
    CtrlShiftD,
  ],
  // Space and Enter on each button that has the focus press it, and type
  // nothing; after the end, the focus is on Ricomincia.
  buttons: [
    ...lines('100', '1'),
    '5',
    press('end', ' '),
    '0',
    press('copy', ' '),
    press('save', ' '),
    Enter,
    ...lines('2'),
    '3',
    press('end', 'Enter'),
    press('copy', 'Enter'),
    press('save', 'Enter'),
    '0',
    Enter,
    ...lines('4'),
    press('end', ' '),
  ],
  restart_keys: [
    ...lines('100', '6'),
    press('restart', ' '),
    ...lines('200', '4'),
    press('end', 'Enter'),
    press('restart', 'Enter'),
    ...lines('300', '6'),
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

// What an engine does not let a test see, in a session or a check, and why.
const kBiDiButtons =
  'its headless window never has the focus (document.hasFocus() is ' +
  'false), and there Space and Enter reach a button that has the focus ' +
  'without pressing it, on any page';
const unseen = {
  'firefox-esr': {
    buttons: kBiDiButtons,
    restart_keys: kBiDiButtons,
    'a script beside the page, from disk':
      'it applies no policy to a file beside a page opened from disk',
  },
  WebKitGTK: {
    ctrl_shift_u:
      "GTK's input method takes Ctrl+Shift+U, to type a character by its code",
  },
};
const notSeen = [];
// Whether the engine lets a test see what is named, noting it where not.
function sees(engine, name) {
  const why = unseen[engine]?.[name];
  if (why !== undefined) notSeen.push(`${engine}, ${name}: ${why}`);
  return why === undefined;
}

// The line being typed, as a terminal's line discipline keeps it: what the
// steps do to it, and what they send; and line(), the line as it stands.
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
  // Ctrl-D: what is typed, or on an empty line the end of the input (null).
  const endInput = () => {
    if (text === '') return null;
    const sent = text;
    set('');
    return sent;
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
    [CtrlShiftU.key]: () => set(''),
    [CtrlC.key]: () => {},
    [CtrlY.key]: () => {},
    [CtrlZ.key]: () => {},
    [Backspace.key]: () => {
      if (caret === 0) return;
      text = text.slice(0, caret - 1) + text.slice(caret);
      caret -= 1;
    },
  };
  const buttons = {
    end: endInput,
    restart: () => {
      history.length = 0;
      recalled = 0;
      set('');
      return '';
    },
    copy: () => '',
    save: () => '',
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
    if (step.button !== undefined) return buttons[step.button]();
    if (step === CtrlD || step === CtrlShiftD) return endInput();
    moves[step.key]();
    return '';
  };
  return {take, line: () => text};
}

// The native program at a "terminal" (native.mjs): the transcript of what it
// writes and what is typed, in the order a terminal shows them; what stays
// of it where Ricomincia ends the run, which is all of it once its input has
// ended, or else what it showed till then and the line typed and not sent;
// what it writes alone, all of it and what it wrote before its input ended;
// and its exit status.
async function nativeTranscript(steps) {
  const discipline = lineDiscipline();
  const sent = [];
  let ended = false;
  for (const step of steps) {
    const text = discipline.take(step);
    ended = text === null;
    if (ended) break;
    if (text !== '') sent.push(text);
  }
  const {answers, after, status} = await nativeAnswers(native, sent);
  const answered = answers.join('');
  const open =
    answers[0] + sent.map((text, index) => text + answers[index + 1]).join('');
  return {
    transcript: open + after,
    kept: ended ? open + after : open + discipline.line(),
    written: answered + after,
    answered,
    status,
  };
}

// What a session shows at a terminal, which keeps each run that Ricomincia
// ends above the next, ended by a line end; what the program wrote, and how
// it ended, from its last restart on.
async function terminalShows(steps) {
  const restart = steps.findLastIndex((step) => step.button === 'restart');
  const run = await nativeTranscript(steps.slice(restart + 1));
  if (restart === -1) return run;
  const before = await terminalShows(steps.slice(0, restart));
  const above = before.kept.endsWith('\n') ? before.kept : `${before.kept}\n`;
  return {...run, kept: above + run.kept, transcript: above + run.transcript};
}
const expected = {};
for (const [name, steps] of Object.entries(sessions)) {
  expected[name] = await terminalShows(steps);
}

// The page's folder as it is made, with a script beside index.html, which
// the page's policy must refuse as it refuses any other.
const folder = mkdtempSync(join(tmpdir(), 'conto-page-folder-'));
cpSync(pageDir, folder, {recursive: true});
const beside = 'page_test_beside.js';
writeFileSync(join(folder, beside), 'document.pageTestScriptRan = true;\n');

// Where the page is opened from: its folder's URL, which everything it asks
// for must be under, and its own.
const server = await serve(folder);
const onDisk = pathToFileURL(folder).href + '/';
const places = [
  {
    from: 'from a server',
    folder: `${server.origin}/`,
    page: `${server.origin}/`,
  },
  {from: 'from disk', folder: onDisk, page: `${onDisk}index.html`},
];

// A script from elsewhere, one beside the page and one inline, which the
// page's policy must refuse.
const elsewhere = 'http://127.0.0.1:9/script.js';
// What became of a script element of the source, for evaluate(): whether it
// ran, loaded or failed, and what the page's policy reported it refused, if
// anything, waited for till the deadline (in seconds) where it failed.
const tryScript = ([source, deadline]) =>
  new Promise((resolve) => {
    let refused = null;
    let outcome = null;
    const done = () =>
      resolve({ran: document.pageTestScriptRan === true, outcome, refused});
    document.addEventListener(
      'securitypolicyviolation',
      (event) => {
        refused = event.blockedURI;
        if (outcome !== null) done();
      },
      {once: true},
    );
    const element = document.createElement('script');
    element.src = source;
    element.onload = () => {
      outcome = 'loaded';
      done();
    };
    element.onerror = () => {
      outcome = 'failed';
      if (refused !== null) done();
      else setTimeout(done, deadline * 1000);
    };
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
// in none of them. And how often each button was pressed.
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
  document.pageTestPressed = {};
  document.addEventListener(
    'click',
    (event) => {
      const id = event.target.closest('button')?.id;
      document.pageTestPressed[id] = (document.pageTestPressed[id] ?? 0) + 1;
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
// drawn: on the character after the caret, or past the last. Within half a
// character each way, which a person sees as on that character: the screen
// lays its lines out at fractions of a pixel, which a browser may round.
// For evaluate(), with the line that a terminal holds, which the page's must
// be.
const cursorMisplaced = (expected) => {
  const keys = document.getElementById('keys');
  const line = document.getElementById('line');
  if (keys.value !== expected) {
    return `the line holds "${keys.value}" where a terminal's holds "${expected}"`;
  }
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
  return Math.abs(box.left - x) <= character.width / 2 &&
    Math.abs(box.top - character.top) <= character.height / 2
    ? null
    : `the cursor is drawn at ${box.left}, ${box.top} in "${value}", whose ` +
        `caret, after "${value.slice(0, caret)}", is at ${x}, ` +
        `${character.top}, with characters ${character.width} by ` +
        `${character.height} px`;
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
  const focused = document.activeElement;
  if (focused.id !== 'restart') {
    open.push(
      `the focus is on ${focused.tagName.toLowerCase()}` +
        `${focused.id ? `#${focused.id}` : ''}, not on Ricomincia`,
    );
  }
  return open;
};

// Whether an echo of a line sent, not the line being typed, stands apart
// from what the program wrote: what is wrong, or null. For evaluate().
const echoMisdrawn = () => {
  const screen = document.getElementById('screen');
  const echo = [...screen.querySelectorAll('.typed')].find(
    (typed) => !typed.contains(document.getElementById('line')),
  );
  if (echo === undefined) return 'no line sent is drawn as typed';
  const [typed, written] = [echo, screen].map(
    (element) => getComputedStyle(element).color,
  );
  return typed === written
    ? `the echo of "${echo.textContent.trim()}" has the program's colour, ` +
        `${written}, where what is typed has its own`
    : null;
};

// Salva's downloads, for evaluate(): for each, the name that the page gives
// it and the text that it holds, caught where the page makes them, and the
// download itself left out, which only chromium's test can see
// (chromium_checks.mjs).
const catchSaves = () => {
  const createObjectURL = URL.createObjectURL;
  const texts = new Map();
  URL.createObjectURL = (blob) => {
    const url = createObjectURL.call(URL, blob);
    texts.set(url, blob.text());
    return url;
  };
  document.pageTestSaves = [];
  HTMLAnchorElement.prototype.click = function () {
    const name = this.download;
    document.pageTestSaves.push(
      texts.has(this.href)
        ? texts.get(this.href).then((saved) => ({name, saved}))
        : Promise.resolve({name, saved: `a link to ${this.href}`}),
    );
  };
};
// Salva pressed: what it saves.
const saving = () => {
  document.getElementById('save').click();
  return document.pageTestSaves.at(-1);
};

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

// The page's policy refuses a script from elsewhere, one beside the page
// and one inline, each of which the browser reports as an error.
async function checkPolicy(browser, place, where) {
  const tab = await browser.open(place.page);
  try {
    await idle(tab);
    const tried = {
      'from elsewhere': [elsewhere, (refused) => refused === elsewhere],
      'beside the page': [beside, (refused) => refused !== null],
    };
    for (const [from, [source, refuses]] of Object.entries(tried)) {
      if (!sees(browser.name, `a script ${from}, ${place.from}`)) continue;
      const seen = await tab.evaluate(tryScript, [source, kDeadlineSeconds]);
      if (seen.ran || !refuses(seen.refused)) {
        problems.push(
          `${where}: the page's policy must refuse a script ${from}, ` +
            `${source}, but the script ${seen.outcome}` +
            `${seen.ran ? ' and ran' : ''}, and the policy reported ` +
            `${seen.refused === null ? 'nothing' : seen.refused}`,
        );
      }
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
        error.includes(beside) ||
        /inline|Content.Security.Policy/i.test(error),
    );
  }
}

// Does a step in the tab.
async function take(tab, step) {
  if (typeof step === 'string') {
    await tab.type(step);
  } else if (step.how === 'click') {
    await tab.click(`#${step.button}`);
  } else if (step.button !== undefined) {
    await tab.evaluate(
      (id) => document.getElementById(id).focus(),
      step.button,
    );
    await tab.press(step.how);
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
  await idle(tab);
}

// A step, as a message names it.
const named = (step) =>
  typeof step === 'string'
    ? `"${step}"`
    : step.button !== undefined
      ? `${{click: 'a click', ' ': 'Space'}[step.how] ?? step.how} on #${step.button}`
      : step.paste !== undefined
        ? `a paste of ${step.paste.length} characters`
        : step.key;

// What the page shows, says and saves after the steps, and how it ends.
async function runPage(browser, place, where, steps) {
  const tab = await browser.open(place.page);
  try {
    await idle(tab);
    const focused = await tab.evaluate(() => document.activeElement.id);
    if (focused !== 'keys') {
      problems.push(
        `${where}: the keys do not go to the terminal at once, but to ` +
          `"${focused}"`,
      );
    }
    await tab.evaluate(listen);
    await tab.evaluate(catchSaves);
    const discipline = lineDiscipline();
    const pressed = {};
    let misplaced = null;
    for (const step of steps) {
      await take(tab, step);
      discipline.take(step);
      if (step.button !== undefined) {
        pressed[step.button] = (pressed[step.button] ?? 0) + 1;
        const seen = await tab.evaluate(() => document.pageTestPressed);
        if ((seen[step.button] ?? 0) !== pressed[step.button]) {
          problems.push(
            `${where}: ${named(step)} does not press it: pressed ` +
              `${seen[step.button] ?? 0} times of ${pressed[step.button]}`,
          );
        }
      }
      if (misplaced !== null) continue;
      const cursor = await tab.evaluate(cursorMisplaced, discipline.line());
      if (cursor !== null) misplaced = `after ${named(step)}, ${cursor}`;
    }
    if (misplaced !== null) problems.push(`${where}: ${misplaced}`);
    const echo = await tab.evaluate(echoMisdrawn);
    if (echo !== null) problems.push(`${where}: ${echo}`);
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
    if (!sees(browser.name, name)) continue;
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
        `${where}, ${name}: the page's screen, where it parts from the ` +
          `program's at a terminal, ` +
          difference(shown.transcript, expected[name].transcript),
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
        `${where}, ${name}: what the page says to those who hear it, ` +
          `where it parts from what the program wrote, ` +
          difference(shown.heard, expected[name].written),
      );
    }
    for (const open of shown.open) {
      problems.push(`${where}, ${name}: the program has ended, but ${open}`);
    }
    if (!shown.name.endsWith('.txt') || shown.saved !== shown.transcript) {
      problems.push(
        `${where}, ${name}: Salva gives ${shown.name}, whose text, where ` +
          'it parts from what the page shows, ' +
          difference(shown.saved, shown.transcript),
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
rmSync(folder, {recursive: true});
for (const note of new Set(notSeen)) console.log(`not seen in ${note}`);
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
