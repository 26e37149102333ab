/*
 * Checks how quest XML turns into a QuestDatabase, from single attributes up to files that include
 * each other. Most tests hand a document in memory to parse and inspect the quests in the order
 * read; the include tests write files into a ResourceFolder and go through loadQuestDatabase.
 * Either way a malformed document gives null instead of a partial database. The elements test-flag
 * and test-log stand for real objectives and rewards, and names and texts flatten them into one
 * string for comparison.
 */
#include "game/quests/QuestDB_XmlParser.h"
#include "game/quests/QuestTickets.h"
#include "tests/game/quests/QuestFixtures.h"

#include <gtest/gtest.h>

#include <cstdint>

using game::Quest;
using game::QuestConditionOperator;
using game::QuestDatabase;
using game::QuestDB_XmlParser;
using questtest::ResourceFolder;
using questtest::TestObjective;
using questtest::TestReward;

// The test on hostile documents calls this fuzzer entry point directly, so its inputs also run
// through it in an ordinary test run.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

// Quests read before an error are dropped along with the database, so a test sees either a
// complete result or null.
std::unique_ptr<QuestDatabase> parse(const std::string& document)
{
    auto database = std::make_unique<QuestDatabase>();
    if (!QuestDB_XmlParser::parseData(document.data(), document.size(), nullptr, *database)) {
        return nullptr;
    }
    return database;
}

// The cast is unchecked and holds only while the documents use test-flag for their objectives.
// Closing each name with a semicolon makes order and count visible, as in "o1;o3;".
std::string names(const std::vector<std::unique_ptr<game::Objective>>& objectives)
{
    std::string text;
    for (const auto& objective : objectives) {
        text += static_cast<TestObjective*>(objective.get())->name + ";";
    }
    return text;
}

// Works like names, for rewards that must all be test-log elements.
std::string texts(const std::vector<std::unique_ptr<game::Reward>>& rewards)
{
    std::string text;
    for (const auto& reward : rewards) {
        text += static_cast<TestReward*>(reward.get())->text + ";";
    }
    return text;
}

} // namespace

