// The page's terminal, in a line discipline's way, over the program's run
// (session.js): keys go to a hidden textarea, which holds the line being
// typed, drawn on the screen with the cursor where its caret is; Enter sends
// the whole line, Ctrl-D what is typed of it without a line end, or, on an
// empty line, the end of the input. The arrows, Home and End move in the
// line, up and down through the lines sent, as a shell's history; Ctrl-U
// erases the line; PageUp and PageDown scroll the screen, and typing brings
// the line back into view.
//
// The screen is append-only, as a terminal's: what is typed stands where it
// was typed, what the program writes after it, and a new session's run
// below the last. Each answer of the program is also said once, apart, to
// those who hear the page. The caret moves by what a person sees as one
// character: an emoji, a letter and its accent. A classic script, one of the
// page's (build.sh), which tells guard.js once it has started.

const screenArea = document.getElementById('screen');
const line = document.getElementById('line');
const beforeCursor = document.getElementById('before');
const cursor = document.getElementById('cursor');
const afterCursor = document.getElementById('after');
const keys = document.getElementById('keys');
const answers = document.getElementById('answers');
const statusLine = document.getElementById('status');
const endButton = document.getElementById('end');
const restartButton = document.getElementById('restart');

let run = null; // the session's program (session.js)
let ended = false; // it has exited, or cannot go on
let sentAny = false; // something has been sent, which the screen keeps
let endSaid = ''; // what the status says of that
let sentLines = []; // the lines sent this session, the oldest first
let recalled = 0; // which of them is being typed: sentLines.length, none
let draft = ''; // what was typed before walking the history

// What is to be shown, added to the screen at once by showNow(): the screen
// is laid out once, not at each piece.
const toShow = document.createDocumentFragment();
// The screen's text stands in blocks of some lines each, a new one where a
// line starts once the last block holds enough, however much comes at once
// (a paste's answers): the browser then lays out and paints the last block
// again, and steps over the others, which stay few (terminal.css contains
// each). The line being typed ends the last block.
const kBlockLines = 1000;
let lineEnded = true;
let blockLines = 0;

function show(text, typed) {
  for (let start = 0; start < text.length;) {
    if (lineEnded && blockLines >= kBlockLines) {
      line.before(toShow);
      screenArea.append(document.createElement('div'));
      screenArea.lastChild.append(line);
      blockLines = 0;
    }
    // Up to the line end that fills the last block, or to the text's end.
    let end = text.length;
    for (
      let at = text.indexOf('\n', start);
      at !== -1;
      at = text.indexOf('\n', at + 1)
    ) {
      blockLines += 1;
      if (blockLines >= kBlockLines) {
        end = at + 1;
        break;
      }
    }
    const piece = text.slice(start, end);
    start = end;
    lineEnded = piece.endsWith('\n');
    if (typed) {
      const span = document.createElement('span');
      span.className = 'typed';
      span.textContent = piece;
      toShow.append(span);
    } else {
      toShow.append(piece);
    }
  }
}

function showNow() {
  if (!toShow.hasChildNodes()) return;
  line.before(toShow);
  toLine();
}

// The screen scrolled to the line being typed, and to its cursor where the
// line is longer than the screen, in the next frame, which lays the screen
// out once, however often it is asked for meanwhile.
let toLineFrame = null;
function toLine() {
  toLineFrame ??= requestAnimationFrame(() => {
    toLineFrame = null;
    screenArea.scrollTop = screenArea.scrollHeight;
    cursor.scrollIntoView({block: 'nearest'});
  });
}

// Where the caret goes a character back (-1) or on (1) in the line, a
// character as a person sees one: a grapheme, where the browser can tell
// them, else a code point.
const graphemes =
  typeof Intl.Segmenter === 'function'
    ? new Intl.Segmenter('it', {granularity: 'grapheme'})
    : null;
