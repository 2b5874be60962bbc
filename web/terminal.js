// The page's terminal, in a line discipline's way: keys go to a hidden
// textarea, which holds the line being typed, echoed on the screen; Enter
// sends the line, Ctrl-D what is typed of it without a line end, or, on an
// empty line, the end of the input. Each read takes one line sent at most.
//
// One run of the program lasts the session: it waits in its read for what is
// sent, and goes on from there (wasi.js), so an Enter costs the program only
// the answer to its line. The screen is append-only, as a terminal's: what is
// typed stands where it was typed, what the program writes after it. A
// classic script, which the page carries after wasi.js, and the program's
// bytes before them both (build.sh).

const screen = document.getElementById('screen');
const line = document.getElementById('line');
const keys = document.getElementById('keys');
const status = document.getElementById('status');

// The program, compiled once for every session from its bytes in the page;
// null where the browser has no WebAssembly.
const program = typeof WebAssembly !== 'object' ? null :
    Promise.resolve().then(() => WebAssembly.compile(Uint8Array.from(
        atob(document.getElementById('program').textContent),
        (character) => character.charCodeAt(0))));
const encoder = new TextEncoder();

let session = 0;       // which session a program belongs to
let running = null;    // the session's program, once it has started
let sent = [];         // what was sent and not read yet, a line or Ctrl-D's
let next = 0;          // part each; the next to read, and where in it
let offset = 0;
let written = '';      // what the program wrote, not shown yet
let decoder = null;    // the program's bytes as text, across its writes
let ended = false;     // the program has exited, or cannot go on

// What is to be shown, added to the screen at once by showNow(): the screen
// is laid out once, not at each piece.
const toShow = document.createDocumentFragment();
// The screen's text stands in blocks of some lines each, a new one where
// what is shown at once starts a line once the last block holds enough: the
// browser then lays out and paints the last block again, and steps over the
// others, which stay few (terminal.css contains each). The line being typed
// ends the last block.
const kBlockLines = 1000;
let lineEnded = true;
let blockLines = 0;

function show(text, typed) {
  if (text === '') return;
  let node = document.createTextNode(text);
  if (typed) {
    node = document.createElement('span');
    node.className = 'typed';
    node.textContent = text;
  }
  toShow.append(node);
}

function showNow() {
  if (!toShow.hasChildNodes()) return;
  const text = toShow.textContent;
  if (lineEnded && blockLines >= kBlockLines) {
    screen.append(document.createElement('div'));
    screen.lastChild.append(line);
    blockLines = 0;
  }
  line.before(toShow);
  lineEnded = text.endsWith('\n');
  blockLines += text.split('\n').length - 1;
  // In the next frame, which lays the screen out once.
  requestAnimationFrame(() => {
    screen.scrollTop = screen.scrollHeight;
  });
}

// The program's standard input: what was sent, null once it has all been
// read.
function read(size) {
  if (next === sent.length) {
    sent = [];
    next = 0;
    return null;
  }
  const part = sent[next].subarray(offset, offset + size);
  offset += part.length;
  if (offset === sent[next].length) {
    next += 1;
    offset = 0;
  }
  return part;
}

function write(descriptor, bytes) {
  written += decoder.decode(bytes, {stream: true});
}

// Runs the program till it waits for more than was sent, or ends, and shows
// what it wrote; the screen is busy meanwhile.
function resume() {
  if (running === null || ended) return;
  screen.setAttribute('aria-busy', 'true');
  let exit = null;
  try {
    exit = running();
  } catch (error) {
    ended = true;
    status.textContent =
        'conto si e\' fermato per un errore: Ricomincia per un\'altra sessione.';
    throw error;
  } finally {
    show(written, false);
    written = '';
    showNow();
    screen.removeAttribute('aria-busy');
  }
  if (exit !== null) {
    ended = true;
    status.textContent =
        `conto ha terminato (stato ${exit}): Ricomincia per un'altra sessione.`;
  }
}

function send(text) {
  sent.push(encoder.encode(text));
  show(text, true);
}

// What the textarea holds: each whole line is sent, the rest is the line
// being typed.
function typed() {
  const lines = keys.value.split('\n');
  keys.value = ended ? '' : lines.pop();
  line.textContent = keys.value;
  if (ended) return;
  for (const text of lines) send(text + '\n');
  showNow();
  if (lines.length > 0) resume();
}

function endInput() {
  if (ended) return;
  const text = keys.value;
  keys.value = '';
  line.textContent = '';
  send(text);
  showNow();
  resume();
}

// A new session, with a new run of the program; what is sent before it
// starts waits for it.
function start() {
  session += 1;
  const current = session;
  running = null;
  sent = [];
  next = 0;
  offset = 0;
  written = '';
  decoder = new TextDecoder();
  ended = false;
  screen.replaceChildren(document.createElement('div'));
  screen.lastChild.append(line);
  lineEnded = true;
  blockLines = 0;
  status.textContent = '';
  if (program === null) {
    cannotStart('questo browser non esegue WebAssembly');
    return;
  }
  screen.setAttribute('aria-busy', 'true');
  program.then((module) => wasiProgram(module, read, write)).then((run) => {
    if (current !== session) return;
    running = run;
    resume();
  }, (error) => {
    cannotStart('questo browser non ha potuto compilarne il programma');
    throw error;
  });
}

// Says why, in the status line, where the page says so before its script
// runs.
function cannotStart(why) {
  ended = true;
  screen.removeAttribute('aria-busy');
  status.textContent = `conto non parte: ${why}.`;
}

keys.addEventListener('input', typed);
keys.addEventListener('keydown', (event) => {
  if (event.key.toLowerCase() === 'd' && event.ctrlKey && !event.altKey &&
      !event.metaKey) {
    event.preventDefault();
    endInput();
  }
});
// Keys go to the terminal wherever they are typed, and a tap on the screen
// brings up a phone's keyboard; a selection of text stays.
document.addEventListener('keydown', (event) => {
  if (event.target !== keys && !event.ctrlKey && !event.metaKey &&
      !event.altKey && event.key.length === 1 &&
      !(event.target instanceof HTMLButtonElement && event.key === ' ')) {
    keys.focus();
  }
});
screen.addEventListener('click', () => {
  if (document.getSelection().isCollapsed) keys.focus();
});
document.getElementById('end').addEventListener('click', () => {
  endInput();
  keys.focus();
});
document.getElementById('restart').addEventListener('click', () => {
  keys.value = '';
  line.textContent = '';
  start();
  keys.focus();
});

start();
// Keys typed while the page loaded count.
typed();
keys.focus();
