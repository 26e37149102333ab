/*
 * Builds a tree of values from property list XML held in memory. tinyxml2 parses the whole text
 * into a document first; SaxFeeder then walks it and replays it as start, text and end events,
 * which PlistReader receives as the parser's delegator. Containers are opened at their start tag
 * and tracked on a stack of frames, while text values are collected and converted at their end
 * tag. The static read functions use a fresh reader per call and move the finished root out of it.
 */
#include "engine/xml/PlistReader.h"

#include <tinyxml2.h>

#include <cstdlib>
#include <cstring>

namespace cocos2d {

namespace {

// Walks a tinyxml2 document and forwards its events to a delegator, in document order.
class SaxFeeder : public tinyxml2::XMLVisitor {
public:
    SaxFeeder(SAXParser* parser) : _parser(parser) {}

    bool VisitEnter(const tinyxml2::XMLElement& element, const tinyxml2::XMLAttribute* attribute) override
    {
        // A flat list of name and value pairs closed by a null: version="1.0" gives "version",
        // "1.0", null. Without attributes it holds just the null.
        std::vector<const char*> atts;
        for (const tinyxml2::XMLAttribute* a = attribute; a; a = a->Next()) {
            atts.push_back(a->Name());
            atts.push_back(a->Value());
        }
        atts.push_back(nullptr);
        SAXParser::startElement(_parser, element.Value(), atts.data());
        // Returning true lets tinyxml2 go on to the children.
        return true;
    }

    bool VisitExit(const tinyxml2::XMLElement& element) override
    {
        SAXParser::endElement(_parser, element.Value());
        return true;
    }