function stepFrom(at, direction) {
  const text = keys.value;
  if (direction > 0 ? at >= text.length : at <= 0) return at;
  if (graphemes !== null) {
    const {index, segment} = graphemes
      .segment(text)
      .containing(direction > 0 ? at : at - 1);
    return direction > 0 ? index + segment.length : index;
  }
  if (direction > 0) return at + (text.codePointAt(at) > 0xffff ? 2 : 1);
  const pair = /^[\uD800-\uDBFF][\uDC00-\uDFFF]$/.test(text.slice(at - 2, at));
  return at - (pair ? 2 : 1);
}

// The line being typed, split at the caret: the cursor stands on the
// character after it.
function drawLine() {
  collapse();
  const text = keys.value;
  const caret = keys.selectionStart;
  const next = stepFrom(caret, 1);
  beforeCursor.textContent = text.slice(0, caret);
  cursor.textContent = text.slice(caret, next);
  afterCursor.textContent = text.slice(next);
}

// The caret alone: a selection in the line, which the screen does not draw,
// would be replaced unseen by the next key.
function collapse() {
  if (keys.selectionStart !== keys.selectionEnd) {
    keys.setSelectionRange(keys.selectionEnd, keys.selectionEnd);
  }
}

function moveCaret(to) {
  const at = Math.max(0, Math.min(to, keys.value.length));
  keys.setSelectionRange(at, at);
  drawLine();
  toLine();
}

function setLine(text) {
  keys.value = text;
  moveCaret(text.length);
}

// Up and down the history; past the newest line, what was being typed.
function recall(step) {
  const to = recalled + step;
  if (to < 0 || to > sentLines.length) return;
  if (recalled === sentLines.length) draft = keys.value;
  recalled = to;
  setLine(to === sentLines.length ? draft : sentLines[to]);
}

// Sends the pieces, echoed on the screen, and runs the program on; the
// screen is busy till it has answered.
function send(...pieces) {
  if (ended) return;
  sentAny = true;
  say('');
  for (const text of pieces) show(text, true);
  showNow();
  screenArea.setAttribute('aria-busy', 'true');
  run.send(...pieces);
}

function answered(text) {
  show(text, false);
  showNow();
  if (text !== '') {
    const answer = document.createElement('p');
    answer.textContent = text;
    answers.replaceChildren(answer);
  }
  screenArea.removeAttribute('aria-busy');
}

function say(note) {
  statusLine.textContent = [note, endSaid]
    .filter((text) => text !== '')
    .join(' ');
}

// Where no session can start, the reason alone, in place of the controls.
function finished(what, again) {
  ended = true;
  if (!again) {
    failPage(what);
    return;
  }
  endSaid = `${what}: premi Ricomincia per un'altra sessione.`;
  say('');
  screenArea.removeAttribute('aria-busy');
  // The keys and Fine ingresso, which are no more: the focus, if on either,
  // goes to Ricomincia.
  const hadKeys = [keys, endButton].includes(document.activeElement);
  setLine('');
  keys.disabled = true;
  endButton.disabled = true;
  if (hadKeys) restartButton.focus();
}

// What the textarea holds after a key, a paste or a phone's keyboard: each
// line end sends a whole line, as Enter does wherever the caret is, so the
// text after the caret goes with the first line; the rest is being typed.
function typed() {
  const text = keys.value;
  if (!text.includes('\n')) {
    drawLine();
    toLine();
    return;
  }
  let tail = text.slice(keys.selectionEnd);
  if (tail.includes('\n')) tail = '';
  const lines = text.split('\n');
  const rest = lines.pop();
  lines[0] += tail;
  setLine(rest.slice(0, rest.length - tail.length));
  for (const sent of lines) {
    if (sent !== '') sentLines.push(sent);
  }
  recalled = sentLines.length;
  draft = '';
  send(...lines.map((sent) => sent + '\n'));
}

function endInput() {
  if (ended) return;
  const text = keys.value;
  setLine('');
  send(text);
}

// Text on the screen, the line being typed not.
function sessionText() {
  const all = screenArea.textContent;
  return all.slice(0, all.length - line.textContent.length);
}

