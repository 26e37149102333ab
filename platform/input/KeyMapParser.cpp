/*
 * Parses key-map XML into KeyMap objects appended to the target list. parseFile reads the bytes
 * and passes them to parseText, which builds the whole XML tree and then replays it as start and
 * end calls with null-terminated attribute arrays. A "keyMap" start creates a map and makes it
 * m_current; later mapping elements write into that map until another one is created. m_current
 * outlives a parse call, so the map it names must stay alive while the parser is in use.
 */
#include "platform/input/KeyMapParser.h"

#include "platform/input/KeyMap.h"

#include <cctype>
#include <climits>
#include <cstring>
#include <tinyxml2.h>

namespace qvinternal {

using qvutil::KeyMap;

int parseKeyMapNumber(const char* text)
{
    if (!text) {
        return 0;
    }
    while (std::isspace(static_cast<unsigned char>(*text))) {
        ++text;
    }
    bool negative = false;
    if (*text == '+' || *text == '-') {
        negative = *text == '-';
        ++text;
    }
    long long value = 0;
    while (std::isdigit(static_cast<unsigned char>(*text))) {
        // Saturate rather than overflow on absurdly long numbers.
        if (value < INT_MAX) {
            value = value * 10 + (*text - '0');
        }
        ++text;
    }
    // The loop stops adding digits once the value reaches INT_MAX, so 99999999999 halts at
    // 9999999999 and is cut to 2147483647 here; negated, that still fits an int.
    if (value > INT_MAX) {
        value = INT_MAX;
    }
    return static_cast<int>(negative ? -value : value);
}

KeyMapParser::KeyMapParser(std::vector<KeyMap*>* target) : m_target(target) {}

namespace {

bool inRange(int value, int first, int last)
{
    return value >= first && value <= last;
}

} // namespace

void KeyMapParser::startKeyMap(const char** attributes)
{
    std::string vendorId;
    std::string productId;
    std::string name;
    int layout = qvutil::KeyMapLayoutNone;
    bool hasVendor = false;
    bool hasProduct = false;
    for (const char** a = attributes; a && a[0] && a[1]; a += 2) {
        if (std::strcmp(a[0], "vendorId") == 0) {
            vendorId = a[1];
            hasVendor = true;
        } else if (std::strcmp(a[0], "productId") == 0) {
            productId = a[1];
            hasProduct = true;
        } else if (std::strcmp(a[0], "name") == 0) {
            name = a[1];
        } else if (std::strcmp(a[0], "layout") == 0) {
            // An unknown name leaves layout unchanged, so the starting KeyMapLayoutNone stands and
            // the map is still created.
            qvutil::parseKeyMapLayout(a[1], &layout);
        }
    }
    if (!hasVendor || !hasProduct || vendorId.empty() || productId.empty() || !m_target) {
        return;
    }
    // Erasing invalidates the iterator, so the loop must end right there. m_current may name the
    // map just released; it is overwritten below before anything reads it.
    for (auto it = m_target->begin(); it != m_target->end(); ++it) {
        if ((*it)->vendorId == vendorId && (*it)->productId == productId) {
            (*it)->release();
            m_target->erase(it);
            break;
        }
    }
    // The list's reference is the one the new map starts with.
    m_current = new KeyMap(vendorId, productId, name, layout);
    m_target->push_back(m_current);
}

void KeyMapParser::startElement(void*, const char* name, const char** attributes)
{
    if (!name) {
        return;
    }
    if (std::strcmp(name, "keyMap") == 0) {
        startKeyMap(attributes);
        return;
    }
    // Mapping elements ahead of the first key map have nowhere to go and are dropped.
    if (!m_current) {
        return;
    }
    enum Kind { Button, ButtonToAxis, Axis, AxisToButton, Flags };
    Kind kind;
    if (std::strcmp(name, "button") == 0) {
        kind = Button;
    } else if (std::strcmp(name, "buttonToAxis") == 0) {
        kind = ButtonToAxis;
    } else if (std::strcmp(name, "axis") == 0) {
        kind = Axis;
    } else if (std::strcmp(name, "axisToButton") == 0) {
        kind = AxisToButton;
    } else if (std::strcmp(name, "flags") == 0) {
        kind = Flags;
    } else {
        return;
    }

    // Raw code 0 is valid, so -1 marks a missing scanCode; logical indexes start at 1, which
    // leaves 0 free to mean absent.
    int scanCode = -1;
    int keyCode = 0;
    int axis = 0;
    int negative = 0;
    int positive = 0;
    int flags = 0;
    for (const char** a = attributes; a && a[0] && a[1]; a += 2) {
        const char* key = a[0];
        int value = parseKeyMapNumber(a[1]);
        if (std::strcmp(key, "scanCode") == 0) {
            scanCode = value;
        } else if (std::strcmp(key, "keyCode") == 0) {
            // An out-of-range value counts as absent, so it leaves an earlier one in place.
            if (inRange(value, KeyMap::kFirstButton, KeyMap::kLastButton)) {
                keyCode = value;
            }
        } else if (std::strcmp(key, "axis") == 0) {
            if (inRange(value, KeyMap::kFirstAxis, KeyMap::kLastAxis)) {
                axis = value;
            }
        } else if (std::strcmp(key, "keyCodeNegative") == 0) {
            if (inRange(value, KeyMap::kFirstButton, KeyMap::kLastButton)) {
                negative = value;
            }
        } else if (std::strcmp(key, "keyCodePositive") == 0) {
            if (inRange(value, KeyMap::kFirstButton, KeyMap::kLastButton)) {
                positive = value;
            }
        } else if (std::strcmp(key, "value") == 0) {
            flags = value;
        }
    }

    switch (kind) {
    case Button:
        // scanCode 304 with keyCode 6 stores buttons[304] = 6; keyCode 18 fails the range test,
        // stays 0 and stores nothing. A repeated scanCode overwrites the earlier entry.
        if (scanCode >= 0 && keyCode != 0) {
            m_current->buttons[scanCode] = keyCode;
        }
        break;
    case ButtonToAxis:
        if (scanCode >= 0 && axis != 0) {
            m_current->buttonAxes[scanCode] = axis;
        }
        break;
    case Axis:
        if (scanCode >= 0 && axis != 0) {
            m_current->axes[scanCode] = axis;
        }
        break;
    case AxisToButton:
        if (scanCode >= 0 && negative != 0 && positive != 0) {
            m_current->axisButtons[scanCode] = {negative, positive};
        }
        break;
    case Flags:
        // Replaces the whole value, so the last element wins and one without a "value" attribute
        // sets 0.
        m_current->flags = flags;
        break;
    }
}

void KeyMapParser::endElement(void*, const char*) {}

void KeyMapParser::textHandler(void*, const char*, int) {}

namespace {

// Feeds the start tags of an element tree to the parser in document order.
void walk(KeyMapParser& parser, const tinyxml2::XMLElement* element)
{
    // Siblings are looped and children recursed, which gives document order; recursion goes as
    // deep as the elements nest.
    for (; element; element = element->NextSiblingElement()) {
        std::vector<const char*> attributes;
        for (const tinyxml2::XMLAttribute* a = element->FirstAttribute(); a; a = a->Next()) {
            attributes.push_back(a->Name());
            attributes.push_back(a->Value());
        }
        // startElement finds the end by this null; with no attributes it is the only entry.
        attributes.push_back(nullptr);
        parser.startElement(nullptr, element->Name(), attributes.data());
        walk(parser, element->FirstChildElement());
        parser.endElement(nullptr, element->Name());
    }
}

} // namespace

bool KeyMapParser::parseText(const char* data, size_t size)
{
    if (!data || size == 0) {
        return false;
    }
    tinyxml2::XMLDocument document;
    // The tree must parse completely before any element is replayed, so a rejected text changes no
    // map.
    if (document.Parse(data, size) != tinyxml2::XML_SUCCESS) {
        return false;
    }
    walk(*this, document.FirstChildElement());
    return true;
}

bool KeyMapParser::parseFile(const qvutil::FilePath& path)
{
    if (!path.isValid() || !path.exists()) {
        return false;
    }
    qvutil::InputStreamHandle in = path.openInputStream();
    if (!in.isOpen()) {
        return false;
    }
    qvutil::DataBuffer buffer = in.readAll();
    // A null buffer is passed with size 0, which parseText refuses. The buffer is freed only after
    // parsing, and the maps hold their own string copies.
    bool parsed = parseText(reinterpret_cast<const char*>(buffer.data), buffer.data ? buffer.size : 0);
    qvutil::freeBuffer(buffer);
    return parsed;
}

} // namespace qvinternal
