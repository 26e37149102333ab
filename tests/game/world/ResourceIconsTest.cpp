/*
 * Holds the frame sheet of the resource icons against the resource table in both directions: each
 * resource found by index needs a frame named after its icon file, and the number of distinct
 * frame names must equal the number of resources.
 */
#include "game/eco/Resource.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <set>
#include <string>

TEST(ResourceIcons, TheGeneratedSheetHasAFrameForEveryResource)
{
    tinyxml2::XMLDocument document;
    const std::string path = std::string(VH_RESOURCE_DIR) + "/images/hud/resources.xml";
    ASSERT_EQ(document.LoadFile(path.c_str()), tinyxml2::XML_SUCCESS) << path;
    std::set<std::string> frames;
    for (const tinyxml2::XMLElement* sprite = document.RootElement()->FirstChildElement("sprite"); sprite;
         sprite = sprite->NextSiblingElement("sprite")) {
        frames.insert(sprite->Attribute("n"));
    }
    // An int counter, because a std::uint8_t would wrap from 255 to 0 and the loop would not end.
    for (int index = 1; index < 256; ++index) {
        if (const game::eco::Resource* resource =
                game::eco::Resource::findByIndex(static_cast<std::uint8_t>(index))) {
            EXPECT_EQ(frames.count(resource->getIconFile()), 1u) << resource->getId();
        }
    }
    EXPECT_EQ(frames.size(), game::eco::Resource::getAll().size())
        << "one frame per resource, \"none\" included";
}
