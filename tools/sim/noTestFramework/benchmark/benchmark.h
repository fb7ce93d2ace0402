// Stands first on the demo's include path in place of the test framework's header: the demo and
// everything it includes build without one.
#error "qxvexork-sim must build without a test framework: something it includes pulls in <benchmark/benchmark.h>"