TEST(QuestDatabase, ReadsAQuestWithItsGroupConditionsRewardsAndConversations)
{
    // Odd entries sit among valid ones here: a key without a name, a refused and an unknown
    // objective, an empty log text and timeouts with letters. Each must be dropped or read
    // leniently without harming its neighbours.
    auto database = parse(R"(<questdb>
      <group id="farm" avatar="farmer.png">
        <quest id="q1" title="T1" summary="S1" description="D1" start="instant" repeatable="true"
               isKeyQuest="true" finish="instant">
          <requires><key key="mill"/><key key="bakery"/><key/></requires>
          <start_condition operator="or" timeout="5.5"><test-flag name="s1"/></start_condition>
          <objectives operator="and_not" timeout="12abc"><test-flag name="o1"/><test-flag name="o2" refuse="true"/>
            <unknown-kind/><test-flag name="o3"><test-flag name="deep"/></test-flag></objectives>
          <fail_condition operator="OR" timeout="abc"><test-flag name="f1"/></fail_condition>
          <onStarted notification="N_START"><test-log text="start"/><test-log text=""/></onStarted>
          <onSuccess notification="N_OK"><conversation><statement message="M1" align="right" mood="happy"/>
            <statement message="M2" avatar="other.png"/></conversation><test-log text="ok"/></onSuccess>
          <onFailed><test-log text="fail"/></onFailed>
          <rewards xp="off"><test-log text="final" xp="40"/></rewards>
          <test-flag name="direct"/>
        </quest>
      </group>
      <quest id="q2" avatar="own.png" visible="false"/>
      <quest id="q3" visible="false" ticket="true" repeatable="instant" start="random"/>
    </questdb>)");
    ASSERT_TRUE(database);
    ASSERT_EQ(database->getQuests().size(), 3u);
    const Quest& q1 = *database->getQuests()[0];
    EXPECT_EQ(q1.title + q1.summary + q1.description, "T1S1D1");
    // The quest gives no avatar of its own, so it takes the one of its group.
    EXPECT_EQ(q1.avatar, "farmer.png");
    ASSERT_TRUE(q1.group);
    EXPECT_EQ(q1.group->id, "farm");
    EXPECT_EQ(q1.startMode, Quest::StartInstant);
    // The value "true" means RepeatCustom; the quests below show "instant" giving RepeatInstant
    // and a missing attribute giving RepeatNo.
    EXPECT_EQ(q1.repeatMode, Quest::RepeatCustom);
    EXPECT_TRUE(q1.isKeyQuest);
    EXPECT_TRUE(q1.finishInstant);
    EXPECT_TRUE(q1.visible);
    EXPECT_TRUE(q1.ticket);
    // Switching xp off on the rewards element outweighs the 40 on the reward inside it, so the
    // total is 0.
    EXPECT_FALSE(q1.giveExperience);
    EXPECT_EQ(q1.getExperience(nullptr), 0u);
    // The nameless key adds nothing, not even an empty entry that would have to be met.
    EXPECT_EQ(q1.requiredKeys, (std::set<std::string>{"bakery", "mill"}));
    EXPECT_EQ(q1.startOperator, QuestConditionOperator::Or);
    EXPECT_EQ(q1.objectivesOperator, QuestConditionOperator::AndNot);
    // Operators are matched with their case: "or" is understood, but "OR" ends up as And.
    EXPECT_EQ(q1.failOperator, QuestConditionOperator::And);
    EXPECT_FLOAT_EQ(q1.startTimeout, 5.5f);
    // A timeout is read as far as its digits go, so "12abc" gives 12 and "abc" gives 0.
    EXPECT_FLOAT_EQ(q1.objectivesTimeout, 12.0f);
    EXPECT_FLOAT_EQ(q1.failTimeout, 0.0f);
    // Refused, unknown and nested objectives are dropped; the quest stays.
    EXPECT_EQ(names(q1.startConditions), "s1;");
    EXPECT_EQ(names(q1.objectives), "o1;o3;");
    EXPECT_EQ(names(q1.failConditions), "f1;");
    // The log reward with the empty text is not made, which leaves one entry of the two.
    EXPECT_EQ(texts(q1.onStartedRewards), "start;");
    EXPECT_EQ(texts(q1.onSuccessRewards), "ok;");
    EXPECT_EQ(texts(q1.onFailedRewards), "fail;");
    EXPECT_EQ(texts(q1.rewards), "final;");
    EXPECT_EQ(q1.rewards[0]->getTypeName(), "test-log");
    // A notification becomes a conversation with a single statement that carries the quest's
    // avatar.
    ASSERT_TRUE(q1.onStartedConversation);
    ASSERT_EQ(q1.onStartedConversation->size(), 1u);
    EXPECT_EQ((*q1.onStartedConversation)[0].avatar, "farmer.png");
    EXPECT_EQ((*q1.onStartedConversation)[0].message, "N_START");
    // The conversation replaces the notification.
    ASSERT_TRUE(q1.onSuccessConversation);
    ASSERT_EQ(q1.onSuccessConversation->size(), 2u);
    EXPECT_EQ((*q1.onSuccessConversation)[0].message, "M1");
    EXPECT_EQ((*q1.onSuccessConversation)[0].align, 1);
    EXPECT_EQ((*q1.onSuccessConversation)[0].mood, "happy");
    // A statement without an avatar takes the quest's, which here came from the group, while the
    // second statement keeps its own.
    EXPECT_EQ((*q1.onSuccessConversation)[0].avatar, "farmer.png");
    EXPECT_EQ((*q1.onSuccessConversation)[1].avatar, "other.png");
    EXPECT_EQ((*q1.onSuccessConversation)[1].align, 0);
    // With neither a notification nor a conversation element the pointer stays null.
    EXPECT_FALSE(q1.onFailedConversation);

    const Quest& q2 = *database->getQuests()[1];
    EXPECT_FALSE(q2.group);
    EXPECT_EQ(q2.avatar, "own.png");
    // A quest without a start attribute gets StartCustom.
    EXPECT_EQ(q2.startMode, Quest::StartCustom);
    EXPECT_EQ(q2.repeatMode, Quest::RepeatNo);
    // The ticket flag follows visible when absent.
    EXPECT_FALSE(q2.ticket);
    const Quest& q3 = *database->getQuests()[2];
    EXPECT_TRUE(q3.ticket);
    EXPECT_FALSE(q3.visible);
    EXPECT_EQ(q3.startMode, Quest::StartRandom);
    EXPECT_EQ(q3.repeatMode, Quest::RepeatInstant);
    // The lookup returns the very entry of the list, so addresses can be compared.
    EXPECT_EQ(database->findQuest("q2"), &q2);
    EXPECT_EQ(database->findQuest("none"), nullptr);
}

