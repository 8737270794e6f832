// The one main() of the benchmark program; the other files of this folder only register
// benchmarks.
#include <benchmark/benchmark.h>

BENCHMARK_MAIN();
