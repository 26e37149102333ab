/*
 * Turns texts of semicolon-separated rows into sound lists and checks the entries, their ids and
 * channels, and the ways to find one again. Most tests bring their own text and need no audio
 * engine. The test of the shipped list sets the resource root first and then builds the list
 * without a text. The last test covers the choice among several names and replaces the game's
 * random source while it runs.
 */
#include "audio/AudioList.h"

#include "game/world/RandomSource.h"
#include "platform/files/FilePath.h"
#include "platform/files/FileRoots.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using audio::AudioList;
using audio::SoundEntry;

TEST(AudioListTest, ReadsRowsSkippingCommentsBlanksAndRowsWithoutNameOrChannel)
{
    // The fields are name, folder, channel, preload, range and volume. Rows end in \r\n, \n, a
    // lone \r or the end of the text, and all four occur here. The row without a name and the one
    // without a channel are dropped.
    const AudioList list("# name;folder;channel\r\n"
                         "\n"
                         "#commented;ui;interface;1;3;1\n"
                         "  first ; music ; music ; 1 ; 2.5 ; 0.75 \r"
                         "second;;interface;0;;\r\n"
                         ";ui;interface;0;0;1\n"
                         "nochannel;ui;;0;0;1\n"
                         "third;ui/sub;interface;yes;x;0.5e0\n"
                         "short;ui;objects");
    ASSERT_EQ(list.getEntries().size(), 4u);
    EXPECT_EQ(list.findEntry("commented"), nullptr);

    const SoundEntry* first = list.findEntry("first");
    ASSERT_NE(first, nullptr);
    // Ids count from 1 over the rows that are kept, so the comment lines before this one use up
    // none.
    EXPECT_EQ(first->id, 1);
    EXPECT_EQ(first->path.getPath(), "sounds/music/first.ogg");
    // Channels are numbered from 0 as they first appear: music 0, interface 1 and, with the last
    // row, objects 2.
    EXPECT_EQ(first->channel, 0);
    EXPECT_TRUE(first->preload);
    EXPECT_FLOAT_EQ(first->range, 2.5f);
    EXPECT_FLOAT_EQ(first->volume, 0.75f);

    // Empty folder: directly in "sounds"; empty range and volume read as 0 (silent, unattenuated).
    const SoundEntry* second = list.findEntry("second");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->id, 2);
    EXPECT_EQ(second->path.getPath(), "sounds/second.ogg");
    EXPECT_EQ(second->channel, 1);
    EXPECT_FALSE(second->preload);
    EXPECT_FLOAT_EQ(second->range, 0.0f);
    EXPECT_FLOAT_EQ(second->volume, 0.0f);

    // Dropped rows take no id; text that is no number reads as 0.
    const SoundEntry* third = list.findEntry("third");
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->id, 3);
    EXPECT_EQ(third->path.getPath(), "sounds/ui/sub/third.ogg");
    // The preload flag need not be "1": "yes" sets it too, while an empty field leaves it off.
    EXPECT_TRUE(third->preload);
    EXPECT_FLOAT_EQ(third->range, 0.0f);
    EXPECT_FLOAT_EQ(third->volume, 0.5f);

    // Missing trailing fields are empty.
    const SoundEntry* shortRow = list.findEntry("short");
    ASSERT_NE(shortRow, nullptr);
    EXPECT_EQ(shortRow->channel, 2);
    EXPECT_FALSE(shortRow->preload);
    EXPECT_FLOAT_EQ(shortRow->volume, 0.0f);
}

TEST(AudioListTest, ADuplicateRowKeepsTheFirstButStillTakesAnIdAndRegistersItsChannel)
{
    AudioList list("a;one;music;0;1;1\n"
                   "a;two;weather;0;9;0.5\n"
                   "b;ui;interface;0;0;1\n");
    const SoundEntry* a = list.findEntry("a");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->path.getPath(), "sounds/one/a.ogg");
    EXPECT_EQ(a->channel, 0);
    EXPECT_FLOAT_EQ(a->volume, 1.0f);
    ASSERT_NE(list.findEntry("b"), nullptr);
    // The rows take the ids 1, 2 and 3, and 2 goes to the dropped duplicate. Code must therefore
    // not take the number of entries for the highest id.
    EXPECT_EQ(list.findEntry("b")->id, a->id + 2);
    // "weather" came second, so "interface" is the third channel.
    EXPECT_EQ(list.findEntry("b")->channel, 2);
    EXPECT_EQ(list.getChannelNames(), (std::vector<std::string>{"music", "weather", "interface"}));
    EXPECT_EQ(list.channelIndex("weather"), 1);
    // The differently written name is not taken for "weather" but gets the index after the three
    // known channels.
    EXPECT_EQ(list.channelIndex("Weather"), 3) << "names compare exactly";
}