// Only rewards inside the rewards element are summed here: 40 + 2 = 42. The null argument shows
// that these rewards need no game to tell their experience.
TEST(QuestDatabase, ExperienceSumsTheFinalRewards)
{
    auto database = parse(R"(<questdb><quest id="q"><rewards><test-log text="a" xp="40"/>)"
                          R"(<test-log text="b" xp="2"/></rewards></quest></questdb>)");
    ASSERT_TRUE(database);
    EXPECT_EQ(database->getQuests()[0]->getExperience(nullptr), 42u);
}

TEST(QuestDatabase, CustomTicketKindsSoundsAndIcons)
{
    struct Case {
        const char* attributes;
        bool made;
        int kind;
        const char* sound;
        const char* icon;
        const char* reference;
    };
    // Severity decides before type: negative alone gives 3, but negative with fatal gives 4. A
    // warning needs no type to reach 3, while positive stays at 0 like a ticket without either.
    // The last row has no title and so yields no ticket.
    const Case cases[] = {
        {R"(title="T")", true, 0, "", "", ""},
        {R"(title="T" type="negative" severity="fatal")", true, 4, "", "", ""},
        {R"(title="T" type="positive")", true, 0, "", "", ""},
        {R"(title="T" type="negative")", true, 3, "", "", ""},
        {R"(title="T" severity="warning" notification-sound="s" icon="i" reference="r")", true, 3, "s", "i",
         "r"},
        {R"(type="negative")", false, 0, "", "", ""},
    };
    for (const Case& c : cases) {
        auto database =
            parse(std::string(R"(<questdb><quest id="q"><ticket )") + c.attributes + "/></quest></questdb>");
        ASSERT_TRUE(database);
        const auto& ticket = database->getQuests()[0]->customTicket;
        ASSERT_EQ(ticket != nullptr, c.made) << c.attributes;
        // A missing ticket is the expected result for the row without a title, and nothing below
        // may be read then.
        if (!ticket) {
            continue;
        }
        EXPECT_EQ(ticket->category, c.kind) << c.attributes;
        EXPECT_EQ(ticket->types, game::TicketTypes::Default);
        EXPECT_EQ(ticket->getTitle(), "T");
        EXPECT_EQ(ticket->getText(), "");
        EXPECT_EQ(ticket->getSound(), c.sound);
        // The names cross over here: the icon attribute comes back from getKey, and the reference
        // attribute from getIcon.
        EXPECT_EQ(ticket->getKey(), c.icon);
        EXPECT_EQ(ticket->getIcon(), c.reference);
    }
}

