/*
 * Checks the animation script command that plays a sound at the object a script runs for: how its
 * lines are read, when it asks for a sound, and that the shipped building scripts name sounds
 * which exist. The command has to be registered before a script is parsed, which the fixture does
 * ahead of each test. A runner then ties the parsed command to a node and, through a variable, to
 * the map object. A recorder takes the place of the speakers, so the tests see the requests and
 * need no audio engine.
 */
#include "audio/PlayAmbientCommand.h"

#include "audio/AudioController.h"
#include "audio/AudioList.h"
#include "engine/core/Node.h"
#include "framework/animation/AnimationScriptCache.h"
#include "game/world/MapObject.h"
#include "platform/files/FilePath.h"
#include "platform/files/FileRoots.h"
#include "platform/util/Random.h"
#include "tests/support/audio/RecordingSoundComponent.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

// A plain object on the map, for sounds to belong to.
class Thing : public game::map::MapObject {
public:
    using MapObject::MapObject;
    // Nothing from here on does any work, as the command only passes the object on to the audio.
    int getUpdateCategory() override { return NoUpdate; }
    game::drawables::IDrawable* createDrawable() override { return nullptr; }
    void onGameStarted() override {}
    void onGameResumed() override {}
    game::DataChunk* save(game::map::TileMapSerializingContext&) override { return nullptr; }
    bool load(game::DataChunk&, game::map::TileMapDeSerializingContext&) override { return false; }
};

using game::audio::PlayAmbientCommand;

class PlayAmbientCommandTest : public ::testing::Test {
protected:
    void SetUp() override { PlayAmbientCommand::registerCommands(); }
    // Running a command may have created the controller, which would otherwise live on into the
    // next test.
    void TearDown() override { audio::AudioController::destroyInstance(); }

    // The items of the script's only sequence.
    const std::vector<util::AnimationScriptItem*>& parse(const std::string& text)
    {
        // The fixture keeps the script, because the items returned belong to it. Another call
        // replaces the script, and the items of the earlier one must not be used after that.
        script = std::make_unique<util::AnimationScript>("test");
        // The header opens the sequence that the lines of the text then fall into.
        script->parse("[idle]\n" + text);
        return script->getFirstSequence()->getItems();
    }

    std::unique_ptr<util::AnimationScript> script;
};

TEST_F(PlayAmbientCommandTest, ReadsItsKeysInAnyOrderClampsAndLeavesOtherLinesToTheNextItem)
{
    // The first four lines make one command, although the chance comes before the sound. The echo
    // line is not one of its keys and ends it, so the lines after it begin a second command.
    const auto& items = parse("play_ambient_chance:1.5\n"
                              "play_ambient:sfx_first extra\n"
                              "play_ambient_volume:-0.2\n"
                              "play_ambient:sfx_chimney\n"
                              "echo: after\n"
                              "play_ambient_chance:0.25\n"
                              "play_ambient_volume:x\n");
    ASSERT_EQ(items.size(), 3u);
    auto* first = dynamic_cast<PlayAmbientCommand*>(items[0]);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->soundName, "sfx_chimney") << "the last value wins";
    // The chance of 1.5 is cut to 1 and the volume of -0.2 is raised to 0.
    EXPECT_FLOAT_EQ(first->chance, 1.0f);
    EXPECT_FLOAT_EQ(first->volume, 0.0f);
    EXPECT_NE(dynamic_cast<util::AnimationScript_Echo*>(items[1]), nullptr);
    auto* second = dynamic_cast<PlayAmbientCommand*>(items[2]);
    ASSERT_NE(second, nullptr);
    // A command can come from its other keys alone; its sound name is then empty.
    EXPECT_EQ(second->soundName, "");
    EXPECT_FLOAT_EQ(second->chance, 0.25f);
    EXPECT_FLOAT_EQ(second->volume, 0.0f) << "no number reads as 0";
}

