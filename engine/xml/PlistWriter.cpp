/*
 * Turns a tree of Values into tinyxml2 elements and, on request, into text. createValueElement
 * picks the element by the value's type and calls the dict and array builders, which call it again
 * for their contents, so nesting is followed by recursion. The elements belong to the document
 * passed in, and a builder's result hangs nowhere until its caller links it. A null value yields
 * no element, and both containers leave such an entry out.
 */
#include "engine/xml/PlistWriter.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace cocos2d {

namespace {

// Shortest text that reads back as the same double.
std::string formatReal(double value)
{
    char buffer[32];
    // The g format drops trailing zeros, so 0.1 passes at 15 digits as "0.1". The sum 0.1 + 0.2
    // prints as "0.3" at 15 and 16 digits, reads back as another double and needs 17:
    // "0.30000000000000004".
    for (int precision = 15; precision <= 17; ++precision) {
        std::snprintf(buffer, sizeof(buffer), "%.*g", precision, value);
        if (std::strtod(buffer, nullptr) == value) {
            break;
        }
    }
    return buffer;
}

tinyxml2::XMLElement* textElement(tinyxml2::XMLDocument* document, const char* name, const std::string& text)
{
    tinyxml2::XMLElement* element = document->NewElement(name);
    element->LinkEndChild(document->NewText(text.c_str()));
    return element;
}

} // namespace

tinyxml2::XMLElement* PlistWriter::createValueElement(const Value& value, tinyxml2::XMLDocument* document)
{
    switch (value.getType()) {
    case Value::Type::STRING:
        return textElement(document, "string", value.asString());
    case Value::Type::BYTE:
    case Value::Type::INTEGER:
        return textElement(document, "integer", std::to_string(value.asInt()));
    case Value::Type::UNSIGNED:
        return textElement(document, "integer", std::to_string(value.asUnsignedInt()));
    case Value::Type::FLOAT:
    case Value::Type::DOUBLE:
        return textElement(document, "real", formatReal(value.asDouble()));
    case Value::Type::BOOLEAN:
        return document->NewElement(value.asBool() ? "true" : "false");
    case Value::Type::VECTOR:
        return createArrayElement(value.asValueVector(), document);
    case Value::Type::MAP:
        return createDictElement(value.asValueMap(), document);
    case Value::Type::INT_KEY_MAP: {
        ValueMap converted;
        // Integer keys become decimal text and are then sorted as text, so 10 comes before 2.
        for (const auto& entry : value.asIntKeyMap()) {
            converted[std::to_string(entry.first)] = entry.second;
        }
        return createDictElement(converted, document);
    }
    case Value::Type::NONE:
        break;
    }
    return nullptr;
}

tinyxml2::XMLElement* PlistWriter::createDictElement(const ValueMap& dict, tinyxml2::XMLDocument* document)
{
    tinyxml2::XMLElement* element = document->NewElement("dict");
    std::vector<const std::string*> keys;
    keys.reserve(dict.size());
    // The pointers refer to the dict's own keys, so the dict must not change until the loop below
    // ends.
    for (const auto& entry : dict) {
        keys.push_back(&entry.first);
    }
    std::sort(keys.begin(), keys.end(), [](const std::string* a, const std::string* b) { return *a < *b; });
    for (const std::string* key : keys) {
        // The value is built before its key is linked, so a skipped value leaves no key without a
        // partner.
        tinyxml2::XMLElement* valueElement = createValueElement(dict.at(*key), document);
        if (!valueElement) {
            continue;
        }
        element->LinkEndChild(textElement(document, "key", *key));
        element->LinkEndChild(valueElement);
    }
    return element;
}

tinyxml2::XMLElement* PlistWriter::createArrayElement(const ValueVector& array,
                                                      tinyxml2::XMLDocument* document)
{
    tinyxml2::XMLElement* element = document->NewElement("array");
    // Skipped entries close up: 1, null, 2 is written as two elements, and 2 moves to index 1.
    for (const Value& value : array) {
        if (tinyxml2::XMLElement* valueElement = createValueElement(value, document)) {
            element->LinkEndChild(valueElement);
        }
    }
    return element;
}

void PlistWriter::writeDocument(const ValueMap& dict, tinyxml2::XMLDocument* document)
{
    // Nodes print in the order they are linked, and XML allows the declaration only at the very
    // start.
    document->LinkEndChild(document->NewDeclaration("xml version=\"1.0\" encoding=\"UTF-8\""));
    document->LinkEndChild(document->NewUnknown("DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                                                "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\""));
    tinyxml2::XMLElement* root = document->NewElement("plist");
    root->SetAttribute("version", "1.0");
    document->LinkEndChild(root);
    root->LinkEndChild(createDictElement(dict, document));
}

std::string PlistWriter::writeToString(const ValueMap& dict)
{
    tinyxml2::XMLDocument document;
    writeDocument(dict, &document);
    tinyxml2::XMLPrinter printer;
    document.Print(&printer);
    // CStrSize counts the closing null, so five characters report 6. The copy is made before the
    // printer frees its buffer.
    return std::string(printer.CStr(),
                       static_cast<size_t>(printer.CStrSize() > 0 ? printer.CStrSize() - 1 : 0));
}

} // namespace cocos2d
