/*
 * Relays parse events to the delegator: each static entry point casts its context back to the
 * parser and forwards the same arguments, dropping the event when the context or the delegator is
 * null.
 */
#include "engine/xml/SAXParser.h"

namespace cocos2d {

SAXParser::SAXParser() = default;

SAXParser::~SAXParser() = default;

// The encoding is not read, so null will do.
bool SAXParser::init(const char* encoding)
{
    return true;
}

void SAXParser::startElement(void* ctx, const char* name, const char** atts)
{
    auto* parser = static_cast<SAXParser*>(ctx);
    if (parser && parser->_delegator) {
        parser->_delegator->startElement(ctx, name, atts);
    }
}

void SAXParser::endElement(void* ctx, const char* name)
{
    auto* parser = static_cast<SAXParser*>(ctx);
    if (parser && parser->_delegator) {
        parser->_delegator->endElement(ctx, name);
    }
}

void SAXParser::textHandler(void* ctx, const char* s, int len)
{
    auto* parser = static_cast<SAXParser*>(ctx);
    if (parser && parser->_delegator) {
        parser->_delegator->textHandler(ctx, s, len);
    }
}

} // namespace cocos2d
