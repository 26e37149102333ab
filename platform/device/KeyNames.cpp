/*
 * Turns a virtual-key code into display text in two stages: a fixed table for keys whose text
 * cannot be computed, then arithmetic on the unbroken code ranges of digits, letters, number pad
 * and function keys. The table is asked first, so an entry there wins over a range. A code covered
 * by neither gives an empty text, which callers have to expect.
 */
#include "platform/device/KeyNames.h"

namespace qvplatform {

namespace {

// Names as a US keyboard layout shows them, for the codes the key-binding pages use.
const char* namedKey(int vk)
{
    // Null rather than an empty text marks a code outside the table; getKeyName takes it as the
    // sign to try its ranges.
    switch (vk) {
    case 0x08:
        return "Backspace";
    case 0x09:
        return "Tab";
    case 0x0D:
        return "Enter";
    case 0x10:
        return "Shift";
    case 0x11:
        return "Ctrl";
    case 0x12:
        return "Alt";
    case 0x13:
        return "Pause";
    case 0x14:
        return "Caps Lock";
    case 0x1B:
        return "Esc";
    case 0x20:
        return "Space";
    case 0x21:
        return "Page Up";
    case 0x22:
        return "Page Down";
    case 0x23:
        return "End";
    case 0x24:
        return "Home";
    case 0x25:
        return "Left";
    case 0x26:
        return "Up";
    case 0x27:
        return "Right";
    case 0x28:
        return "Down";
    case 0x2C:
        return "Print Screen";
    case 0x2D:
        return "Insert";
    case 0x2E:
        return "Delete";
    case 0x5D:
        return "Application";
    case 0x6A:
        return "Num *";
    case 0x6B:
        return "Num +";
    case 0x6D:
        return "Num -";
    case 0x6E:
        return "Num Del";
    case 0x6F:
        return "Num /";
    case 0x90:
        return "Num Lock";
    case 0x91:
        return "Scroll Lock";
    // The left-hand codes share their text with the general ones (0x10 and 0xA0 both give
    // "Shift"), so a name cannot be mapped back to a single code.
    case 0xA0:
        return "Shift";
    case 0xA1:
        return "Right Shift";
    case 0xA2:
        return "Ctrl";
    case 0xA3:
        return "Right Ctrl";
    case 0xA4:
        return "Alt";
    case 0xA5:
        return "Right Alt";
    case 0xBA:
        return ";";
    case 0xBB:
        return "=";
    case 0xBC:
        return ",";
    case 0xBD:
        return "-";
    case 0xBE:
        return ".";
    case 0xBF:
        return "/";
    case 0xC0:
        return "`";
    case 0xDB:
        return "[";
    case 0xDC:
        return "\\";
    case 0xDD:
        return "]";
    case 0xDE:
        return "'";
    default:
        return nullptr;
    }
}

} // namespace

std::string getKeyName(int vk)
{
    if (const char* name = namedKey(vk)) {
        return name;
    }
    // These codes equal the ASCII characters. Lower-case letters do not belong here: 'a' is 0x61
    // and would come out as "Num 1" below.
    if ((vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z')) {
        return std::string(1, static_cast<char>(vk));
    }
    if (vk >= 0x60 && vk <= 0x69) {
        return "Num " + std::to_string(vk - 0x60);
    }
    // The first code gives 0x70 - 0x70 + 1 = "F1", the last 0x87 - 0x70 + 1 = "F24".
    if (vk >= 0x70 && vk <= 0x87) {
        return "F" + std::to_string(vk - 0x70 + 1);
    }
    return std::string();
}

} // namespace qvplatform
