// The parse operation of the engine's SAXParser: walking a tinyxml2 document with TinyXmlHandler.
#include "engine-ext/xml/TinyXmlHandler.h"

#include "engine/xml/SAXParser.h"

namespace cocos2d {

bool SAXParser::parse(const char* xmlData, size_t dataLength)
{
    if (!xmlData || dataLength == 0) {
        return false;
    }
    tinyxml2::XMLDocument document;
    // Bytes that are not well-formed XML are a failure, not an empty document that "parsed":
    // callers such as the sprite-sheet loader rely on the result to reject a broken file.
    if (document.Parse(xmlData, dataLength) != tinyxml2::XML_SUCCESS) {
        return false;
    }
    TinyXmlHandler handler(this);
    return document.Accept(&handler);
}

} // namespace cocos2d
