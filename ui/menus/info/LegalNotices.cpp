#include "ui/menus/info/LegalNotices.h"

#include "platform/files/FilePath.h"

#include <fstream>

namespace vhui {

const std::vector<LegalNotice>& getLegalNotices()
{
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
    std::ifstream in(path.getNativePath(), std::ios::binary);
    if (!in) {
        return std::string();
    }
    std::string text(MaxNoticeBytes, '\0');
    in.read(&text[0], std::streamsize(text.size()));
    text.resize(std::size_t(in.gcount()));
    // Line breaks only: a tab shows as a gap of spaces.
    for (char& c : text) {
        if (c == '\r') {
            c = ' ';
        } else if (c == '\t') {
            c = ' ';
        }
    }
    return text;
}

} // namespace vhui
