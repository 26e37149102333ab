// Line-break rule files ("line.brk"): the rules are read and, when valid, run over a mixed text.
#include "engine-ext/text/LineBreakIterator.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    cocos2d::BreakRuleData rules;
    if (!rules.loadFromMemory(data, size)) {
        return 0;
    }
    cocos2d::LineBreakIterator iterator(std::move(rules));
    iterator.setText(U"Hello, world! Gr\u00fc\u00dfe \u65e5\u672c\u8a9e\u306e\u30c6\u30ad\u30b9\u30c8 - "
                     U"(1.5) \"end\"\u00ad.");
    for (int i = 0; i < 256; ++i) {
        const int at = iterator.next();
        if (at < 0 || at == cocos2d::LineBreakIterator::kEnd) {
            break;
        }
    }
    return 0;
}
