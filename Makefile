# Thin front door over CMake: `make run` and `make test` configure and build
# on the way, so a fresh clone needs nothing else.
BUILD ?= build
CMAKE_FLAGS ?=
MAKEFLAGS += --no-print-directory

.PHONY: all build run test clean

all: build

$(BUILD)/CMakeCache.txt:
	@cmake -S . -B $(BUILD) $(CMAKE_FLAGS) >&2

# Build chatter goes to standard error: standard output is the program's.
build: $(BUILD)/CMakeCache.txt
	@cmake --build $(BUILD) --parallel >&2

run: build
	@exec ./$(BUILD)/conto

test: build
	@ctest --test-dir $(BUILD) --output-on-failure --parallel 2

clean:
	@rm -rf $(BUILD)
