/*
 * Two independent conversions, each building a new string and leaving its argument unchanged.
 */
#include "platform/device/TextConversion.h"

#include "platform/text/Utf8.h"

namespace qvplatform {

std::string toForwardSlashes(const std::string& text)
{
    std::string result = text;
    for (char& c : result) {
        if (c == '\\') {
            c = '/';
        }
    }
    return result;
}

std::u16string utf8ToWideN(const std::string& text)
{
    std::u16string result;
    size_t i = 0;
    while (i < text.size()) {
        char32_t code = 0;
        // The decoder has to advance i even when it fails, since nothing else in the loop does.
        if (!qvutil::decodeUtf8Char(text, i, code)) {
            code = 0xFFFD;
        }
        // Codes past 0xFFFF need a surrogate pair: 0x1F600 leaves 0xF600, which gives 0xD83D and
        // 0xDE00.
        if (code >= 0x10000) {
            code -= 0x10000;
            result.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
            result.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
        } else {
            result.push_back(static_cast<char16_t>(code));
        }
    }
    return result;
}

} // namespace qvplatform
