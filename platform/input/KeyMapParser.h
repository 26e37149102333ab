// Reads key-map files ("keymap.xml" and the downloaded copy) into a key-map list. The parser acts
// on the start tag of each element in document order, wherever it stands, so elements after the
// end of a "keyMap" element still go into that key map.
#pragma once

#include "platform/files/FilePath.h"

#include <string>
#include <vector>

namespace qvutil {
class KeyMap;
}

namespace qvinternal {

class KeyMapParser {
public:
    // The target list holds one reference on each key map; a later map for the same vendor and
    // product releases and replaces the earlier one at the end of the list.
    explicit KeyMapParser(std::vector<qvutil::KeyMap*>* target);

    // attributes: name, value, name, value, ..., null (the SAX adapter's form).
    void startElement(void* context, const char* name, const char** attributes);
    void endElement(void* context, const char* name);
    void textHandler(void* context, const char* text, int length);

    // Parses the file; a missing or unreadable file or one the XML reader rejects adds nothing.
    bool parseFile(const qvutil::FilePath& path);
    bool parseText(const char* data, size_t size);

private:
    void startKeyMap(const char** attributes);

    qvutil::KeyMap* m_current = nullptr;
    std::vector<qvutil::KeyMap*>* m_target;
};

// A decimal attribute as the key-map file reads it: leading blanks, an optional sign and digits;
// reading stops at the first other character and a value without digits gives 0.
int parseKeyMapNumber(const char* text);

} // namespace qvinternal
