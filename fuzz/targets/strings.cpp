// Language files in the ".strings" form, decoded into a text table.
#include "framework/l10n/LanguageParser.h"
#include "framework/l10n/Localization.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    qvutil::TextTable table;
    qvutil::LanguageParserOSXStrings::scan(reinterpret_cast<const char*>(data), size, table,
                                           qvutil::Localization::storeText);
    return 0;
}
