// The SAX XML reader that every XML loader goes through, with a delegate that touches every
// event's data.
#include "engine/xml/SAXParser.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

class Visitor : public cocos2d::SAXDelegator {
public:
    void startElement(void*, const char* name, const char** atts) override
    {
        total += std::strlen(name);
        for (int i = 0; atts && atts[i]; ++i) {
            total += std::strlen(atts[i]);
        }
    }
    void endElement(void*, const char* name) override { total += std::strlen(name); }
    void textHandler(void*, const char* s, int len) override
    {
        for (int i = 0; i < len; ++i) {
            total += unsigned(s[i]);
        }
    }
    std::size_t total = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Visitor visitor;
    cocos2d::SAXParser parser;
    parser.init("UTF-8");
    parser.setDelegator(&visitor);
    parser.parse(reinterpret_cast<const char*>(data), size);
    return 0;
}
