# make run    installs what is missing, builds the tool and runs it: the main dialog on a desktop
#             (the command-line help where there is no display), or make run ARGS="label 3 --lang en"
# make test   installs what is missing, builds and runs every test
# make test-fast  builds only the unit-test executables and runs the tests labelled unit
#             (in-process, no z7 binary, server or browser): under a minute on a warm build
# make install  builds and installs z7, z7-unit-sim, their data (share/z7/), manual pages, desktop
#             entry and icon under PREFIX (default /usr/local): make install PREFIX=$$HOME/.local
# make package  installs what is missing, builds and makes the Debian package
#             $(BUILD)/package/z7_VERSION_ARCH.deb, which lintian checks (an error fails it);
#             scripts/check-package.sh $(BUILD) runs the programs from it, unpacked
# make bench  installs what is missing, builds and runs the benchmarks, then prints one table of
#             each figure beside its anchor, the ratio and the goal (docs/performance.md);
#             BENCH_ARGS="--benchmark_repetitions=3" repeats each (the table reads the median)
# make fuzz   installs what is missing (clang, libFuzzer), builds the fuzz targets with clang and
#             runs each for FUZZ_SECONDS (corpora and findings under FUZZ_DIR, default fuzz/);
#             fails on a finding
# make clang-check  compiles every translation unit of the build with clang 14 (syntax and
#             warnings only), so that the tree keeps building with both compilers
BUILD ?= build
JOBS ?= $(shell nproc)
# A compiler cache, when one is installed, makes rebuilds in other folders of the tree cheap.
LAUNCHER := $(if $(shell command -v ccache 2>/dev/null),-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
ARGS ?=
BENCH_ARGS ?=
FUZZ_SECONDS ?= 60
FUZZ_CXX ?= clang++-14
FUZZ_DIR ?= fuzz
PREFIX ?= /usr/local

.PHONY: all deps configure build run install package test test-fast bench test-asan test-tsan \
	fuzz clang-check format format-check clean

all: build

deps:
	@bash scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DZ7_WERROR=ON $(LAUNCHER) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# Builds only the tool, quietly (the build's output is shown when it fails), then runs it.
run: configure
	@cmake --build $(BUILD) -j $(JOBS) --target z7 >$(BUILD)/run-build.log 2>&1 || \
		{ cat $(BUILD)/run-build.log; exit 1; }
	@if [ -z "$(ARGS)" ] && [ -z "$$DISPLAY$$WAYLAND_DISPLAY" ]; then ./$(BUILD)/z7 --help; \
	else ./$(BUILD)/z7 $(ARGS); fi

install: build
	@cmake --install $(BUILD) --prefix $(PREFIX)

package: build
	@bash scripts/install-deps.sh package
	@rm -f $(BUILD)/package/*.deb
	@cd $(BUILD) && cpack -G DEB
	@lintian --fail-on error $(BUILD)/package/*.deb

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

test-fast: configure
	@cmake --build $(BUILD) -j $(JOBS) --target unit_tests
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS) -L '^unit$$'

bench: configure
	@bash scripts/install-deps.sh bench
	@cmake --build $(BUILD) -j $(JOBS) --target z7_bench
	@./$(BUILD)/z7_bench --benchmark_out=$(BUILD)/bench.json --benchmark_out_format=json \
	  $(BENCH_ARGS)
	@python3 scripts/bench-summary.py $(BUILD)/bench.json

test-asan: deps
	@cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DZ7_SANITIZE=ON -DZ7_WERROR=ON $(LAUNCHER) \
	  >/dev/null
	@cmake --build build-asan -j $(JOBS)
	@cd build-asan && UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j $(JOBS)

# The tests that run threads (the link and its simulated unit, the sockets, the web server and
# its workers) under ThreadSanitizer.
test-tsan: deps
	@cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZ7_TSAN=ON -DZ7_WERROR=ON \
	  $(LAUNCHER) >/dev/null
	@cmake --build build-tsan -j $(JOBS) --target link_test platform_test webserver_test
	@cd build-tsan && TSAN_OPTIONS=halt_on_error=1 ctest --output-on-failure -j $(JOBS) \
	  -R '^(Link|Cipher|Socket|ListenerWait|HttpFraming|LinkFiles|Faults|Scripts|Timeouts|HttpServer|ServerStart|ServerTest|Submission)'

fuzz:
	@bash scripts/install-deps.sh fuzz
	@cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=$(FUZZ_CXX) \
	  -DZ7_FUZZ=ON -DZ7_WERROR=ON $(LAUNCHER) >/dev/null
	@cmake --build build-fuzz -j $(JOBS) --target fuzzers
	@FUZZ_DIR=$(FUZZ_DIR) bash scripts/run-fuzzers.sh build-fuzz $(FUZZ_SECONDS)

clang-check: build
	@bash scripts/install-deps.sh fuzz
	@python3 scripts/clang-syntax-check.py $(BUILD)

format:
	@git ls-files '*.cc' '*.h' | xargs -r clang-format -i

format-check:
	@git ls-files '*.cc' '*.h' | xargs -r clang-format --dry-run -Werror

clean:
	rm -rf $(BUILD) build-asan build-tsan build-fuzz
