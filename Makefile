# Front door over CMake: every target configures and builds what it needs,
# so a fresh clone needs nothing else. Configure and build progress is
# dropped (errors still reach standard error): standard output is the
# program's and the tests'.
BUILD ?= build
CMAKE_FLAGS ?=
FUZZ_SECONDS ?= 60
# Compilers at once: a bare --parallel would start one per source.
JOBS ?= $(shell nproc)
MAKEFLAGS += --no-print-directory

SANITIZERS := -fsanitize=address,undefined -fno-sanitize-recover=all \
	-fno-omit-frame-pointer
SOURCES := $(wildcard src/*.cc src/*.h tests/*.cc tests/*.h fuzz/*.cc bench/*.cc \
	verify/*.cc verify/*.h)

# The builds `make check` makes with -Werror, running every test in each: g++
# and clang++ with libstdc++, and clang++ with libc++, for which GoogleTest is
# built from Debian's sources, as libgtest-dev's library is built for
# libstdc++.
CHECK_BUILDS := build-g++ build-clang++ build-libc++
FLAGS_build-g++ := -DCMAKE_CXX_COMPILER=g++
FLAGS_build-clang++ := -DCMAKE_CXX_COMPILER=clang++
LIBCXX := -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_CXX_FLAGS=-stdlib=libc++
FLAGS_build-libc++ := $(LIBCXX) -DCONTO_GTEST_SOURCE=/usr/src/googletest

# The targets `make cross` builds, each with its toolchain file in
# cmake/toolchains/, and whose in-process tests it runs under qemu-user or
# wine64, with GoogleTest built for the target from Debian's sources.
CROSS_TARGETS := i686-linux-gnu aarch64-linux-gnu arm-linux-gnueabihf \
	arm-linux-gnueabi powerpc64le-linux-gnu s390x-linux-gnu \
	mips64el-linux-gnuabi64 mipsel-linux-gnu riscv64-linux-gnu \
	x86_64-w64-mingw32
CROSS_BUILDS := $(addprefix build-cross/,$(CROSS_TARGETS))

.PHONY: all build run test sanitize fuzz check lint $(CHECK_BUILDS) bench \
	verify cross $(CROSS_BUILDS) package package-check release release-check \
	clean

all: build

# configure DIR, FLAGS: when DIR has no cache yet, or whenever flags are
# given (FLAGS, then CMAKE_FLAGS), so that they reach a folder configured
# before; CMake keeps them in the folder's cache until they are given again
# with other values. The build itself configures again whenever a
# CMakeLists.txt changes.
configure = $(if $(strip $(2) $(CMAKE_FLAGS)),,test -f "$(1)/CMakeCache.txt" ||) \
	cmake -S . -B "$(1)" $(2) $(CMAKE_FLAGS) >/dev/null

# compile DIR[, TARGETS]: builds TARGETS in DIR, everything by default.
compile = cmake --build "$(1)" --parallel $(JOBS) $(if $(2),--target $(2)) \
	>/dev/null

# build_and_test DIR, FLAGS[, TARGETS]: configures DIR with the tests
# required, builds TARGETS (everything by default) and runs every test; prints
# ctest's summary when they all pass, all its output when one fails, and fails
# then.
build_and_test = $(call configure,$(1),-DCONTO_REQUIRE_TESTS=ON $(2)) && \
	$(call compile,$(1),$(3)) && \
	{ ctest --test-dir "$(1)" --output-on-failure --no-tests=error --parallel 2 \
		>"$(1)/ctest.log" 2>&1 && tail -n 3 "$(1)/ctest.log" || \
		{ cat "$(1)/ctest.log"; exit 1; }; }

build:
	@$(call configure,$(BUILD))
	@$(call compile,$(BUILD))

# The program alone, then started.
run:
	@$(call configure,$(BUILD))
	@$(call compile,$(BUILD),conto)
	@exec "$(BUILD)/conto"

# What the tests need: their programs, one of which depends on conto itself.
test:
	@$(call build_and_test,$(BUILD),,conto_tables conto_program_tests)

# The program and every test built with AddressSanitizer and UBSan; any
# report fails the run.
sanitize:
	@$(call build_and_test,build-sanitize,-DCMAKE_BUILD_TYPE=Debug \
		-DCMAKE_CXX_FLAGS="$(SANITIZERS)")

# libFuzzer over the menu loop for FUZZ_SECONDS, sanitizers on. New inputs
# go to build-fuzz/corpus; fuzz/corpus holds the committed seeds.
fuzz:
	@$(call configure,build-fuzz,-DCMAKE_CXX_COMPILER=clang++ \
		-DCONTO_FUZZ=ON -DBUILD_TESTING=OFF)
	@$(call compile,build-fuzz,conto_fuzz)
	@mkdir -p build-fuzz/corpus
	@./build-fuzz/conto_fuzz -max_total_time=$(FUZZ_SECONDS) \
		-print_final_stats=1 -artifact_prefix=build-fuzz/ \
		-dict=fuzz/conto.dict build-fuzz/corpus fuzz/corpus

# The quick checks first, then each of CHECK_BUILDS.
check: lint $(CHECK_BUILDS)
	@echo "check: clean on g++ and clang++ with libstdc++ and libc++," \
		"cppcheck and clang-format"

# cppcheck clean, and formatted as .clang-format says.
lint:
	@cppcheck --enable=warning,performance,portability --std=c++17 \
		--error-exitcode=1 --quiet src/
	@clang-format --dry-run --Werror $(SOURCES)

$(CHECK_BUILDS):
	@echo "$@:"
	@$(call build_and_test,$@,-DCONTO_WERROR=ON $(FLAGS_$@))

# Checks by exhaustion, one folder a build: balance sums on x86-64 with SSE
# and with the x87 unit, reads with libstdc++ and libc++, and both on i386.
# This kernel runs no i386 code, so that build runs under qemu-i386, many
# times slower: there it checks one case in VERIFY_I386_STRIDE.
VERIFY_I386_STRIDE ?= 16
verify_build = $(call configure,$(1),-DCONTO_VERIFY=ON -DBUILD_TESTING=OFF \
	$(2)) && $(call compile,$(1),conto_verify)

verify:
	@$(call verify_build,build-verify,$(FLAGS_build-g++))
	@build-verify/conto_verify x86-64 sums
	@build-verify/conto_verify x86-64 reads
	@$(call verify_build,build-verify-x87,$(FLAGS_build-g++) \
		-DCMAKE_CXX_FLAGS=-mfpmath=387)
	@build-verify-x87/conto_verify x87 sums
	@$(call verify_build,build-verify-libc++,$(LIBCXX))
	@build-verify-libc++/conto_verify libc++ reads
	@$(call verify_build,build-verify-i386,\
		-DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/i686-linux-gnu.cmake)
	@qemu-i386 build-verify-i386/conto_verify i386 sums $(VERIFY_I386_STRIDE)
	@qemu-i386 build-verify-i386/conto_verify i386 reads $(VERIFY_I386_STRIDE)

# Every cross build in turn, each printing the seconds it took, under one
# wineserver kept up from the first to the last (starting wine without one
# costs seconds a run) in a wine prefix made first, as making it takes longer
# than a test may (what wine says while making it goes to wineboot.log).
cross:
	@export WINEPREFIX="$(CURDIR)/build-cross/wine" WINEDEBUG=-all \
		PATH="/usr/lib/wine:$$PATH" && \
	mkdir -p "$$WINEPREFIX" && wineserver -p && status=0 && \
	{ wine64 wineboot --init >build-cross/wineboot.log 2>&1 || \
		{ cat build-cross/wineboot.log; false; }; } && \
	$(MAKE) -k $(CROSS_BUILDS) || status=$$?; \
	wineserver -k; exit $$status

$(CROSS_BUILDS):
	@echo "$(notdir $@):"
	@start=$$(date +%s) && \
	$(call build_and_test,$@,-DCONTO_WERROR=ON \
		-DCMAKE_TOOLCHAIN_FILE="$(CURDIR)/cmake/toolchains/$(notdir $@).cmake" \
		-DCONTO_GTEST_SOURCE=/usr/src/googletest) && \
	echo "$(notdir $@): $$(($$(date +%s) - start)) s"

bench:
	@$(call configure,$(BUILD))
	@$(call compile,$(BUILD),conto conto_bench)
	@"$(BUILD)/conto_bench" "$(BUILD)/conto"

# The Debian package, built by debhelper from debian/ into $(BUILD)/ with the
# time of the last commit (outside a git checkout, the changelog's) as its
# time stamps, so that one commit always gives the same bytes. The tests run
# in that build (DEB_BUILD_OPTIONS=nocheck skips them); its output goes to
# $(BUILD)/package.log, shown whole when the build fails. The .changes and
# .buildinfo files go there too, and the package's own build tree is removed
# afterwards. PACKAGE_FLAGS goes to dpkg-buildpackage: `--host-arch=arm64
# --build-profiles=nocheck` cross-builds for arm64.
PACKAGE_FLAGS ?=
package:
	@mkdir -p "$(BUILD)"
	@SOURCE_DATE_EPOCH=$$(git log -1 --format=%ct 2>/dev/null || \
		dpkg-parsechangelog -STimestamp) && \
	CONTO_DEB_DIR=$$(cd "$(BUILD)" && pwd) && \
	export SOURCE_DATE_EPOCH CONTO_DEB_DIR && \
	dpkg-buildpackage --build=binary --no-sign --post-clean $(PACKAGE_FLAGS) \
		--buildinfo-option="-u$(BUILD)" \
		--buildinfo-file="$(BUILD)/conto.buildinfo" \
		--changes-option="-u$(BUILD)" --changes-file="$(BUILD)/conto.changes" \
		>"$(BUILD)/package.log" 2>&1 || \
		{ cat "$(BUILD)/package.log" >&2; exit 1; }
	@grep -h 'tests passed' "$(BUILD)/package.log" || true
	@ls "$(BUILD)"/conto_*.deb

# The package of the last commit, made in two fresh clones under build-package/:
# the same bytes from both, nothing for lintian to say, and it runs.
package-check:
	@bash tests/package_test.sh build-package

# What a release publishes, in dist/: a .deb, a static archive for each Linux
# architecture, a Windows .zip and SHA256SUMS. Debian 12's archive has no
# riscv64 libraries to read a .deb's dependencies from: no riscv64 .deb.
RELEASE_NO_DEB := riscv64
release:
	@bash tools/release.sh dist "$(RELEASE_NO_DEB)" $(CROSS_TARGETS)

# Each artefact of dist/ run as its user would run it, and made again from
# the last commit in another folder: the same bytes.
release-check:
	@bash tests/release_test.sh dist "$(RELEASE_NO_DEB)" $(CROSS_TARGETS)

clean:
	@rm -rf "$(BUILD)" build-sanitize build-fuzz build-package $(CHECK_BUILDS) \
		build-verify build-verify-x87 build-verify-libc++ build-verify-i386 \
		build-cross build-release build-release-check dist
