// Fills one control scheme from one XML file: each "mapping" element below the root (whatever
// the root is called) with a "keycode" becomes a binding of its "command" children. Only the
// loaders' own error type is caught; the scheme keeps what was read before it.
#pragma once

#include "framework/controller/ControlScheme.h"
#include "platform/files/FilePath.h"

namespace tinyxml2 {
class XMLElement;
}

namespace glimmerix::ui {

class ControlSchemeXmlParser {
public:
    explicit ControlSchemeXmlParser(ControlScheme scheme) : scheme(std::move(scheme)) {}

    // Returns false when the file could not be read completely.
    bool parse(const qvutil::FilePath& file);
    void onMapping(tinyxml2::XMLElement* element);
    void onCommand(tinyxml2::XMLElement* element, KeyBinding::Data& binding);

    // A key code read like the C library's atoi (leading spaces, a sign, digits up to the first
    // other character, 0 when there is no number), kept inside the range of int.
    static int readKeyCode(const char* text);
    // "true" as the first four characters of the text.
    static bool readFlag(const char* text);

private:
    ControlScheme scheme;
};

} // namespace glimmerix::ui
