// vantor_bench: decoding, encoding and packing on pictures drawn by our own
// generator, extracting generated archives, and the vantor commands end to
// end. bench/summarise.py turns its JSON output into the ratios
// docs/performance.md reports.
#include <benchmark/benchmark.h>

#include "bench/registry.h"

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    vantor::bench::registerArchiveBenchmarks();
    vantor::bench::registerDecodingBenchmarks();
    vantor::bench::registerEncodingBenchmarks();
    vantor::bench::registerPackingBenchmarks();
    vantor::bench::registerHostBenchmarks();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
