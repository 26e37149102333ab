// The two parse operations of the engine's SAXParser: reading through the platform's file layer
// and walking a tinyxml2 document with TinyXmlHandler.
#include "engine-ext/xml/TinyXmlHandler.h"

#include "engine/xml/SAXParser.h"
#include "platform/files/FilePath.h"

namespace cocos2d {

bool SAXParser::parse(const qvutil::FilePath& path)
{
    qvutil::InputStreamHandle stream = path.openInputStream();
    if (!stream.isOpen()) {
        return false;
    }
    qvutil::DataBuffer data = stream.readAll();
    stream.reset();
    if (!data.data || data.size <= 0) {
        qvutil::freeBuffer(data);
        return false;
    }
    const bool result = parse(reinterpret_cast<const char*>(data.data), static_cast<size_t>(data.size));
    qvutil::freeBuffer(data);
    return result;
}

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
