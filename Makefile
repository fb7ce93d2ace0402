# Entry points. `make run` builds the module, the platform, the virtual boards and the demo (no test
# and no test framework, in build/demo) and runs the demo. `make test` checks the formatting, then
# builds and runs every test four times: a release build, an AddressSanitizer + UndefinedBehaviorSanitizer
# build, a ThreadSanitizer build and a clang++ release build (g++ builds the first three; warnings are
# errors under both compilers). `make coverage` (a developer's tool, no gate) runs every test program
# and the demo over a gcov-instrumented build and prints line and function coverage per folder of module/.
JOBS ?= $(shell nproc)
MAKEFLAGS += --no-print-directory

.PHONY: all run test test-release test-asan test-tsan test-clang bench fuzz coverage format-check format clean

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

# Each fuzz target under clang's libFuzzer with AddressSanitizer for FUZZ_SECONDS, its corpus kept in
# build/fuzz/corpus/<target> between runs; an input that fails is saved in build/fuzz/artifacts.
FUZZ_SECONDS ?= 60
fuzz:
	cmake --preset fuzz >/dev/null
	cmake --build --preset fuzz -j $(JOBS) --target qxfuzzers
	mkdir -p build/fuzz/artifacts
	for f in build/fuzz/fuzz/qxfuzz-*; do \
	  corpus=build/fuzz/corpus/$$(basename $$f); mkdir -p $$corpus; \
	  $$f -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 -artifact_prefix=build/fuzz/artifacts/ $$corpus || exit 1; \
	done

# Counters start from nothing at each run; a failing test does not stop the report of what ran.
coverage:
	@command -v gcovr >/dev/null || { echo "make coverage needs gcovr (Debian: apt-get install gcovr)"; exit 1; }
	cmake --preset coverage >/dev/null
	cmake --build --preset coverage -j $(JOBS)
	find build/coverage -name '*.gcda' -delete
	ctest --preset coverage -j $(JOBS) || echo "make coverage: some tests failed; the coverage below is of what ran"
	python3 tools/coverage/coverageReport.py --root . --build build/coverage --jobs $(JOBS)

# The tracked C and C++ sources against .clang-format: format-check lists every file that clang-format
# would change and fails (the first step of `make test`); format rewrites them.
format-check:
	JOBS=$(JOBS) tools/format/clangFormat.sh check

format:
	JOBS=$(JOBS) tools/format/clangFormat.sh fix

clean:
	rm -rf build