TEST(AudioListTest, FindsAnEntryByNameFileNameOrPath)
{
    const AudioList list("sfx.two.dots;dir.with.dot;interface;0;0;1\nplain;ui;interface;0;0;1\n");
    // A bare name with dots loses its last part as an extension; its file path finds it.
    const SoundEntry* dotted = &list.getEntries().at("sfx.two.dots");
    // The lookup cuts the text at the last dot, leaving "sfx.two", which no row has. With ".ogg"
    // added, only the extension is cut and the whole name remains.
    EXPECT_EQ(list.findEntry("sfx.two.dots"), nullptr);
    EXPECT_EQ(list.findEntry("sounds/dir.with.dot/sfx.two.dots.ogg"), dotted);
    EXPECT_EQ(list.findEntry("sfx.two.dots.ogg"), dotted);
    const SoundEntry* plain = list.findEntry("plain");
    ASSERT_NE(plain, nullptr);
    // Folders are ignored, even wrong ones, and only the last part of the path counts. In
    // "a.b/plain" the dot belongs to the folder and is not taken for an extension.
    for (const char* text : {"plain.ogg", "sounds/ui/plain.ogg", "other/dir.x/plain.ogg", "a.b/plain"}) {
        EXPECT_EQ(list.findEntry(text), plain) << text;
    }
    EXPECT_EQ(list.findEntry("missing"), nullptr);
}

TEST(AudioListTest, PrefixQueryReturnsPathsInNameOrder)
{
    // The rows stand in reverse on purpose, so that the sorted result cannot come from their
    // order. The third row lies in another folder and fails the prefix, which is compared with the
    // whole path.
    const AudioList list("sfx_happy_2;townies/chatter;objects;0;12;1\n"
                         "sfx_happy_1;townies/chatter;objects;0;12;1\n"
                         "sfx_other;townies;objects;0;12;1\n");
    EXPECT_EQ(list.getNamesWithPrefix("sounds/townies/chatter/sfx_happy"),
              (std::vector<std::string>{"sounds/townies/chatter/sfx_happy_1.ogg",
                                        "sounds/townies/chatter/sfx_happy_2.ogg"}));
    EXPECT_TRUE(list.getNamesWithPrefix("sounds/townies/chatter/sfx_sad").empty());
    const auto found = list.getNamesWithPrefix("sounds/townies/chatter/sfx_happy");
    // The paths returned can be given straight back to findEntry.
    EXPECT_EQ(list.findEntry(found.front()), list.findEntry("sfx_happy_1"));
}

TEST(AudioListTest, AnEmptyTextGivesAnEmptyCatalogue)
{
    // A text that is given is used even when it is empty; only the constructor without arguments,
    // used in the next test, reads the shipped list.
    const AudioList list("");
    EXPECT_TRUE(list.getEntries().empty());
    EXPECT_EQ(list.findEntry("bgm_menu"), nullptr);
}

TEST(AudioListTest, TheShippedListIntroducesTheChannelsInTheirRoleOrder)
{
    // Set before the list is built, because building it reads the file under this root.
    qvutil::setLocationRoot(qvutil::Resources, VH_RESOURCE_DIR);
    const AudioList list;
    const std::vector<std::string> roles = {"music",   "interface", "vocals",       "environment",
                                            "weather", "objects",   "object events"};
    // Stops the test before the first seven names are taken from a shorter list. More channels may
    // follow them, but these places are the numbers that the controller's channel constants stand
    // for.
    ASSERT_GE(list.getChannelNames().size(), roles.size());
    EXPECT_EQ(std::vector<std::string>(list.getChannelNames().begin(), list.getChannelNames().begin() + 7),
              roles);
    const std::map<std::string, int> intro = {{"bgm_menu", 0},
                                              {"bgm_intro_step1_zoom_in", 0},
                                              {"bgm_intro_step2_logo_appears", 0},
                                              {"sfx_ui_button_click", 1},
                                              {"sfx_ui_loadingscreen_finished", 1}};
    for (const auto& [name, channel] : intro) {
        const SoundEntry* entry = list.findEntry(name);
        ASSERT_NE(entry, nullptr) << name;
        EXPECT_EQ(entry->channel, channel) << name;
        // An entry with an empty volume field would be found and yet be silent.
        EXPECT_GT(entry->volume, 0.0f) << name;
        EXPECT_TRUE(entry->path.exists()) << entry->path.getPath();
    }
}

TEST(AudioListTest, PickRandomSoundTakesEveryNameAndTheOnlyOne)
{
    EXPECT_EQ(audio::pickRandomSound({"only"}), "only");
    EXPECT_EQ(audio::pickRandomSound({}), "");
    // Static, so that the lambda can read it without a capture; setting it decides the next draw.
    static std::uint32_t next = 0;
    game::map::setRandomSource([]() { return next; });
    const std::vector<std::string> names = {"a", "b", "c"};
    next = 0;
    EXPECT_EQ(audio::pickRandomSound(names), "a");
    // The 32-bit draw is scaled to the number of names, not reduced by a remainder. Three times
    // 0x55555555 is 2^32 - 1, just short of the second name, and three times 0x55555556 is 2^32 +
    // 2, just past it. The largest draw stays on the last name and does not run over the end.
    next = 0x55555555u;
    EXPECT_EQ(audio::pickRandomSound(names), "a");
    next = 0x55555556u;
    EXPECT_EQ(audio::pickRandomSound(names), "b");
    next = 0xffffffffu;
    EXPECT_EQ(audio::pickRandomSound(names), "c");
    // The source is global, so it is cleared for the tests that follow.
    game::map::setRandomSource(nullptr);
}

} // namespace
