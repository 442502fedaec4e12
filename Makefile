# The two set-up commands: `make run` (the simulated session) and `make test` (everything).
# `make windows` cross-builds the Windows binaries and packs them into one zip under dist/, with
# the operator's installer beside it.
.PHONY: all deps deps-windows build run test test-linux test-sanitizers test-asan test-tsan \
	test-fuzz fuzz fuzz-build test-windows windows bench clean

all: build

deps:
	@scripts/deps.sh

deps-windows:
	@scripts/deps.sh windows

build: deps
	@cmake --preset dev >/dev/null
	@cmake --build --preset dev -j 2

# The build's own output only shows when it fails, so the session's timeline stands alone.
run: deps
	@cmake --preset dev >/dev/null
	@cmake --build --preset dev -j 2 >build/run-build.log 2>&1 || { cat build/run-build.log; exit 1; }
	@build/bin/jogbridge-sim

# The Linux suite, then the tests where threads meet once per schedule seed.
test-linux: build
	@ctest --preset dev -j 2
	@scripts/seed-runs.sh build

# The Windows build: binaries and the Windows suite's tests in build-win/, the zip and the
# installer in dist/.
windows: deps-windows
	@cmake --preset windows >/dev/null
	@cmake --build --preset windows -j 2
	@scripts/package.sh build-win dist

# The contract suite and the library's scenarios on real windows, under Wine in Xvfb.
test-windows: windows
	@scripts/wine-suite.sh build-win

# The Linux suite again under the address and undefined-behaviour sanitizers, and under the thread
# sanitizer, each in a build folder of its own.
test-sanitizers: test-asan test-tsan

test-asan: deps
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan -j 2
	@ctest --preset asan -j 2

test-tsan: deps
	@cmake --preset tsan >/dev/null
	@cmake --build --preset tsan -j 2
	@ctest --preset tsan -j 2

# The fuzzers (libFuzzer, clang): seconds each in `make test`, ten minutes each in `make fuzz`.
fuzz-build: deps
	@cmake --preset fuzz >/dev/null
	@cmake --build --preset fuzz -j 2

test-fuzz: fuzz-build
	@scripts/fuzz.sh build-fuzz 20

fuzz: fuzz-build
	@scripts/fuzz.sh build-fuzz 600

test: test-linux test-sanitizers test-fuzz test-windows

# The benchmarks, optimised: the simulation's figures (build-bench/), then the key and poll
# figures under Wine against their floor (build-win/). Each figure with its spread and budget.
bench: deps-windows
	@cmake --preset bench >/dev/null
	@cmake --build --preset bench -j 2 --target jogbridge-bench >build-bench/bench-build.log 2>&1 || { cat build-bench/bench-build.log; exit 1; }
	@build-bench/bin/jogbridge-bench
	@cmake --preset windows >/dev/null
	@cmake --build --preset windows -j 2 --target jogbridge-bench ncbridge1 >build-win/bench-build.log 2>&1 || { cat build-win/bench-build.log; exit 1; }
	@scripts/wine-run.sh build-win/bin/jogbridge-bench.exe

clean:
	rm -rf build build-win build-asan build-tsan build-fuzz build-bench dist
