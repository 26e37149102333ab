// The event-style XML parser: a parse feeds start-element, end-element and text events to the
// delegator set on the parser. The engine supplies the parser's shell and the delegator
// interface; `parse` is defined by the engine's additions (engine-ext/xml, which walks a tinyxml2
// document), so code that calls it links them; the framework's XML helpers feed it a file's bytes
// (framework/xml/XmlFiles.h). Engine code that needs a property list from bytes uses PlistReader,
// which walks tinyxml2 itself.
#pragma once

#include <cstddef>

namespace cocos2d {

class SAXDelegator {
public:
    virtual ~SAXDelegator() = default;
    // `atts` holds name, value, name, value, ... and ends with a null entry; `ctx` is the parser.
    virtual void startElement(void* ctx, const char* name, const char** atts) = 0;
    virtual void endElement(void* ctx, const char* name) = 0;
    // `s` is not terminated; `len` is its length in bytes.
    virtual void textHandler(void* ctx, const char* s, int len) = 0;
};

class SAXParser {
public:
    SAXParser();
    ~SAXParser();

    // Kept for the customary call sequence; every encoding is read as UTF-8.
    bool init(const char* encoding);

    // Defined by the engine's additions (see above). False for no bytes or bytes that are not
    // well-formed XML.
    bool parse(const char* xmlData, size_t dataLength);

    void setDelegator(SAXDelegator* delegator) { _delegator = delegator; }
    SAXDelegator* getDelegator() const { return _delegator; }

    // Event entry points for the document walker: `ctx` is the SAXParser.
    static void startElement(void* ctx, const char* name, const char** atts);
    static void endElement(void* ctx, const char* name);
    static void textHandler(void* ctx, const char* s, int len);

private:
    SAXDelegator* _delegator = nullptr;
};

} // namespace cocos2d
