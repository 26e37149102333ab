// Loading XML documents through the file layer and walking them: loadXmlDocument turns every
// failure into a glimmerix::XmlParserError, forEachChildElement dispatches child elements to
// handlers chosen by element name. The data loaders of the whole game are built on these.
#pragma once

#include "framework/xml/XmlParserError.h"
#include "platform/files/FilePath.h"

#include <tinyxml2.h>

#include <functional>
#include <map>
#include <string>

namespace glimmerix {

using XmlElementHandler = std::function<void(tinyxml2::XMLElement*)>;
using XmlHandlerTable = std::map<std::string, XmlElementHandler>;

// Reads and parses the file; tinyxml2's error code, 3 (file not found) for a missing, unreadable
// or empty file. Never throws.
int parseXmlFile(const qvutil::FilePath& file, tinyxml2::XMLDocument& document);

// parseXmlFile, throwing XmlParserError on failure: "File not found: '<path>'" or
// "Parser error: <code>" followed by the library's error text.
void loadXmlDocument(const qvutil::FilePath& file, tinyxml2::XMLDocument& document);

// Calls the function for each child node, first to last.
void forEachChildNode(tinyxml2::XMLNode* node, std::function<void(tinyxml2::XMLNode*)> function);

// Calls, for each child element in document order, the handler registered under its name, else
// the default handler when there is one. Exceptions of the handlers pass through.
void forEachChildElement(tinyxml2::XMLNode* node, XmlHandlerTable handlers,
                         XmlElementHandler defaultHandler = nullptr);

} // namespace glimmerix
