/*
 * Translates tinyxml2 visitor callbacks into static SAXParser calls on m_parser, reshaping
 * attribute lists and texts into the arrays and lengths those calls take.
 */
#include "engine-ext/xml/TinyXmlHandler.h"

#include <cstring>
#include <vector>

namespace cocos2d {

bool TinyXmlHandler::VisitEnter(const tinyxml2::XMLElement& element,
                                const tinyxml2::XMLAttribute* firstAttribute)
{
    std::vector<const char*> attributes;
    for (const tinyxml2::XMLAttribute* attribute = firstAttribute; attribute; attribute = attribute->Next()) {
        attributes.push_back(attribute->Name());
        attributes.push_back(attribute->Value());
    }
    // An element without attributes still passes a valid array, holding just the null end mark;
    // x="1" gives x, 1, null.
    attributes.push_back(nullptr);
    SAXParser::startElement(m_parser, element.Name(), attributes.data());
    return true;
}

bool TinyXmlHandler::VisitExit(const tinyxml2::XMLElement& element)
{
    SAXParser::endElement(m_parser, element.Name());
    return true;
}

bool TinyXmlHandler::Visit(const tinyxml2::XMLText& text)
{
    const char* value = text.Value();
    SAXParser::textHandler(m_parser, value, static_cast<int>(std::strlen(value)));
    return true;
}

} // namespace cocos2d
