# Entry points. `make run` builds the module, the platform, the virtual boards and the demo (no test
# and no test framework, in build/demo) and runs the demo. `make test` checks the formatting, then
# builds and runs every test four times: a release build, an AddressSanitizer + UndefinedBehaviorSanitizer
# build, a ThreadSanitizer build and a clang++ release build (g++ builds the first three; warnings are
# errors under both compilers).
JOBS ?= $(shell nproc)
MAKEFLAGS += --no-print-directory

.PHONY: all run test test-release test-asan test-tsan test-clang bench format-check format clean

all:
	cmake --preset release >/dev/null
	cmake --build --preset release -j $(JOBS)

run:
	cmake --preset demo >/dev/null
	cmake --build --preset demo -j $(JOBS)
	./build/demo/tools/qxvexork-sim

test: format-check test-release test-asan test-tsan test-clang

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

test-clang:
	cmake --preset clang >/dev/null
	cmake --build --preset clang -j $(JOBS)
	ctest --preset clang -j $(JOBS)

bench:
	cmake --preset bench >/dev/null
	cmake --build --preset bench -j $(JOBS)
	for b in build/bench/bench/qx-bench-*; do $$b; done

# The tracked C and C++ sources against .clang-format: format-check lists every file that clang-format
# would change and fails (the first step of `make test`); format rewrites them.
format-check:
	JOBS=$(JOBS) tools/format/clangFormat.sh check

format:
	JOBS=$(JOBS) tools/format/clangFormat.sh fix

clean:
	rm -rf build