// What an element does depends on the quest that is open. Outside a quest it has no effect, and a
// nested quest does not open a new one.
TEST(QuestDatabase, ElementsOfAQuestDoNothingOutsideOneAndAQuestInsideAQuestIsIgnored)
{
    auto database = parse(R"(<questdb>
      <ticket title="stray"/><objectives timeout="3"><test-flag name="stray"/></objectives>
      <rewards><test-log text="stray"/></rewards><key key="k"/>
      <quest id="outer"><quest id="inner" title="X"><objectives><test-flag name="o"/></objectives></quest>
        <ticket title="T"/></quest>
      <conversation><statement message="loose"/></conversation>
    </questdb>)");
    ASSERT_TRUE(database);
    ASSERT_EQ(database->getQuests().size(), 1u);
    const Quest& outer = *database->getQuests()[0];
    EXPECT_EQ(outer.id, "outer");
    EXPECT_EQ(outer.title, "");
    // The inner quest is ignored but its contents are not: its objective joins the outer quest,
    // while its title "X" is lost.
    EXPECT_EQ(names(outer.objectives), "o;");
    ASSERT_TRUE(outer.customTicket);
    // The stray objectives element before the quest had a timeout of 3, which must not carry over
    // into the next quest.
    EXPECT_FLOAT_EQ(outer.objectivesTimeout, 0.0f);
    EXPECT_TRUE(outer.requiredKeys.empty());
}

TEST(QuestDatabase, MalformedDocumentsGiveNoDatabase)
{
    ResourceFolder files;
    // The first quest is complete and only the second is left open, yet the whole file must give
    // null.
    files.write("broken.xml", R"(<questdb><quest id="a"></quest><quest id="b"></questdb>)");
    files.write("empty.xml", "");
    EXPECT_EQ(game::loadQuestDatabase(qvutil::FilePath("broken.xml", qvutil::Resources), nullptr), nullptr);
    EXPECT_EQ(game::loadQuestDatabase(qvutil::FilePath("empty.xml", qvutil::Resources), nullptr), nullptr);
    EXPECT_EQ(game::loadQuestDatabase(qvutil::FilePath("missing.xml", qvutil::Resources), nullptr), nullptr);
    // The same holds when a game loads the document: the handler is left without a database, and
    // starting the instant quests then counts 0 instead of failing.
    questtest::QuestGame world(R"(<questdb><quest id="a" start="instant"></questdb>)");
    EXPECT_FALSE(world.loaded);
    EXPECT_EQ(world.handler().getDatabase(), nullptr);
    EXPECT_EQ(world.handler().startInstantQuests(), 0);
}

TEST(QuestDatabase, IncludesReadIntoTheSameListWhereTheyStand)
{
    ResourceFolder files;
    // Reading goes a, then b and c from the shared file, then d. The empty name, the broken file
    // and the path leading out of the folder add nothing, and none of them stops the main file
    // from loading.
    files.write("main.xml",
                R"(<questdb><quest id="a"/><include file="shared.xml"/><include file=""/>)"
                R"(<include file="broken.xml"/><include file="../escape.xml"/><quest id="d"/></questdb>)");
    files.write("shared.xml",
                R"(<questdb><quest id="b"/><include file="main.xml"/><quest id="c"/></questdb>)");
    // The quest x is complete before the error, yet it must not show up in the list of the
    // including file.
    files.write("broken.xml", R"(<questdb><quest id="x"/>)");
    auto database = game::loadQuestDatabase(qvutil::FilePath("main.xml", qvutil::Resources), nullptr);
    ASSERT_TRUE(database);
    std::string ids;
    for (const auto& quest : database->getQuests()) {
        ids += quest->id;
    }
    // The include of main.xml from shared.xml is a cycle and is skipped.
    EXPECT_EQ(ids, "abcd");
}

TEST(QuestDatabase, IncludesNestAtMostEightDeep)
{
    ResourceFolder files;
    // Twelve files form a chain in which each includes the next. That is longer than the limit, so
    // the depth ends the reading and not a missing file.
    for (int i = 0; i < 12; ++i) {
        files.write("level" + std::to_string(i) + ".xml", R"(<questdb><quest id=")" + std::to_string(i) +
                                                              R"("/><include file="level)" +
                                                              std::to_string(i + 1) + R"(.xml"/></questdb>)");
    }
    auto database = game::loadQuestDatabase(qvutil::FilePath("level0.xml", qvutil::Resources), nullptr);
    ASSERT_TRUE(database);
    // The first file is not an include itself, hence the extra 1: with a limit of 8, levels 0 to 8
    // give nine quests.
    EXPECT_EQ(database->getQuests().size(), 1u + QuestDB_XmlParser::MaxIncludeDepth);
}

