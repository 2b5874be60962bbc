// Runs a WebAssembly program for WASI under Node's own WASI, with this
// process's standard descriptors and arguments and no environment, and exits
// with the program's status:
//   node release/cross/run_wasi.mjs [--dir DIR]... PROGRAM.wasm [ARG...]
// The program reaches no file but those under each DIR, by the same path.
import {readFile} from 'node:fs/promises';

// Node calls its WASI experimental, on standard error, which is the
// program's: the warning is dropped before the module loads.
process.removeAllListeners('warning');
const {WASI} = await import('node:wasi');

const args = process.argv.slice(2);
const preopens = {};
while (args[0] === '--dir') {
  preopens[args[1]] = args[1];
  args.splice(0, 2);
}
const wasi = new WASI({
  version: 'preview1',
  args,
  preopens,
  returnOnExit: true,
});
const instance = await WebAssembly.instantiate(
  await WebAssembly.compile(await readFile(args[0])),
  {wasi_snapshot_preview1: wasi.wasiImport},
);
process.exitCode = wasi.start(instance);