    bool Visit(const tinyxml2::XMLText& text) override
    {
        const char* value = text.Value();
        SAXParser::textHandler(_parser, value, static_cast<int>(std::strlen(value)));
        return true;
    }

private:
    SAXParser* _parser;
};

// The document is local, so the strings passed to the reader die with it; the reader copies the
// text it keeps.
void feed(const char* data, size_t size, PlistReader* reader)
{
    if (!data || size == 0) {
        return;
    }
    tinyxml2::XMLDocument document;
    // Malformed XML is rejected before any event is sent, so the reader stays empty and the caller
    // gets an empty result, not a partial tree.
    if (document.Parse(data, size) != tinyxml2::XML_SUCCESS) {
        return;
    }
    SAXParser parser;
    parser.setDelegator(reader);
    SaxFeeder feeder(&parser);
    document.Accept(&feeder);
}

} // namespace

PlistReader::PlistReader() = default;

PlistReader::~PlistReader() = default;

ValueMap PlistReader::readValueMapFromData(const char* data, size_t size)
{
    PlistReader reader;
    feed(data, size, &reader);
    return reader.takeValueMap();
}

ValueVector PlistReader::readValueVectorFromData(const char* data, size_t size)
{
    PlistReader reader;
    feed(data, size, &reader);
    return reader.takeValueVector();
}

// Moves the map out and resets the reader for another document. A root of another type, or no root
// at all, gives an empty map and leaves the reader as it is.
ValueMap PlistReader::takeValueMap()
{
    if (_root.getType() != Value::Type::MAP) {
        return ValueMap();
    }
    // Must come before the root is replaced, since asValueMap refers to storage inside it.
    ValueMap result = std::move(_root.asValueMap());
    _root = Value();
    _rootSet = false;
    _stack.clear();
    return result;
}

ValueVector PlistReader::takeValueVector()
{
    if (_root.getType() != Value::Type::VECTOR) {
        return ValueVector();
    }
    ValueVector result = std::move(_root.asValueVector());
    _root = Value();
    _rootSet = false;
    _stack.clear();
    return result;
}

// Finds where the next value goes: the root, a new array element, or the entry for the last key
// read. The innermost frame must not be a skipped one, because its value pointer is used
// unchecked; callers test that first.
Value* PlistReader::slotForNewValue()
{
    if (_stack.empty()) {
        // Only the first container becomes the root; stray values outside it are dropped.
        if (_rootSet) {
            return nullptr;
        }
        _rootSet = true;
        return &_root;
    }
    Frame& top = _stack.back();
    if (top.kind == Container::Array) {
        ValueVector& array = top.value->asValueVector();
        // The empty element is added at once and the caller fills it through the returned pointer.
        array.emplace_back();
        return &array.back();
    }
    // Frames point into their parents: map elements never move, and an array only grows while it
    // is the innermost open container, so no open frame is invalidated.
    Value* slot = &top.value->asValueMap()[_key];
    // A key serves one value only, so it cannot leak to the next. A repeated key in the same dict
    // finds the existing entry, and a later scalar overwrites it.
    _key.clear();
    return slot;
}

void PlistReader::startElement(void* ctx, const char* name, const char** atts)
{
    // Each start tag discards text gathered so far, so a value holds only what follows its own
    // tag. Tags not handled below, such as the outer plist, have no other effect.
    _text.clear();
    _collecting = false;
    if (std::strcmp(name, "dict") == 0 || std::strcmp(name, "array") == 0) {
        const bool isDict = name[0] == 'd';
        const Container kind = isDict ? Container::Dict : Container::Array;
        // Inside a skipped container no slot is asked for, which passes the skip on to everything
        // nested in it.
        Value* slot = (!_stack.empty() && !_stack.back().value) ? nullptr : slotForNewValue();
        if (!slot) {
            // A stray container (or one inside it): skipped with everything it holds.
            _stack.push_back(Frame{kind, nullptr});
            return;
        }
        if (isDict) {
            slot->asValueMap();
        } else {
            slot->asValueVector();
        }
        // The frame is pushed even for a skipped container, as above, so that each end tag pops
        // exactly its own frame.
        _stack.push_back(Frame{kind, slot});
    } else if (std::strcmp(name, "true") == 0 || std::strcmp(name, "false") == 0) {
        // A boolean is complete at its start tag, having no text. Outside a container it is
        // dropped, so a scalar cannot become the root.
        if (_stack.empty() || !_stack.back().value) {
            return;
        }
        if (Value* slot = slotForNewValue()) {
            *slot = Value(name[0] == 't');
        }
    } else if (std::strcmp(name, "key") == 0 || std::strcmp(name, "string") == 0 ||
               std::strcmp(name, "integer") == 0 || std::strcmp(name, "real") == 0 ||
               std::strcmp(name, "date") == 0 || std::strcmp(name, "data") == 0) {
        // Turns on text collection; the value itself is stored in endElement, once all its text
        // has arrived.
        _collecting = true;
    }
}

void PlistReader::endElement(void* ctx, const char* name)
{
    if (std::strcmp(name, "dict") == 0 || std::strcmp(name, "array") == 0) {
        if (!_stack.empty()) {
            _stack.pop_back();
        }
        _collecting = false;
        return;
    }
    // Covers the end tags of true, false and unhandled elements, which have nothing left to store.
    if (!_collecting) {
        return;
    }
    _collecting = false;
    // Text values at the top level or in a skipped container are dropped here, before
    // slotForNewValue would use the frame.
    if (_stack.empty() || !_stack.back().value) {
        return;
    }
    if (std::strcmp(name, "key") == 0) {
        // A key only names the value after it and takes no slot itself.
        _key = _text;
        return;
    }
    Value* slot = slotForNewValue();
    if (!slot) {
        return;
    }
    // Text that is not a number gives 0 for integer and real. Everything else is stored as its
    // text: a date is not parsed and data stays encoded.
    if (std::strcmp(name, "integer") == 0) {
        *slot = Value(static_cast<int>(std::strtol(_text.c_str(), nullptr, 10)));
    } else if (std::strcmp(name, "real") == 0) {
        *slot = Value(std::strtod(_text.c_str(), nullptr));
    } else {
        *slot = Value(_text);
    }
}

// Appends because one value can arrive in several pieces, for example when a comment splits its
// text. Whitespace between elements comes while nothing is being collected and is ignored.
void PlistReader::textHandler(void* ctx, const char* s, int len)
{
    if (_collecting && s && len > 0) {
        _text.append(s, static_cast<size_t>(len));
    }
}

} // namespace cocos2d