TEST(QuestDatabase, HostileDocumentsNeitherCrashNorLoseQuestsReadBefore)
{
    const std::string prefix = R"(<questdb><quest id="kept"/>)";
    // The rows cover long runs of text or brackets, elements that are never closed, conversations
    // and quests within themselves, and elements with no quest around them.
    const std::string cases[] = {
        std::string(5000, '<'),
        prefix + std::string(2000, 'x') + "<quest>",
        prefix + "<quest id=\"a\"><onSuccess><conversation><conversation><statement/></conversation>"
                 "</conversation></onSuccess></quest></questdb>",
        prefix + "<statement message=\"m\"/><conversation/><group/><group/></questdb>",
        prefix + "<quest><objectives><quest><objectives><test-flag/></objectives></quest></objectives></"
                 "quest></questdb>",
        prefix + std::string(3000, 'a'),
        "<a>" + std::string(100000, ' ') + "</a>",
    };
    for (const std::string& document : cases) {
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(document.data()), document.size());
        auto database = std::make_unique<QuestDatabase>();
        // The result is ignored on purpose, since some rows are well formed and others are not.
        // The loop only asks that both calls return.
        QuestDB_XmlParser::parseData(document.data(), document.size(), nullptr, *database);
    }
    // Two hundred quests are opened inside each other and never closed, so the parser goes deep
    // before it meets the wrong end tag and has to give null.
    std::string deep = "<questdb>";
    for (int i = 0; i < 200; ++i) {
        deep += "<quest id=\"q\"><objectives>";
    }
    EXPECT_EQ(parse(deep + "</questdb>"), nullptr);
    // A well-formed document with a quest inside objectives keeps the first quest.
    auto database = parse(prefix + "<objectives><quest id=\"inner\"/></objectives></questdb>");
    ASSERT_TRUE(database);
    EXPECT_EQ(database->getQuests()[0]->id, "kept");
}

TEST(QuestDatabase, ANotificationInsideAnOpenConversationNeitherFreesNorReplacesIt)
{
    // Elements nested in an open conversation used to replace it while its statements were still
    // being appended to it. The conversation now stands as read once it closes.
    const std::string statement = R"(<statement message="a"><onStarted notification="b"/></statement>)";
    // The messages field lists the statements in the order they were appended, each closed by a
    // semicolon.
    struct Case {
        std::string quest;
        const char* messages;
    } cases[] = {
        {"<onStarted><conversation>" + statement + "</conversation></onStarted>", "a;"},
        {"<onSuccess><conversation><statement message=\"a\"/><onSuccess notification=\"b\"/>"
         "<statement message=\"c\"/></conversation></onSuccess>",
         "a;c;"},
        // A conversation inside a conversation belongs to no quest; the outer one keeps its
        // statements after it.
        {"<onSuccess><conversation><statement message=\"a\"/><conversation><statement message=\"x\"/>"
         "</conversation><statement message=\"c\"/></conversation></onSuccess>",
         "a;c;"},
        // A statement inside a statement joins the same conversation.
        {"<onSuccess><conversation><statement message=\"a\"><statement message=\"x\"/></statement>"
         "</conversation></onSuccess>",
         "x;a;"},
    };
    for (const Case& c : cases) {
        auto database = parse(R"(<questdb><group id="g"><quest id="Q" start="instant" finish="instant">)" +
                              c.quest + "</quest></group></questdb>");
        ASSERT_TRUE(database) << c.quest;
        ASSERT_EQ(database->getQuests().size(), 1u);
        const Quest& quest = *database->getQuests()[0];
        // Each row fills either the started or the success conversation, so whichever exists is
        // the one to check.
        const auto& conversation =
            quest.onStartedConversation ? quest.onStartedConversation : quest.onSuccessConversation;
        ASSERT_TRUE(conversation) << c.quest;
        std::string messages;
        for (const auto& said : *conversation) {
            messages += said.message + ";";
        }
        EXPECT_EQ(messages, c.messages) << c.quest;
    }
}
