/*
 * Holds a fixed table of component names and resource files, and turns the file of one entry into
 * displayable text. The table fixes the display order; a reader walks it and asks for each text in
 * turn, and nothing is cached between calls.
 */
#include "ui/menus/info/LegalNotices.h"

#include "platform/files/FilePath.h"

namespace vhui {

const std::vector<LegalNotice>& getLegalNotices()
{
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    static const std::vector<LegalNotice> notices{
        {"Google Noto Fonts", "legal/fonts-noto-core.copyright"},
        {"libz", "legal/zlib1g.copyright"},
        {"libpng", "legal/libpng16-16.copyright"},
        {"libfreetype2", "legal/libfreetype6.copyright"},
        {"GLFW", "legal/libglfw3.copyright"},
        {"GLEW", "legal/libglew2.2.copyright"},
        {"libglvnd (libGL)", "legal/libgl1.copyright"},
        {"OpenAL Soft", "legal/libopenal1.copyright"},
        {"TinyXML-2", "legal/libtinyxml2-9.copyright"},
        {"JsonCpp", "legal/libjsoncpp25.copyright"},
        {"libjpeg-turbo", "legal/libjpeg62-turbo.copyright"},
        {"Fontconfig", "legal/libfontconfig1.copyright"},
        {"libcurl", "legal/libcurl4.copyright"},
        {"stb (stb_vorbis)", "legal/libstb0.copyright"},
        {"Game Icons", "CREDITS"},
    };
    return notices;
}

std::string readLegalNotice(const LegalNotice& notice)
{
    const qvutil::FilePath path(notice.file, qvutil::Resources);
    if (!path.exists()) {
        return std::string();
    }
    qvutil::InputStreamHandle in = path.openInputStream();
    // A longer file is cut at 262144 bytes without any sign of it in the result.
    qvutil::DataBuffer bytes = in.readAtMost(static_cast<int>(MaxNoticeBytes));
    std::string text;
    if (bytes.data && bytes.size > 0) {
        text.assign(reinterpret_cast<const char*>(bytes.data), static_cast<std::size_t>(bytes.size));
    }
    // The text has its own copy by now, and the buffer is released for an empty read as well.
    qvutil::freeBuffer(bytes);
    // Line breaks only: a tab shows as a gap of spaces.
    for (char& c : text) {
        // Characters are swapped one for one, so "\r\n" becomes a space and a line break, and the
        // length stays the same.
        if (c == '\r') {
            c = ' ';
        } else if (c == '\t') {
            c = ' ';
        }
    }
    return text;
}

} // namespace vhui
