// WASI (preview1) for a program that only reads its standard input and
// writes its standard output and error: no files, no environment, no clock.
// A terminal stands behind the three descriptors. The program is the page's
// (conto_page.wasm, which Binaryen's Asyncify made able to wait): where it
// reads and nothing has come, its calls unwind into the room that its link
// exports, and the run returns; the next run rewinds them into the same read.
// A classic script, one of the page's (build.sh).

// A fresh instance of the compiled program, as a function that runs it, till
// it waits for input that has not come, or ends: the function returns null
// while the program waits, to be called again once input has come, and its
// exit status once it has ended. read(size) returns at most size bytes of
// standard input, none at its end, or null while none has come;
// write(descriptor, bytes) takes what the program writes on 1 or 2, in a view
// of its memory that the next call may change.
async function wasiProgram(module, read, write) {
  // WASI's error numbers.
  const kSuccess = 0;
  const kBadDescriptor = 8;
  const kNotSeekable = 70;
  // A character device that can be read and written, not sought: isatty()'s
  // terminal.
  const kCharacterDevice = 2;
  const kRightsReadWrite = (1n << 1n) | (1n << 6n);
  // Asyncify's states.
  const kUnwinding = 1;
  const kRewinding = 2;

  class Exit {
    constructor(status) {
      this.status = status;
    }
  }

  let exports = null;
  const view = () => new DataView(exports.memory.buffer);
  // The first iovec (a 32-bit address and length) with room in it.
  const firstIovec = (iovecs, count) => {
    for (let i = 0; i < count; i++) {
      const address = view().getUint32(iovecs + 8 * i, true);
      const length = view().getUint32(iovecs + 8 * i + 4, true);
      if (length > 0) {
        return new Uint8Array(exports.memory.buffer, address, length);
      }
    }
    return new Uint8Array(0);
  };
  const standard = (descriptor) => descriptor >= 0 && descriptor <= 2;
  const imports = {
    environ_sizes_get(count, size) {
      view().setUint32(count, 0, true);
      view().setUint32(size, 0, true);
      return kSuccess;
    },
    environ_get: () => kSuccess,
    fd_close: (descriptor) =>
      standard(descriptor) ? kSuccess : kBadDescriptor,
    fd_fdstat_get(descriptor, stat) {
      if (!standard(descriptor)) return kBadDescriptor;
      view().setUint8(stat, kCharacterDevice);
      view().setUint16(stat + 2, 0, true);
      view().setBigUint64(stat + 8, kRightsReadWrite, true);
      view().setBigUint64(stat + 16, 0n, true);
      return kSuccess;
    },
    fd_seek: (descriptor) =>
      standard(descriptor) ? kNotSeekable : kBadDescriptor,
    // One buffer at most, as read() asks for one. Called again, with the
    // same arguments, when a run rewinds into it.
    fd_read(descriptor, iovecs, count, taken) {
      if (exports.asyncify_get_state() === kRewinding) {
        exports.asyncify_stop_rewind();
      }
      if (descriptor !== 0) return kBadDescriptor;
      const buffer = firstIovec(iovecs, count);
      const bytes = read(buffer.length);
      if (bytes === null) {
        // What it returns now goes nowhere: the calls unwind.
        exports.asyncify_start_unwind(calls);
        return kSuccess;
      }
      buffer.set(bytes);
      view().setUint32(taken, bytes.length, true);
      return kSuccess;
    },
    fd_write(descriptor, iovecs, count, put) {
      if (descriptor !== 1 && descriptor !== 2) return kBadDescriptor;
      let total = 0;
      for (let i = 0; i < count; i++) {
        const address = view().getUint32(iovecs + 8 * i, true);
        const length = view().getUint32(iovecs + 8 * i + 4, true);
        write(
          descriptor,
          new Uint8Array(exports.memory.buffer, address, length),
        );
        total += length;
      }
      view().setUint32(put, total, true);
      return kSuccess;
    },
    proc_exit(status) {
      throw new Exit(status);
    },
  };
  const instance = await WebAssembly.instantiate(module, {
    wasi_snapshot_preview1: imports,
  });
  exports = instance.exports;
  // Where the unwound calls go (web/asyncify_data.cc).
  const calls = exports.conto_asyncify_data.value;
  let waiting = false;
  return () => {
    if (waiting) exports.asyncify_start_rewind(calls);
    try {
      exports._start();
    } catch (error) {
      if (error instanceof Exit) return error.status;
      throw error;
    }
    waiting = exports.asyncify_get_state() === kUnwinding;
    if (!waiting) return 0;
    exports.asyncify_stop_unwind();
    return null;
  };
}
