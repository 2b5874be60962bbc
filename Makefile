# Front door over CMake: every target configures and builds what it needs,
# so a fresh clone needs nothing else. Configure and build progress is
# dropped (errors still reach standard error): standard output is the
# program's and the tests'.
BUILD ?= build
CMAKE_FLAGS ?=
FUZZ_SECONDS ?= 60
MAKEFLAGS += --no-print-directory

SANITIZERS := -fsanitize=address,undefined -fno-sanitize-recover=all \
	-fno-omit-frame-pointer
SOURCES := $(wildcard src/*.cc src/*.h tests/*.cc tests/*.h fuzz/*.cc bench/*.cc)

.PHONY: all build run test sanitize fuzz check bench package clean

all: build

# configure DIR, FLAGS: once, when DIR has no cache yet; the build itself
# configures again whenever a CMakeLists.txt changes.
configure = test -f $(1)/CMakeCache.txt || cmake -S . -B $(1) $(2) >/dev/null

build:
	@$(call configure,$(BUILD),$(CMAKE_FLAGS))
	@cmake --build $(BUILD) --parallel >/dev/null

run: build
	@exec ./$(BUILD)/conto

test: build
	@ctest --test-dir $(BUILD) --output-on-failure --parallel 2

# The program and every test built with AddressSanitizer and UBSan; any
# report fails the run.
sanitize:
	@$(call configure,build-sanitize,-DCMAKE_BUILD_TYPE=Debug \
		-DCMAKE_CXX_FLAGS="$(SANITIZERS)")
	@cmake --build build-sanitize --parallel >/dev/null
	@ctest --test-dir build-sanitize --output-on-failure --parallel 2

# libFuzzer over the menu loop for FUZZ_SECONDS, sanitizers on. New inputs
# go to build-fuzz/corpus; fuzz/corpus holds the committed seeds.
fuzz:
	@$(call configure,build-fuzz,-DCMAKE_CXX_COMPILER=clang++ \
		-DCONTO_FUZZ=ON -DBUILD_TESTING=OFF)
	@cmake --build build-fuzz --target conto_fuzz --parallel >/dev/null
	@mkdir -p build-fuzz/corpus
	@./build-fuzz/conto_fuzz -max_total_time=$(FUZZ_SECONDS) \
		-print_final_stats=1 -artifact_prefix=build-fuzz/ \
		-dict=fuzz/conto.dict build-fuzz/corpus fuzz/corpus

# Warning-free on both compilers with -Werror (tests run on each), cppcheck
# clean, and formatted as .clang-format says.
check:
	@for compiler in g++ clang++; do \
		$(call configure,build-$$compiler,-DCMAKE_CXX_COMPILER=$$compiler \
			-DCONTO_WERROR=ON) && \
		cmake --build build-$$compiler --parallel >/dev/null && \
		ctest --test-dir build-$$compiler --parallel 2 | tail -n 3 || exit 1; \
	done
	@cppcheck --enable=warning,performance,portability --std=c++17 \
		--error-exitcode=1 --quiet src/
	@clang-format --dry-run --Werror $(SOURCES)
	@echo "check: clean on g++ and clang++, cppcheck and clang-format"

bench: build
	@./$(BUILD)/conto_bench ./$(BUILD)/conto

# The Debian package, built by debhelper from debian/ into $(BUILD)/ with the
# time of the last commit as its time stamps, so that one commit always gives
# the same bytes. The .changes and .buildinfo files go there too, and the
# package's own build tree is removed afterwards.
package:
	@mkdir -p $(BUILD)
	@SOURCE_DATE_EPOCH=$$(git log -1 --format=%ct) && \
	export SOURCE_DATE_EPOCH CONTO_DEB_DIR=$(BUILD) && \
	dpkg-buildpackage --build=binary --no-sign --post-clean \
		--buildinfo-option=-u$(BUILD) --buildinfo-file=$(BUILD)/conto.buildinfo \
		--changes-option=-u$(BUILD) --changes-file=$(BUILD)/conto.changes \
		>/dev/null
	@ls $(BUILD)/conto_*.deb

# The package of the last commit, made in two fresh clones under build-package/:
# the same bytes from both, nothing for lintian to say, and it runs.
.PHONY: package-check
package-check:
	@bash tests/package_test.sh build-package

clean:
	@rm -rf $(BUILD) build-sanitize build-fuzz build-g++ build-clang++
	@rm -rf build-package
