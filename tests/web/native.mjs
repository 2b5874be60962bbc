// The native program at a "terminal", for the page's tests: the program with
// a pipe as its input, fed one piece at a time as the page's keys send them,
// and a file as its output; each time it waits for a read, what it wrote
// since the last is its answer to the piece, which a terminal shows before
// the next line is typed.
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
  const taken = () => Number(/rchar: (\d+)/.exec(proc('io'))?.[1]);
  // Blocked in a call on descriptor 0, its input, which the program only
  // reads: a write to its output file may block too, mid-answer.
  const reading = () => /^\d+ 0x0 /.test(proc('syscall'));
  let sent = 0;
  let before = 0;
  const waiting = () =>
    status !== null || (reading() && taken() === before + sent);
  let written = '';
  // What it writes till it waits again.
  const answer = async (what) => {
    await waitFor(waiting, `${native} reading ${what}`);
    const all = readFileSync(outputFile, 'latin1');
    const text = all.slice(written.length);
    written = all;
    return text;
  };
  // What the program read of files before its input.
  await waitFor(reading, 'the first read');
  before = taken();
  const answers = [await answer('its first line')];
  for (const text of pieces) {
    child.stdin.write(text);
    sent += Buffer.byteLength(text);
    answers.push(await answer(JSON.stringify(text)));
  }
  child.stdin.end();
  await waitFor(() => status !== null, `${native} to exit`);
  const after = await answer('nothing more');
  rmSync(work, {recursive: true});
  return {answers, after, status};
}
