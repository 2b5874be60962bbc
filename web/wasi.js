// WASI (preview1) for a program that only reads its standard input and
// writes its standard output and error: no files, no environment, no clock.
// A terminal stands behind the three descriptors. What the program reads and
// writes goes through the functions that run() is given; a read may stop the
// run by throwing, which unwinds the program as its exit does.

// WASI's error numbers.
const kSuccess = 0;
const kBadDescriptor = 8;
const kNotSeekable = 70;
// A character device that can be read and written, not sought: isatty()'s
// terminal.
const kCharacterDevice = 2;
const kRightsReadWrite = (1n << 1n) | (1n << 6n);

class Exit {
  constructor(status) {
    this.status = status;
  }
}

// Runs the compiled program once, in a fresh instance, and returns its exit
// status. read(size) returns at most size bytes of standard input, none at
// its end, or throws; write(descriptor, bytes) takes what the program writes
// on 1 or 2, in a view of its memory that the next call may change.
export async function run(program, read, write) {
  let memory = null;
  const view = () => new DataView(memory.buffer);
  // The first iovec (a 32-bit address and length) with room in it.
  const firstIovec = (iovecs, count) => {
    for (let i = 0; i < count; i++) {
      const address = view().getUint32(iovecs + 8 * i, true);
      const length = view().getUint32(iovecs + 8 * i + 4, true);
      if (length > 0) return new Uint8Array(memory.buffer, address, length);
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
    // One buffer at most, as read() asks for one.
    fd_read(descriptor, iovecs, count, taken) {
      if (descriptor !== 0) return kBadDescriptor;
      const buffer = firstIovec(iovecs, count);
      const bytes = read(buffer.length);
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
        write(descriptor, new Uint8Array(memory.buffer, address, length));
        total += length;
      }
      view().setUint32(put, total, true);
      return kSuccess;
    },
    proc_exit(status) {
      throw new Exit(status);
    },
  };
  const instance = await WebAssembly.instantiate(
      program, {wasi_snapshot_preview1: imports});
  memory = instance.exports.memory;
  try {
    instance.exports._start();
  } catch (error) {
    if (error instanceof Exit) return error.status;
    throw error;
  }
  return 0;
}
