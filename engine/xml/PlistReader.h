// Builds a ValueMap from the SAX events of an XML property list: the first "dict" is the
// result; "key", "string", "integer" (int), "real" (double), "true", "false", "array" and nested
// "dict" fill it. As a SAXDelegator it serves SAXParser::parse (the framework's
// readValueMapFromFile); readValueMapFromData parses bytes on its own for engine loaders.
// A malformed list yields whatever entries were complete before the error, possibly none.
#pragma once

#include "engine/base/Value.h"
#include "engine/xml/SAXParser.h"

#include <string>
#include <vector>

namespace cocos2d {

class PlistReader : public SAXDelegator {
public:
    PlistReader();
    ~PlistReader() override;

    static ValueMap readValueMapFromData(const char* data, size_t size);
    // The root may also be an array ("array" at the top).
    static ValueVector readValueVectorFromData(const char* data, size_t size);

    void startElement(void* ctx, const char* name, const char** atts) override;
    void endElement(void* ctx, const char* name) override;
    void textHandler(void* ctx, const char* s, int len) override;

    // The dictionary read so far; moves it out.
    ValueMap takeValueMap();
    ValueVector takeValueVector();

private:
    enum class Container { Dict, Array };

    struct Frame {
        Container kind;
        Value* value;
    };

    // Where a new value goes: the open array, or the open dict under the last key.
    Value* slotForNewValue();

    Value _root;
    bool _rootSet = false;
    std::vector<Frame> _stack;
    std::string _key;
    std::string _text;
    bool _collecting = false;
};

} // namespace cocos2d
