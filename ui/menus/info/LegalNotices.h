// The third-party code and data the game's executable and resource tree hold, in display order:
// the name shown and the resource file holding the licence notice as its package ships it.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace vhui {

struct LegalNotice {
    const char* name;
    // Below the resource root.
    const char* file;
};

const std::vector<LegalNotice>& getLegalNotices();

// The notice's text; empty when the file is missing or unreadable. Reads at most MaxNoticeBytes.
std::string readLegalNotice(const LegalNotice& notice);
constexpr std::size_t MaxNoticeBytes = 256 * 1024;

} // namespace vhui
