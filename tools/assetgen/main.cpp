// Usage: vh_assetgen --out <resource dir> --source <repository root> --icons <icons.json>
//                    [--only <generator>]
//        vh_assetgen --contact-sheet <out.png> [--icons <icons.json>]
// Without --icons the Game Icons set is read where the build's configuration found it.
#include "tools/assetgen/AssetGen.h"
#include "tools/assetgen/ContactSheet.h"
#include "tools/assetgen/IconArt.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

// Exit codes: 2 when neither --out nor --contact-sheet has a value, 1 when the icons, the contact
// sheet or a generator fails, 0 otherwise.
int main(int argc, char** argv)
{
    std::string out;
    std::string source = ".";
    std::string only;
    std::string icons = VH_GAME_ICONS_JSON;
    std::string contactSheet;
    // Arguments are read as option and value pairs. An unknown option is skipped together with its
    // value, a last option without a value is ignored, and a repeated option keeps its last value.
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--out") == 0) {
            out = argv[i + 1];
        } else if (std::strcmp(argv[i], "--source") == 0) {
            source = argv[i + 1];
        } else if (std::strcmp(argv[i], "--only") == 0) {
            only = argv[i + 1];
        } else if (std::strcmp(argv[i], "--icons") == 0) {
            icons = argv[i + 1];
        } else if (std::strcmp(argv[i], "--contact-sheet") == 0) {
            contactSheet = argv[i + 1];
        }
    }
    if (out.empty() && contactSheet.empty()) {
        std::fprintf(
            stderr,
            "usage: %s --out <resource dir> [--source <repo>] [--icons <icons.json>] [--only <name>]\n"
            "       %s --contact-sheet <out.png> [--icons <icons.json>]\n",
            argv[0], argv[0]);
        return 2;
    }
    std::string error;
    // Loading comes before the split into the two modes, so a bad icon file stops both of them
    // before anything is written.
    if (!assetgen::gameIcons().load(icons, error)) {
        std::fprintf(stderr, "assetgen: %s\n", error.c_str());
        return 1;
    }

    // The contact sheet takes precedence: when --out is given as well, no generator runs.
    if (!contactSheet.empty()) {
        const std::vector<uint8_t> png = assetgen::encodePng(assetgen::renderContactSheet());
        std::ofstream file(contactSheet, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
        // A stream that failed to open also fails the write, so this one test covers both cases.
        if (png.empty() || !file) {
            std::fprintf(stderr, "assetgen: cannot write %s\n", contactSheet.c_str());
            return 1;
        }
        return 0;
    }

    // A copy, so sorting and filtering leave the registry itself as it was.
    auto generators = assetgen::registry();
    // Registrations from different source files have no order to rely on; sorting by name makes
    // the run and its error messages come in the same order each time.
    std::sort(generators.begin(), generators.end(),
              [](const auto& a, const auto& b) { return a.name < b.name; });
    generators.erase(std::remove_if(generators.begin(), generators.end(),
                                    [&](const auto& gen) { return !only.empty() && gen.name != only; }),
                     generators.end());

    // One after the other: the whole tree takes a few seconds, and Cairo's internal caches are
    // not worth sharing between threads.
    assetgen::Context ctx(out, source);
    std::vector<char> failed(generators.size(), 0);
    // A failure does not stop the loop, so one run reports each generator that failed. The flags
    // share their index with generators, which must not be reordered from here on.
    for (std::size_t i = 0; i < generators.size(); ++i) {
        failed[i] = generators[i].fn(ctx) ? 0 : 1;
    }
    int failures = 0;
    for (std::size_t i = 0; i < generators.size(); ++i) {
        if (failed[i]) {
            std::fprintf(stderr, "assetgen: generator '%s' failed\n", generators[i].name.c_str());
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}
