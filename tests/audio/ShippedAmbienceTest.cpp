// The shipped ambience: every sound the environment list, the weather presets and the music name
// has a sound-list row and a file, and every chatter folder has happy and sad lines.
#include "audio/AudioList.h"
#include "audio/EnvironmentRegion.h"
#include "platform/files/FilePath.h"
#include "platform/files/FileRoots.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace {

TEST(ShippedAmbienceTest, EveryAmbienceSoundHasARowAndAFile)
{
    // The resource root is set first, because the existence checks on the chatter paths below
    // resolve against it.
    qvutil::setLocationRoot(qvutil::Resources, VH_RESOURCE_DIR);
    audio::AudioList list;
    std::ifstream file(std::string(VH_RESOURCE_DIR) + "/data/sounds/environmentlist.csv");
    std::stringstream text;
    text << file.rdbuf();
    // A set, so a sound shared by several regions is looked up once.
    std::set<std::string> names;
    for (const audio::EnvironmentRegion& region : audio::parseEnvironmentList(text.str())) {
        // A region without sounds would add no name and otherwise slip through the lookups below.
        EXPECT_FALSE(region.sounds.empty()) << region.name;
        for (const audio::EnvironmentSound& sound : region.sounds) {
            names.insert(sound.name);
        }
    }
    for (const char* name :
         {"sfx_weather_rain_medium_loop", "sfx_weather_rain_heavy_loop", "sfx_weather_thunderstorm_loop",
          "sfx_weather_lightning_1", "sfx_weather_lightning_8", "bgm_desaster", "bgm_raid_battle",
          "bgm_raid_suspense", "bgm_ingame_1", "bgm_ingame_5"}) {
        names.insert(name);
    }
    for (const std::string& name : names) {
        const audio::SoundEntry* entry = list.findEntry(name);
        // A missing row ends the test here, since the entry is dereferenced next.
        ASSERT_NE(entry, nullptr) << name;
        EXPECT_TRUE(entry->path.exists()) << entry->path.getPath();
    }

    std::map<std::string, std::set<std::string>> moods;
    for (const std::string& path : list.getNamesWithPrefix("sounds/townies/chatter/")) {
        const std::filesystem::path p(path);
        // Twelve characters tell the moods apart whatever follows: a name starting with
        // "ambient_happy" is cut to "ambient_happ". The parent folder is the key.
        moods[p.parent_path().filename().string()].insert(p.filename().string().substr(0, 12));
        EXPECT_TRUE(qvutil::FilePath(path, qvutil::Resources).exists()) << path;
    }
    // Without this, an empty chatter list would pass, as both loops would have nothing to check.
    EXPECT_GT(moods.size(), 100u);
    for (const auto& [appearance, found] : moods) {
        // Equality of sets fails on a missing mood and on a file with another beginning.
        EXPECT_EQ(found, (std::set<std::string>{"ambient_happ", "ambient_sad_"})) << appearance;
    }
}

} // namespace
