// Where the page's program keeps its calls while it waits for input: Binaryen's
// Asyncify unwinds them into this room when a read finds nothing, and rewinds
// them from it once input has come (web/wasi.js). A static array, which
// neither the allocator nor the stack can ever take, whatever the C library;
// the link exports the address of the two pointers that bound it, as Asyncify
// takes them, and Asyncify traps rather than write past the end.

namespace {

// Sixteen times the most that a read's calls took when it was measured: 256
// bytes.
unsigned char room[4096];

}  // namespace

extern "C" {

// Where the next call goes, and the room's end. Data, not a function: the
// link would wrap an exported function of a WASI command in its constructors.
unsigned char* conto_asyncify_data[2] = {room, room + sizeof room};
}