// To the clipboard: through its API where the page may, else as the copy
// that a key makes, which the page fills.
async function copySession() {
  const text = sessionText();
  try {
    await navigator.clipboard.writeText(text);
    say('Sessione copiata.');
    return;
  } catch {
    // No clipboard API here, or no leave to use it.
  }
  const fill = (event) => {
    event.clipboardData.setData('text/plain', text);
    event.preventDefault();
  };
  document.addEventListener('copy', fill);
  const copied = document.execCommand('copy');
  document.removeEventListener('copy', fill);
  say(
    copied
      ? 'Sessione copiata.'
      : 'Questo browser non la lascia copiare: ' +
          'Salva la scarica come testo.',
  );
}

// A download of the session as text, made in the page: nothing asked of any
// site, so it holds from disk too.
let saved = null;
function saveSession() {
  if (saved !== null) URL.revokeObjectURL(saved);
  saved = URL.createObjectURL(
    new Blob([sessionText()], {type: 'text/plain;charset=utf-8'}),
  );
  const link = document.createElement('a');
  link.href = saved;
  link.download = 'conto.txt';
  document.body.append(link);
  link.click();
  link.remove();
}

// A page up or down, a line of the last kept in view. A scroll to the line
// that a key before asked for, in a frame still to come, would undo it.
function scrollPage(direction) {
  cancelAnimationFrame(toLineFrame);
  toLineFrame = null;
  const lineHeight = parseFloat(getComputedStyle(screenArea).lineHeight);
  screenArea.scrollBy(0, direction * (screenArea.clientHeight - lineHeight));
}

// The page as tall as what is seen of it, so that a phone's keyboard leaves
// the line being typed in view.
function fitToView() {
  const seen = window.visualViewport;
  document.documentElement.style.setProperty(
    '--seen-height',
    `${seen.height * seen.scale}px`,
  );
  toLine();
}

// Below the run before, which stays as a terminal keeps it, with what was
// typed and not sent, a new block for the next.
function keepRun() {
  show(keys.value, true);
  if (!lineEnded) show('\n', false);
  line.before(toShow);
  const block = document.createElement('div');
  block.className = 'again';
  screenArea.append(block);
  block.append(line);
  lineEnded = true;
  blockLines = 0;
  setLine('');
}

// A new session, with a new run of the program.
function start() {
  if (run !== null) {
    run.stop();
    keepRun();
  }
  ended = false;
  endSaid = '';
  sentLines = [];
  recalled = 0;
  draft = '';
  answers.replaceChildren();
  keys.disabled = false;
  endButton.disabled = false;
  say('');
  screenArea.setAttribute('aria-busy', 'true');
  run = startProgram(answered, finished);
}

