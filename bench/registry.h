// Each benchmark file registers its benchmarks.
#pragma once

namespace vantor::bench {

void registerArchiveBenchmarks();
void registerDecodingBenchmarks();
void registerEncodingBenchmarks();
void registerPackingBenchmarks();
void registerHostBenchmarks();

}  // namespace vantor::bench
