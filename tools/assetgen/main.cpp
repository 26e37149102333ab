// Usage: vh_assetgen --out <resource dir> --source <repository root> [--only <generator>]
#include "tools/assetgen/AssetGen.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

int main(int argc, char** argv)
{
    std::string out;
    std::string source = ".";
    std::string only;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--out") == 0) {
            out = argv[i + 1];
        } else if (std::strcmp(argv[i], "--source") == 0) {
            source = argv[i + 1];
        } else if (std::strcmp(argv[i], "--only") == 0) {
            only = argv[i + 1];
        }
    }
    if (out.empty()) {
        std::fprintf(stderr, "usage: %s --out <resource dir> [--source <repo>] [--only <name>]\n", argv[0]);
        return 2;
    }

    auto generators = assetgen::registry();
    std::sort(generators.begin(), generators.end(),
              [](const auto& a, const auto& b) { return a.name < b.name; });

    assetgen::Context ctx(out, source);
    int failures = 0;
    for (const auto& gen : generators) {
        if (!only.empty() && gen.name != only) {
            continue;
        }
        if (!gen.fn(ctx)) {
            std::fprintf(stderr, "assetgen: generator '%s' failed\n", gen.name.c_str());
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}
