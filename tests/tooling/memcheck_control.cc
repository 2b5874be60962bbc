// A fault that valgrind's memcheck reports, as the argument names it: "leak"
// loses a block, "uninitialised" branches on a byte never written. make
// memcheck expects each to fail (tests/tooling/CMakeLists.txt), so that a
// memory check that does not run, does not fail a test on a report, or does
// not look for leaks fails make memcheck. Without valgrind each ends with
// status 0.
#include <cstdio>
#include <string>

int main(int argc, char** argv) {
  const std::string fault = argc == 2 ? argv[1] : "";
  // Volatile, so that the compiler neither drops the block nor knows what it
  // holds.
  char* volatile block = new char[16];
  if (fault == "leak") {
    block = nullptr;
  } else if (fault == "uninitialised" && block[0] == 'x') {
    std::puts("x");
  }
  delete[] block;
  return 0;
}