// Erases the character before the caret (-1) or after it (1).
function erase(direction) {
  const caret = keys.selectionStart;
  const to = stepFrom(caret, direction);
  keys.setRangeText('', Math.min(caret, to), Math.max(caret, to), 'end');
  typed();
}
const kLineKeys = {
  ArrowLeft: () => moveCaret(stepFrom(keys.selectionStart, -1)),
  ArrowRight: () => moveCaret(stepFrom(keys.selectionStart, 1)),
  Backspace: () => erase(-1),
  Delete: () => erase(1),
  Home: () => moveCaret(0),
  End: () => moveCaret(keys.value.length),
  ArrowUp: () => recall(-1),
  ArrowDown: () => recall(1),
};
// A terminal's line has no undo: the browser's would bring back, as line
// ends, what was sent.
const kControlKeys = {
  d: endInput,
  u: () => setLine(''),
  y: () => {},
  z: () => {},
};
// What the line's own keys do, where they are typed on the screen.
const kScreenKeys = {
  Enter: () => {
    keys.setRangeText('\n', keys.selectionStart, keys.selectionStart, 'end');
    typed();
  },
  Backspace: kLineKeys.Backspace,
  Delete: kLineKeys.Delete,
};
// What a key does: with Ctrl, whatever Shift or Caps Lock make of its
// letter, a control key's; else what plainKeys give it, if anything.
function actionOf(event, plainKeys) {
  return event.ctrlKey
    ? kControlKeys[event.key.toLowerCase()]
    : plainKeys[event.key];
}
keys.addEventListener('input', typed);
keys.addEventListener('beforeinput', (event) => {
  if (/^history(Undo|Redo)$/.test(event.inputType)) event.preventDefault();
});
// Shift changes nothing: the line has no selection.
keys.addEventListener('keydown', (event) => {
  collapse();
  if (event.altKey || event.metaKey || event.isComposing) return;
  const action = actionOf(event, kLineKeys);
  if (action === undefined) return;
  event.preventDefault();
  action();
});
// A phone's keyboard may move the caret by itself.
document.addEventListener('selectionchange', () => {
  if (document.activeElement === keys) drawLine();
});
// Keys go to the terminal wherever they are typed, but for PageUp and
// PageDown, which scroll the screen wherever they are, a button's Enter and
// Space, and the screen's arrows, Home, End and Ctrl-C, which scroll and copy
// it. Pressing the mouse on the screen gives it the focus, so that a drag
// selects, to be copied; a click or a tap without a drag gives the keys back,
// and brings up a phone's keyboard.
document.addEventListener('keydown', (event) => {
  if (event.metaKey || event.altKey) return;
  if (!event.ctrlKey && (event.key === 'PageUp' || event.key === 'PageDown')) {
    event.preventDefault();
    scrollPage(event.key === 'PageUp' ? -1 : 1);
    return;
  }
  if (event.target === keys) return;
  const action = actionOf(
    event,
    event.target === screenArea ? kScreenKeys : {},
  );
  if (action !== undefined && !ended) {
    event.preventDefault();
    keys.focus();
    action();
  } else if (
    !event.ctrlKey &&
    event.key.length === 1 &&
    !(event.target instanceof HTMLButtonElement && event.key === ' ')
  ) {
    keys.focus();
  }
});
let pressedAt = null;
screenArea.addEventListener('pointerdown', (event) => {
  pressedAt = [event.clientX, event.clientY];
});
screenArea.addEventListener('click', (event) => {
  const dragged =
    pressedAt !== null &&
    Math.hypot(event.clientX - pressedAt[0], event.clientY - pressedAt[1]) > 3;
  if (!dragged && event.detail <= 1) keys.focus({preventScroll: true});
});
// Fine with something typed sends it and ends nothing, which the status
// says, with what a second Fine does: a tap on a phone shows nothing else.
endButton.addEventListener('click', () => {
  const sending = keys.value !== '';
  endInput();
  if (sending && !ended) {
    say(
      'Fine ha mandato la riga senza andare a capo: un altro Fine, a riga ' +
        "vuota, chiude l'ingresso e conto termina.",
    );
  }
  keys.focus();
});
restartButton.addEventListener('click', () => {
  start();
  say('Sessione nuova: quella di prima resta sopra.');
  keys.focus();
});
// Leaving the page in a run that has been typed to loses it: the browser
// asks first.
window.addEventListener('beforeunload', (event) => {
  if (ended || (!sentAny && keys.value === '')) return;
  event.preventDefault();
  event.returnValue = '';
});
// Copia and Salva give the keys back, as the other buttons do.
for (const [id, action] of [
  ['copy', copySession],
  ['save', saveSession],
]) {
  document.getElementById(id).addEventListener('click', () => {
    action();
    keys.focus();
  });
}
document.getElementById('help-button').addEventListener('click', (event) => {
  const open = document.querySelector('header').classList.toggle('help-open');
  event.currentTarget.setAttribute('aria-expanded', String(open));
  // The help takes room from the screen, which keeps the line in view.
  toLine();
});
window.visualViewport?.addEventListener('resize', fitToView);

document.documentElement.classList.add('running');
start();
// Keys typed while the page loaded count.
typed();
keys.focus();
// Started: guard.js need not say why not.
pageStarted = true;
