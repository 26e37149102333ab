// The fuzz entry of the construction site's save data: reads arbitrary bytes as a site's data.
// Built into the test program (which runs it over random inputs); a libFuzzer build links
// SiteDataFuzz.cpp with -fsanitize=fuzzer to run LLVMFuzzerTestOneInput.
#pragma once

#include <cstddef>
#include <cstdint>

namespace buildingtest {

int fuzzSiteData(const std::uint8_t* data, std::size_t size);

} // namespace buildingtest
