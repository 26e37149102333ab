// The content of the encyclopedia: for each help tab, in tab order, its id, its title and the
// blocks of its page in page order, beginning with the page title. One table per page; the pages
// are built from these tables by one loop (HelpBasePage::addBlocks).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace vhui {

enum class HelpBlockKind {
    Title,           // first: the text
    Section,         // first: the anchor id, second: the title
    Text,            // first: the text
    Image,           // first: the image name
    ControlModeText, // first: the gamepad text, second: the mouse-and-keyboard text
};

struct HelpBlock {
    HelpBlockKind kind;
    const char* first;
    const char* second = "";
};

struct HelpTopic {
    const char* tabId;
    const char* tabTitle;
    std::vector<HelpBlock> blocks;
};

// The ten topics, in the order of the help tabs.
enum HelpTopicIndex : std::size_t {
    HelpTutorial,
    HelpBuildings,
    HelpTownies,
    HelpResources,
    HelpDisasters,
    HelpTrading,
    HelpSatisfactions,
    HelpResearch,
    HelpMilitary,
    HelpWeather,
    HelpTopicCount
};

const std::vector<HelpTopic>& getHelpTopics();

} // namespace vhui
