# Entry points. `make run` builds and runs the demo; `make test` builds and runs every test twice, a
# release build then an AddressSanitizer + UndefinedBehaviorSanitizer build, and then the suites that
# run threads or interrupts in a ThreadSanitizer build.
JOBS ?= $(shell nproc)
MAKEFLAGS += --no-print-directory

.PHONY: all run test test-release test-asan test-tsan bench clean

all:
	cmake --preset release >/dev/null
	cmake --build --preset release -j $(JOBS)

run: all
	./build/release/tools/qxvexork-sim

test: test-release test-asan test-tsan

test-release:
	cmake --preset release >/dev/null
	cmake --build --preset release -j $(JOBS)
	ctest --preset release -j $(JOBS)

test-asan:
	cmake --preset asan >/dev/null
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan -j $(JOBS)

test-tsan:
	cmake --preset tsan >/dev/null
	cmake --build --preset tsan -j $(JOBS)
	ctest --preset tsan -j $(JOBS)

bench:
	cmake --preset bench >/dev/null
	cmake --build --preset bench -j $(JOBS)
	for b in build/bench/bench/qx-bench-*; do $$b; done

clean:
	rm -rf build
