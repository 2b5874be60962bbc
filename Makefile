# Short names over the presets of CMakePresets.json, which hold every build's
# settings: each target configures through its preset, builds what it needs
# and runs what it checks, so a fresh clone needs nothing else. Configure and
# build progress is dropped (errors still reach standard error): standard
# output is the program's and the tests'.
BUILD ?= build
CMAKE_FLAGS ?=
FUZZ_SECONDS ?= 60
# Compilers at once: a bare --parallel would start one per source.
JOBS ?= $(shell nproc)
# On a cross target the checks by exhaustion take one case in this many.
VERIFY_CROSS_STRIDE ?= 16
MAKEFLAGS += --no-print-directory
# tools/targets.sh, which tells the targets, is bash's.
SHELL := bash

# The legs of make check besides make test's.
CHECK_PRESETS := clang++ libc++
# The cross targets: one toolchain file each (tools/targets.sh tells), and
# those whose file asks make verify to check them too.
CROSS_TARGETS := $(basename $(notdir $(wildcard cmake/toolchains/*.cmake)))
CROSS_BUILDS := $(addprefix build-cross/,$(CROSS_TARGETS))
VERIFY_TARGETS := $(shell . tools/targets.sh && for target in $$(targets); do \
	[ "$$(target_fact $$target CONTO_VERIFY_TOO)" != ON ] || \
	echo $$target; done)

.PHONY: all build run test sanitize memcheck fuzz check lint $(CHECK_PRESETS) \
	bench verify cross $(CROSS_BUILDS) wasm web web-test package \
	package-check release release-check clean

all: build

# configure PRESET[, DIR[, FLAGS]]: the preset's folder, or DIR; FLAGS, then
# CMAKE_FLAGS, on top of the preset's. CMake keeps every -D in the folder's
# cache until it is given again with another value. The cross presets take
# their target from CONTO_CROSS_TARGET.
configure = cmake --preset "$(1)" $(if $(2),-B "$(2)") $(3) $(CMAKE_FLAGS) \
	>/dev/null

# compile DIR[, TARGETS]: builds TARGETS in DIR, everything by default.
compile = cmake --build "$(1)" --parallel $(JOBS) $(if $(2),--target $(2)) \
	>/dev/null

# run_tests DIR[, ARGS]: every test of DIR, or those that the ctest ARGS
# pick (a test preset would take its own configure preset's folder instead);
# prints CTest's summary when they all pass, all its output when one fails
# (but the memory check's word, once a test, that it found no log of its
# own), and fails then, as when none is found.
run_tests = { ctest --test-dir "$(1)" $(2) --output-on-failure \
	--no-tests=error --parallel $(JOBS) >"$(1)/ctest.log" 2>&1 && \
	grep -E 'tests passed|^Total Test time' "$(1)/ctest.log" || \
	{ grep -v '^Cannot find memory tester output file' "$(1)/ctest.log"; \
	exit 1; }; }

build:
	@$(call configure,default,$(BUILD))
	@$(call compile,$(BUILD))

# The program alone, then started; it needs no GoogleTest.
run:
	@$(call configure,default,$(BUILD),-DCONTO_REQUIRE_TESTS=OFF)
	@$(call compile,$(BUILD),conto)
	@exec "$(BUILD)/conto"

# Everything, the benchmark and the fuzz target's replay of its seeds
# included, as each drives the menu; every test required, warnings as errors.
# The plain builds above and below keep what the folder's cache holds: a new
# folder's warnings stay warnings.
test:
	@$(call configure,test,$(BUILD))
	@$(call compile,$(BUILD))
	@$(call run_tests,$(BUILD))

# The program and every test with AddressSanitizer and UBSan; any report
# fails the run.
sanitize:
	@$(call configure,sanitize)
	@$(call compile,build-sanitize)
	@$(call run_tests,build-sanitize)

# Every test program under valgrind's memcheck, through CTest's memory check,
# and the program that the tests start too, as valgrind follows it; not the
# script tests, whose shells and tools it would follow. Any report fails the
# test it comes from, and shows in its output: valgrind writes on the
# standard error of the process it watches, so that a program started with
# its output closed finds it closed. Two tests are faults that it must report
# (tests/memcheck_control.cc), and fail where it does not.
memcheck:
	@$(call configure,memcheck)
	@$(call compile,build-memcheck)
	@$(call run_tests,build-memcheck,-T memcheck -LE script)

# libFuzzer over the menu loop for FUZZ_SECONDS, with the dictionary that its
# build makes. New inputs go to build-fuzz/corpus; fuzz/corpus holds the
# committed seeds.
fuzz:
	@$(call configure,fuzz)
	@$(call compile,build-fuzz,conto_fuzz)
	@mkdir -p build-fuzz/corpus
	@./build-fuzz/conto_fuzz -max_total_time=$(FUZZ_SECONDS) \
		-print_final_stats=1 -artifact_prefix=build-fuzz/ \
		-dict=build-fuzz/conto.dict build-fuzz/corpus fuzz/corpus

# The quick checks first, then make test, then each of CHECK_PRESETS, then
# the release's checkers on faults of their own.
check: lint test $(CHECK_PRESETS)
	@bash release/checkers_test.sh
	@echo "check: clean on g++ and clang++ with libstdc++ and libc++, by" \
		"cppcheck, clang-format and shellcheck; the release's checkers see" \
		"their faults"

# cppcheck clean, formatted as .clang-format says, and every shell script
# (by its extension or its first line) clean by shellcheck, which follows
# what a script sources.
lint:
	@cppcheck --enable=warning,performance,portability --std=c++17 \
		--error-exitcode=1 --quiet src/
	@clang-format --dry-run --Werror $(wildcard src/*.cc src/*.h tests/*.cc \
		tests/*.h fuzz/*.cc bench/*.cc verify/*.cc verify/*.h web/*.cc)
	@find . \( -name '.*' -o -name 'build*' -o -name dist -o \
		-name node_modules \) ! -name . ! -name .ci -prune -o -type f -print | \
		sort | xargs awk 'FNR == 1 { if (FILENAME ~ /\.sh$$/ || \
		/^#!.*[\/ ](ba)?sh( |$$)/) print FILENAME; nextfile }' | \
		xargs shellcheck --external-sources --source-path=SCRIPTDIR

$(CHECK_PRESETS):
	@echo "$@:"
	@$(call configure,$@)
	@$(call compile,build-$@)
	@$(call run_tests,build-$@)

# Checks by exhaustion, one folder a build: balance sums on x86-64 with SSE
# and with the x87 unit, reads with libstdc++ and libc++, and both on each of
# VERIFY_TARGETS: under its emulator, unless this machine runs its programs
# itself (as x86-64 runs i386's), which is many times faster and tries the
# real processor (a program that starts answers no arguments with its usage,
# status 2). The builds first; then the checks, JOBS at once, each printing
# its line as it ends, unless the same bytes passed it before
# (verify/once.sh; VERIFY_AGAIN=1 runs them all).
verify:
	@for preset in verify verify-x87 verify-libc++; do \
		$(call configure,$$preset) && \
		$(call compile,build-$$preset,conto_verify) || exit; \
	done
	@for target in $(VERIFY_TARGETS); do \
		CONTO_CROSS_TARGET=$$target $(call configure,verify-cross) && \
		$(call compile,build-verify-cross/$$target,conto_verify) || exit; \
	done
	@{ echo build-verify/conto_verify x86-64 sums; \
		echo build-verify/conto_verify x86-64 reads; \
		echo build-verify-x87/conto_verify x87 sums; \
		echo build-verify-libc++/conto_verify libc++ reads; \
		for target in $(VERIFY_TARGETS); do \
			program=build-verify-cross/$$target/conto_verify; \
			runner=$$(. tools/targets.sh && target_fact $$target CONTO_QEMU) || \
				exit; \
			$$program >/dev/null 2>&1; [ $$? != 2 ] || runner=; \
			for check in sums reads; do \
				echo $${runner:+--runner=$$runner} $$program $$target $$check \
					$(VERIFY_CROSS_STRIDE); \
			done; \
		done; } | xargs -P $(JOBS) -L 1 bash verify/once.sh

# Every cross build in turn, each printing the seconds it took; all of them
# even when one fails.
cross:
	@$(MAKE) -k $(CROSS_BUILDS)

$(CROSS_BUILDS): build-cross/%:
	@echo "$*:"
	@start=$$(date +%s) && \
	CONTO_CROSS_TARGET=$* $(call configure,cross) && \
	$(call compile,$@) && \
	$(call run_tests,$@) && \
	echo "$*: $$(($$(date +%s) - start)) s"

# The program for any WASI runtime, build-wasm/conto.wasm, by Debian's
# wasm32 toolchain (cmake/wasm32-wasi.cmake), stripped, warnings as errors,
# and the page's copy of it, conto_page.wasm, made by Binaryen's wasm-opt;
# then, under Node's WASI, the tables, the fuzz seeds' replay, and the
# session checker's and the documents' sessions through the program.
wasm:
	@$(call configure,wasm)
	@$(call compile,build-wasm)
	@$(call run_tests,build-wasm)

# The page in WEB: web/'s page with its program of build-wasm, one file that
# runs from disk or from any static file server, and its licence and notices
# (web/build.sh); the same bytes from the same commit.
WEB ?= build-web
web:
	@$(call configure,wasm)
	@$(call compile,build-wasm,conto_page)
	@bash web/build.sh build-wasm "$(WEB)"

# The page of make web in Debian's chromium, firefox-esr and WebKitGTK, from
# a server and from disk, typed key by key, against the program of make build
# at a terminal (web/page_test.mjs), driven by playwright-core and ws, which
# npm installs into web/node_modules as web/package-lock.json pins them.
web-test: web web/node_modules/.package-lock.json
	@$(call configure,default,$(BUILD))
	@$(call compile,$(BUILD),conto)
	@node web/page_test.mjs "$(WEB)" "$(BUILD)/conto" README.md

web/node_modules/.package-lock.json: web/package-lock.json
	@npm ci --prefix web --no-audit --no-fund --silent

bench:
	@$(call configure,default,$(BUILD))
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
	@bash release/package_check.sh build-package

# What a release publishes, in dist/: a .deb and a static archive for each
# Linux architecture, an .rpm for those that rpm-based distributions ship, a
# .zip and an .msi for each Windows target, and SHA256SUMS.
release:
	@bash release/release.sh dist

# Each artefact of dist/ run as its user would run it, and made again from
# the last commit in another folder: the same bytes.
release-check:
	@bash release/release_check.sh dist

clean:
	@rm -rf "$(BUILD)" build-* dist
