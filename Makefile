# The two set-up commands: `make run` (the simulated session) and `make test` (everything).
.PHONY: all deps build run test test-linux windows clean

all: build

deps:
	@scripts/deps.sh

build: deps
	@cmake --preset dev >/dev/null
	@cmake --build --preset dev -j 2

run: build
	@build/bin/jogbridge-sim

test-linux: build
	@ctest --preset dev

test: test-linux

clean:
	rm -rf build build-win dist
