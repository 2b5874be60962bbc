// The program's side of the page: one run of the page's program a session,
// which waits in its read while nothing has been sent and goes on from there
// once something has (wasi.js), so that a line costs the program only its
// answer. It knows nothing of the screen or the keys: terminal.js sends what
// is typed, and hears what the program wrote and how it ended. A classic
// script, one of the page's (build.sh).

// What the program's bytes in the page are, where they are not what
// build.sh put there: a page damaged on its way.
class Damaged extends Error {}

// The program's bytes in the page, checked by the SHA-256 that the page
// names for them, where the browser can compute one (not in a page served
// over plain HTTP from elsewhere than this machine).
async function programBytes() {
  const element = document.getElementById('program');
  let bytes;
  try {
    bytes = Uint8Array.from(atob(element.textContent), (character) =>
      character.charCodeAt(0),
    );
  } catch {
    throw new Damaged();
  }
  if (globalThis.crypto?.subtle !== undefined) {
    const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', bytes));
    if (btoa(String.fromCharCode(...digest)) !== element.dataset.sha256) {
      throw new Damaged();
    }
  }
  return bytes;
}

// The program, compiled once for every session from its bytes in the page;
// null where the browser has no WebAssembly.
const program =
  typeof WebAssembly !== 'object'
    ? null
    : programBytes().then((bytes) => WebAssembly.compile(bytes));

// A new run of the program. send(...pieces) gives it what was typed, a line
// or what Ctrl-D sends each, and runs it on; each of its reads takes one piece
// at most, as a terminal's read takes one line. What is sent before it has
// started waits for it. stop() forsakes it. It calls answered(text) after
// each run, with what the program wrote meanwhile, maybe nothing; and
// ended(what, again) once, where the program has exited or cannot go on,
// with what to say of it, and whether another session may start (where it
// may not, what to say is a sentence).
function startProgram(answered, ended) {
  const encoder = new TextEncoder();
  const decoder = new TextDecoder();
  let running = null;
  let over = false;
  let sent = [];
  let next = 0; // the piece to read next, and where in it
  let offset = 0;
  let written = '';

  // The program's standard input: null once all that was sent is read.
  const read = (size) => {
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
  };
  const write = (descriptor, bytes) => {
    written += decoder.decode(bytes, {stream: true});
  };
  const end = (what, again) => {
    over = true;
    ended(what, again);
  };

  // Runs the program till it waits for more than was sent, or ends.
  const resume = () => {
    if (running === null || over) return;
    let exit = null;
    try {
      exit = running();
    } catch (error) {
      answered(written);
      end("conto si e' fermato per un errore", true);
      throw error;
    }
    answered(written);
    written = '';
    if (exit !== null) end(`conto ha terminato (stato ${exit})`, true);
  };

  if (program === null) {
    end('conto non parte: questo browser non esegue WebAssembly.', false);
  } else {
    program
      .then((module) => wasiProgram(module, read, write))
      .then(
        (run) => {
          if (over) return;
          running = run;
          resume();
        },
        (error) => {
          if (error instanceof Damaged) {
            end(kDamagedPage, false);
            return;
          }
          end(
            'conto non parte: questo browser non ha potuto compilarne il ' +
              'programma.',
            false,
          );
          throw error;
        },
      );
  }
  return {
    send(...pieces) {
      if (over) return;
      sent.push(...pieces.map((text) => encoder.encode(text)));
      resume();
    },
    stop() {
      over = true;
    },
  };
}
