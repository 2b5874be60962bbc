// The page's terminal, in a line discipline's way: keys go to a hidden
// textarea, which holds the line being typed, echoed on the screen; Enter
// sends the line, Ctrl-D what is typed of it without a line end, or, on an
// empty line, the end of the input. Each read takes one line sent at most.
//
// The program runs again from the start on everything sent, each time
// something is sent: a read past it stops the run, where the program waits
// for the user. The program writes nothing that depends on input it has not
// read, so each run writes what the one before wrote, and then more: only
// that more is new on the screen. The screen is append-only, as a terminal's:
// what is typed stands where it was typed, what the program writes after it.
import {run} from './wasi.js';

const screen = document.getElementById('screen');
const line = document.getElementById('line');
const keys = document.getElementById('keys');
const status = document.getElementById('status');

// A read past what was sent: the program waits there.
class Waiting {}

const program = fetch('conto.wasm')
    .then((response) => {
      if (!response.ok) throw new Error(`${response.status} ${response.url}`);
      return response.arrayBuffer();
    })
    .then((bytes) => WebAssembly.compile(bytes));

const encoder = new TextEncoder();
let session = 0;     // which session a run belongs to
let sent = [];       // what was sent, a line or Ctrl-D's part each
let shown = 0;       // how many of the program's bytes the screen shows
let decoder = null;  // the program's bytes as text, across runs
let ended = false;   // the program has exited
let queued = false;  // a run is to come
let runs = Promise.resolve();

// What is to be shown, added to the screen at once by showNow(): the screen
// is laid out once, not at each piece.
const toShow = document.createDocumentFragment();
// The screen's text stands in blocks, a new one wherever what is shown at
// once starts a line: the browser then lays out the last block again, not
// the whole session. The line being typed ends the last block.
let lineEnded = true;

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
  const ends = toShow.textContent.endsWith('\n');
  if (lineEnded && line.previousSibling !== null) {
    screen.append(document.createElement('div'));
    screen.lastChild.append(line);
  }
  line.before(toShow);
  lineEnded = ends;
  // In the next frame, which lays the screen out once.
  requestAnimationFrame(() => {
    screen.scrollTop = screen.scrollHeight;
  });
}

// Runs the program over what was sent, and shows what it writes past what
// the screen shows already.
async function replay() {
  const current = session;
  let next = 0;
  let offset = 0;
  let written = 0;
  const fresh = [];
  const read = (size) => {
    if (next === sent.length) throw new Waiting();
    const part = sent[next].subarray(offset, offset + size);
    offset += part.length;
    if (offset === sent[next].length) {
      next += 1;
      offset = 0;
    }
    return part;
  };
  const write = (descriptor, bytes) => {
    const from = Math.max(shown - written, 0);
    if (from < bytes.length) fresh.push(bytes.slice(from));
    written += bytes.length;
  };
  let exit = null;
  try {
    exit = await run(await program, read, write);
  } catch (error) {
    if (!(error instanceof Waiting)) throw error;
  }
  if (current !== session) return;
  // All that is new, as one piece of text.
  const bytes = new Uint8Array(written - shown);
  let at = 0;
  for (const piece of fresh) {
    bytes.set(piece, at);
    at += piece.length;
  }
  shown = written;
  show(decoder.decode(bytes, {stream: true}), false);
  showNow();
  if (exit !== null) {
    ended = true;
    status.textContent =
        `conto ha terminato (stato ${exit}): Ricomincia per un'altra sessione.`;
  }
}

// Runs the program once more after what runs now; the screen is busy till
// the last run has shown its answer.
function replaySoon() {
  if (queued) return;
  queued = true;
  screen.setAttribute('aria-busy', 'true');
  runs = runs.then(() => {
    queued = false;
    return replay();
  }).catch((error) => {
    status.textContent = `conto non parte: ${error.message}`;
  }).finally(() => {
    if (!queued) screen.removeAttribute('aria-busy');
  });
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
  if (lines.length > 0) replaySoon();
}

function endInput() {
  if (ended) return;
  const text = keys.value;
  keys.value = '';
  line.textContent = '';
  send(text);
  showNow();
  replaySoon();
}

function start() {
  session += 1;
  sent = [];
  shown = 0;
  decoder = new TextDecoder();
  ended = false;
  screen.replaceChildren(document.createElement('div'));
  screen.lastChild.append(line);
  lineEnded = true;
  status.textContent = '';
  replaySoon();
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
