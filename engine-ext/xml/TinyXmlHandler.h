// Feeds a tinyxml2 document walk to the engine's SAX parser: entering an element, leaving it and
// each text become the parser's startElement, endElement and textHandler events, in document
// order. Every visit continues, so the walk covers the whole document.
#pragma once

#include "engine/xml/SAXParser.h"

#include <tinyxml2.h>

namespace cocos2d {

class TinyXmlHandler : public tinyxml2::XMLVisitor {
public:
    explicit TinyXmlHandler(SAXParser* parser) : m_parser(parser) {}

    bool VisitEnter(const tinyxml2::XMLElement& element,
                    const tinyxml2::XMLAttribute* firstAttribute) override;
    bool VisitExit(const tinyxml2::XMLElement& element) override;
    bool Visit(const tinyxml2::XMLText& text) override;

private:
    SAXParser* m_parser;
};

} // namespace cocos2d