TEST_F(PlayAmbientCommandTest, PlaysAtTheScriptsObjectWhenVisibleAndTheDrawAllows)
{
    const auto& items = parse("play_ambient:sfx_chimney\n");
    ASSERT_EQ(items.size(), 1u);
    auto* command = dynamic_cast<PlayAmbientCommand*>(items[0]);
    ASSERT_NE(command, nullptr);

    testsupport::ScopedSoundRecorder sounds;
    Thing chimney("chimney", 1, 1);
    cocos2d::Node* node = cocos2d::Node::create();
    node->retain();
    util::AnimationScriptDelegateAction* runner = script->getFirstSequence()->createRunner(false);
    // Retained for the length of the test, as is the node; the runner is released first because
    // the node is its target.
    runner->retain();
    runner->startWithTarget(node);

    // Without the "object" variable the command has no place to play at and asks for nothing.
    command->execute(runner);
    EXPECT_TRUE(sounds.getRequests().empty()) << "no object";
    runner->setVariable("object", &chimney);
    for (int i = 0; i < 3; ++i) {
        command->execute(runner);
    }
    // The script gives no chance, so this also shows that it is 1 by default.
    ASSERT_EQ(sounds.getRequests().size(), 3u) << "chance 1 plays every time";
    EXPECT_EQ(sounds.getRequests()[0].soundId, "sfx_chimney");
    EXPECT_EQ(sounds.getRequests()[0].object, &chimney);
    EXPECT_EQ(sounds.getRequests()[0].channel, audio::AudioController::ObjectsChannel);

    // Cleared so that the checks for no request below do not see the three from before.
    sounds.clearRequests();
    node->setVisible(false);
    command->execute(runner);
    EXPECT_TRUE(sounds.getRequests().empty()) << "a hidden node is silent";

    node->setVisible(true);
    command->chance = 0.0f;
    // The seed makes the twenty draws the same in every run. With chance 0 not one of them may
    // play.
    qvutil::globalRandom.setSeed(12345);
    for (int i = 0; i < 20; ++i) {
        command->execute(runner);
    }
    EXPECT_TRUE(sounds.getRequests().empty()) << "chance 0";
    runner->release();
    node->release();
}

// The buildings whose animation scripts run on the map (the tavern's guests, the well's drawing and
// the herb gardener) are heard: each script plays sounds that the sound list names and ships.
TEST_F(PlayAmbientCommandTest, TheBuildingsAnimationsPlaySoundsOfTheShippedSoundList)
{
    // Kept so that the root can be put back at the end; the list and the files' existence are both
    // looked up under it.
    const std::string previous = qvutil::getLocationRoot(qvutil::Resources);
    qvutil::setLocationRoot(qvutil::Resources, VH_RESOURCE_DIR);
    audio::AudioList list;
    for (const char* name : {"building_tavern_01", "ani_well_00", "ani_herbgarden_00"}) {
        // A script that cannot be opened gives an empty text and so no commands, which the count
        // after the loops reports.
        std::ifstream file(std::string(VH_RESOURCE_DIR) + "/animations/" + name + ".animation");
        std::stringstream text;
        text << file.rdbuf();
        util::AnimationScript shipped(name);
        shipped.parse(text.str());
        int commands = 0;
        for (const auto& [sequenceName, sequence] : shipped.getSequences()) {
            for (util::AnimationScriptItem* item : sequence->getItems()) {
                // The sequences hold other kinds of items too, and the cast passes over those.
                if (auto* command = dynamic_cast<PlayAmbientCommand*>(item)) {
                    ++commands;
                    const audio::SoundEntry* entry = list.findEntry(command->soundName);
                    ASSERT_NE(entry, nullptr) << name << " [" << sequenceName << "] " << command->soundName;
                    EXPECT_TRUE(entry->path.exists()) << entry->path.getPath();
                    // With chance 0 the command would name a valid sound and still never be heard.
                    EXPECT_GT(command->chance, 0.0f) << name;
                }
            }
        }
        EXPECT_GT(commands, 0) << name << " plays no sound";
    }
    qvutil::setLocationRoot(qvutil::Resources, previous);
}

} // namespace
