# Short names over CMakePresets.json's presets. Standard output is the
# program's and the tests': configure and build progress is dropped.
BUILD ?= build
WEB ?= build-web
WASM ?= build-wasm
CMAKE_FLAGS ?=
FUZZ_SECONDS ?= 60
# Compilers at once: a bare --parallel would start one per source.
JOBS ?= $(shell nproc)
# On a cross target the checks by exhaustion take one case in this many.
VERIFY_CROSS_STRIDE ?= 16
MAKEFLAGS += --no-print-directory
SHELL := bash

CHECK_PRESETS := clang++ libc++
# Each call reads the whole table: a fault in it stops the second too.
CROSS_TARGETS := $(shell bash release/targets.sh targets)
VERIFY_TARGETS := $(shell bash release/targets.sh where verify yes)
ifneq ($(.SHELLSTATUS),0)
$(error release/targets.tsv cannot be read)
endif
CROSS_BUILDS := $(addprefix build-cross/,$(CROSS_TARGETS))
JAVASCRIPT := web/*.js tests/web/*.mjs release/cross/*.mjs

.PHONY: all build run test sanitize memcheck fuzz check lint $(CHECK_PRESETS) \
	bench verify cross $(CROSS_BUILDS) wasm web web-test package \
	package-check release release-check clean

all: build

# configure PRESET[, DIR[, FLAGS]]; CMake keeps each -D in the folder's cache.
configure = cmake --preset "$(1)" $(if $(2),-B "$(2)") $(3) $(CMAKE_FLAGS) \
	>/dev/null

# compile DIR[, TARGETS]
compile = cmake --build "$(1)" --parallel $(JOBS) $(if $(2),--target $(2)) \
	>/dev/null

# run_tests DIR[, CTEST_ARGS]: CTest's summary, or all its output when a test
# fails (but the memory check's word, once a test, that it found no log).
run_tests = { ctest --test-dir "$(1)" $(2) --output-on-failure \
	--no-tests=error --parallel $(JOBS) >"$(1)/ctest.log" 2>&1 && \
	grep -E 'tests passed|^Total Test time' "$(1)/ctest.log" || \
	{ grep -v '^Cannot find memory tester output file' "$(1)/ctest.log"; \
	exit 1; }; }

build:
	@$(call configure,default,$(BUILD))
	@$(call compile,$(BUILD))

# The program alone, which needs no GoogleTest.
run:
	@$(call configure,default,$(BUILD),-DCONTO_REQUIRE_TESTS=OFF)
	@$(call compile,$(BUILD),conto)
	@exec "$(BUILD)/conto"

test:
	@$(call configure,test,$(BUILD))
	@$(call compile,$(BUILD))
	@$(call run_tests,$(BUILD))

sanitize:
	@$(call configure,sanitize)
	@$(call compile,build-sanitize)
	@$(call run_tests,build-sanitize)

# Not the script tests: valgrind would follow each of their shells and tools.
# Two tests are faults that it must report (tests/tooling/memcheck_control.cc).
memcheck:
	@$(call configure,memcheck)
	@$(call compile,build-memcheck)
	@$(call run_tests,build-memcheck,-T memcheck -LE script)

fuzz:
	@$(call configure,fuzz)
	@$(call compile,build-fuzz,conto_fuzz)
	@mkdir -p build-fuzz/corpus
	@./build-fuzz/conto_fuzz -max_total_time=$(FUZZ_SECONDS) \
		-print_final_stats=1 -artifact_prefix=build-fuzz/ \
		-dict=build-fuzz/conto.dict build-fuzz/corpus fuzz/corpus

check: lint test $(CHECK_PRESETS)
	@bash tests/tooling/release_checkers_test.sh
	@bash tests/tooling/cross_checks_test.sh
	@bash tests/tooling/verify_checks_test.sh
	@echo "check: clean on g++ and clang++ with libstdc++ and libc++, by" \
		"cppcheck, clang-format, Prettier, ESLint and shellcheck; the" \
		"release's checkers see their faults, and so do the cross builds'" \
		"and make verify's checks"

# The C++ by clang-format; the JavaScript by Prettier and by ESLint
# (tests/web/lint.mjs). Every shell script that git tracks or would track,
# whatever its folder, by its extension or its first line (stat drops what
# was deleted since).
lint: tests/web/node_modules/.package-lock.json
	@cppcheck --enable=warning,performance,portability --std=c++17 \
		--error-exitcode=1 --quiet src/
	@clang-format --dry-run --Werror $(wildcard src/*.cc src/*.h tests/*.cc \
		tests/*.h tests/tooling/*.cc fuzz/*.cc fuzz/*.h bench/*.cc verify/*.cc \
		verify/*.h web/*.cc)
	@tests/web/node_modules/.bin/prettier --config tests/web/prettier.json \
		--check --log-level warn $(JAVASCRIPT)
	@node tests/web/lint.mjs
	@git ls-files -z --cached --others --exclude-standard | \
		xargs -0 stat --printf="%n\0" 2>/dev/null | \
		xargs -0 awk 'FNR == 1 { if (FILENAME ~ /\.sh$$/ || \
		/^#!.*[\/ ](ba)?sh( |$$)/) print FILENAME; nextfile }' | \
		xargs shellcheck --external-sources --source-path=SCRIPTDIR

$(CHECK_PRESETS):
	@echo "$@:"
	@$(call configure,$@)
	@$(call compile,build-$@)
	@$(call run_tests,build-$@)

verify:
	@for preset in verify verify-x87 verify-libc++; do \
		$(call configure,$$preset) && \
		$(call compile,build-$$preset,conto_verify) || exit; \
	done
	@for target in $(VERIFY_TARGETS); do \
		CONTO_CROSS_TARGET=$$target $(call configure,verify-cross) && \
		$(call compile,build-verify-cross/$$target,conto_verify) || exit; \
	done
	@bash verify/checks.sh $(JOBS) $(VERIFY_CROSS_STRIDE) $(VERIFY_TARGETS)

cross:
	@$(MAKE) -k $(CROSS_BUILDS)

$(CROSS_BUILDS): build-cross/%:
	@echo "$*:"
	@start=$$(date +%s) && \
	CONTO_CROSS_TARGET=$* $(call configure,cross) && \
	$(call compile,$@) && \
	$(call run_tests,$@) && \
	echo "$*: $$(($$(date +%s) - start)) s"

# $(WASM)/conto.wasm for any WASI runtime, and the page's copy of it,
# conto_page.wasm, which Binaryen's wasm-opt makes able to wait for input.
wasm:
	@$(call configure,wasm,$(WASM))
	@$(call compile,$(WASM))
	@$(call run_tests,$(WASM))

web:
	@$(call configure,wasm,$(WASM))
	@$(call compile,$(WASM),conto_page)
	@bash web/build.sh "$(WASM)" "$(WEB)"

# The page in chromium, firefox-esr and WebKitGTK, from a server and from
# disk, against the program at a terminal; driven by the npm packages that
# tests/web/package-lock.json pins. Then Orca reads it in firefox-esr, one
# Orca on the machine at a time (tests/web/screen_reader.sh).
web-test: web tests/web/node_modules/.package-lock.json
	@$(call configure,default,$(BUILD))
	@$(call compile,$(BUILD),conto)
	@node tests/web/page_test.mjs "$(WEB)" "$(BUILD)/conto" README.md
	@bash tests/web/screen_reader.sh "$(WEB)" "$(BUILD)/conto"

tests/web/node_modules/.package-lock.json: tests/web/package-lock.json
	@npm ci --prefix tests/web --no-audit --no-fund --silent

bench:
	@$(call configure,default,$(BUILD))
	@$(call compile,$(BUILD),conto conto_bench)
	@"$(BUILD)/conto_bench" "$(BUILD)/conto"

# Every time stamp of a package or a release: the last commit's, or outside
# git the changelog's.
package release: export SOURCE_DATE_EPOCH ?= $(shell git log -1 \
	--format=%ct 2>/dev/null || dpkg-parsechangelog -STimestamp)

# PACKAGE_FLAGS goes to dpkg-buildpackage: `--host-arch=arm64
# --build-profiles=nocheck` cross-builds for arm64.
PACKAGE_FLAGS ?=
package:
	@bash release/package.sh "$(BUILD)" $(PACKAGE_FLAGS)

package-check:
	@bash release/package_check.sh build-package

release:
	@bash release/release.sh dist

release-check:
	@bash release/release_check.sh dist

clean:
	@rm -rf "$(BUILD)" build-* dist
