// Hostile quest databases read with the quest sources built under AddressSanitizer: broken,
// deeply nested, cyclic and oversized documents give an error or a partial list, never a fault.
#include "game/quests/Quest.h"
#include "game/quests/QuestDB_XmlParser.h"
#include "game/quests/QuestHandler.h"
#include "platform/files/FilePath.h"
#include "platform/files/FileRoots.h"
#include "tests/support/TempSaveRoot.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>

// The fuzzer's entry point is defined outside this source and declared here with C linkage, so the
// test can call it directly with chosen bytes, as the libFuzzer driver would.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

// Two routes into the parser: files on disk, where includes can be followed, then raw buffers
// through the fuzzer entry. The first half checks how many quests survive; the second has no
// expectations and relies on the sanitizer to stop the run.
TEST(QuestDatabaseAsan, HostileDocumentsAreRefusedOrReadInPart)
{
    vhtest::TempDir resources;
    const std::string previous = qvutil::getLocationRoot(qvutil::Resources);
    qvutil::setLocationRoot(qvutil::Resources, resources.path());
    // Includes resolve against the resource root, so both halves of the ping and pong cycle must
    // exist on disk before the first load.
    const std::string files[][2] = {
        {"self.xml", R"(<questdb><quest id="a"/><include file="self.xml"/><quest id="b"/></questdb>)"},
        {"ping.xml", R"(<questdb><include file="pong.xml"/><quest id="c"/></questdb>)"},
        {"pong.xml", R"(<questdb><include file="ping.xml"/><quest id="d"/></questdb>)"},
        {"cut.xml", R"(<questdb><quest id="e"><objectives><stock/></objectives></quest><quest id="f"><onSu)"},
        {"nested.xml", R"(<questdb><quest id="g"><quest id="h"><rewards><quest/></rewards></quest></quest>)"
                       R"(<conversation><statement/><conversation><statement/></conversation></conversation>)"
                       R"(<ticket title="t"/><onStarted notification="n"/></questdb>)"},
    };
    for (const auto& file : files) {
        // The stream is a temporary: it is flushed and closed at the end of the statement, so each
        // file is complete before anything reads it.
        std::ofstream(resources.path() + "/" + file[0], std::ios::binary) << file[1];
    }
    auto self = game::loadQuestDatabase(qvutil::FilePath("self.xml", qvutil::Resources), nullptr);
    ASSERT_TRUE(self);
    // Quests a and b: the self-include adds no second copy, and the element after it is still
    // read.
    EXPECT_EQ(self->getQuests().size(), 2u);
    auto ping = game::loadQuestDatabase(qvutil::FilePath("ping.xml", qvutil::Resources), nullptr);
    ASSERT_TRUE(ping);
    EXPECT_EQ(ping->getQuests().size(), 2u);
    // Quest e is complete before the cut, yet the whole document is refused.
    EXPECT_EQ(game::loadQuestDatabase(qvutil::FilePath("cut.xml", qvutil::Resources), nullptr), nullptr);
    auto nested = game::loadQuestDatabase(qvutil::FilePath("nested.xml", qvutil::Resources), nullptr);
    ASSERT_TRUE(nested);
    // Only the outer quest g counts; h sits inside it and does not become an entry of the
    // database.
    ASSERT_EQ(nested->getQuests().size(), 1u);
    EXPECT_EQ(nested->getQuests()[0]->id, "g");

    std::string deep;
    for (int i = 0; i < 5000; ++i) {
        deep += "<quest><objectives>";
    }
    // The last input needs its explicit length, because a string built from the bare literal would
    // end at the embedded NUL.
    const std::string inputs[] = {deep, std::string(1 << 16, '<'),
                                  "<questdb><quest id=\"x\" title=\"\xff\xfe\"/>",
                                  std::string("<questdb>\0<quest/></questdb>", 27)};
    for (const std::string& input : inputs) {
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
    }
    qvutil::setLocationRoot(qvutil::Resources, previous);
}
