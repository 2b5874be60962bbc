// The native program at a "terminal", for the page's tests: the program with
// a pipe as its input, fed one piece at a time as the page's keys send them,
// and a file as its output; each time it waits for its next line (state()
// tells it for certain), what it wrote since the last is its answer to the
// piece, which a terminal shows before the next line is typed.
import {spawn} from 'node:child_process';
import {mkdtempSync, openSync, readFileSync, rmSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {waitFor} from './chromium.mjs';

// What the program writes before its first read, then after each piece
// sent: answers, one more than the pieces; what it writes once its input
// has ended, after; and its exit status.
export async function nativeAnswers(native, pieces) {
  const work = mkdtempSync(join(tmpdir(), 'conto-native-'));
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
  // What it has read, of any file, the call it is in, if any, and whether it
  // sleeps: read in that order, so that a call seen is one that came after
  // what was read. Linux counts what a read took before the read returns,
  // and shows the call of a program that is not running, which may be one
  // that was stopped on its way out of a read that took something: one seen
  // asleep after all that was sent was taken waits for more, its next line.
  let sent = 0;
  let before = 0;
  const state = () => {
    const read = Number(/rchar: (\d+)/.exec(proc('io'))?.[1]);
    const call = proc('syscall').trim();
    const asleep = /\) S /.test(proc('stat'));
    return {status, taken: read - before, sent, call, asleep};
  };
  // In a call on descriptor 0, its input, which the program only reads: a
  // write to its output file may sleep too, mid-answer.
  const reading = ({call, asleep}) => asleep && /^\d+ 0x0 /.test(call);
  const waiting = (seen) =>
    seen.status !== null || (seen.taken === seen.sent && reading(seen));
  let written = '';
  // What it writes till it waits again.
  const answer = async (what) => {
    await waitFor(state, `${native} to wait for a line after ${what}`, waiting);
    const all = readFileSync(outputFile, 'latin1');
    const text = all.slice(written.length);
    written = all;
    return text;
  };
  // What the program read of files before its input: read once it sleeps in
  // its first read, where, nothing sent, it stays; what state() read before
  // seeing it there may be older.
  await waitFor(state, `${native} to read its input`, reading);
  before = state().taken;
  const answers = [await answer('its start')];
  for (const text of pieces) {
    child.stdin.write(text);
    sent += Buffer.byteLength(text);
    answers.push(await answer(JSON.stringify(text.slice(0, 200))));
  }
  child.stdin.end();
  await waitFor(state, `${native} to exit`, (seen) => seen.status !== null);
  const after = await answer('the end of its input');
  rmSync(work, {recursive: true});
  return {answers, after, status};
}
