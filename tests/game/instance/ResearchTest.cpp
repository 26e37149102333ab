/*
 * Covers research items and the handler that runs them: the texts an item shows, its place in a
 * chain, its state, the countdown with its tickets and effects, and the news when the town level
 * rises. Handler tests start from ResearchGame, a game at town level 3 with the test tree. They
 * move time with secondTick() and the level with raiseTo(), then look at the handler, the ticket
 * center, the modifiers and the listener's log. The text tests need no game; those that depend on
 * wording fill the global text table through TextTable.
 */
#include "game/instance/Research.h"
#include "framework/l10n/Localization.h"
#include "game/instance/ModifierSet.h"
#include "game/instance/ResearchHandler.h"
#include "game/instance/ResearchTickets.h"
#include "game/instance/TownLevel.h"
#include "tests/game/instance/InstanceFixtures.h"
#include "tests/support/game/TestResearchTree.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using game::Research;
using instancetest::GameWithMap;

struct ResearchLog : game::GameListener {
    void onResearchProgress(game::GameInstance*, Research* research, float progress) override
    {
        // The cast cuts the percentage instead of rounding it, so 0.999 would be logged as 99%.
        log.push_back(research->id + " " + std::to_string(static_cast<int>(progress * 100)) + "%");
    }
    void onResearchFinished(game::GameInstance*, Research* research, bool) override
    {
        log.push_back(research->id + " finished");
    }
    std::vector<std::string> log;
};

// The test tree in a game at town level 3, with a handler that keeps its items in a set.
struct ResearchGame : GameWithMap {
    // The listener joins last, so that setting the start level leaves nothing in its log.
    ResearchGame()
    {
        // The game owns the handler from the next line on. This pointer is a view for the tests
        // and must not be used once the game has been given another handler or none.
        handler = new gametest::TestResearchHandler(&game, &tree.catalogue);
        game.setResearchHandler(std::unique_ptr<game::ResearchHandler>(handler));
        // A town that reached level 3 before this game.
        game.setTownLevel(3, game::findTownLevel(3)->experience);
        game.addListener(&listener);
    }
    // The listener is a member and is destroyed before the base class that holds the game, so it
    // has to leave the game here.
    ~ResearchGame() { game.removeListener(&listener); }

    // Through experience, so that the game listeners hear one rise.
    void raiseTo(int level)
    {
        // Experience is a running total, so the missing part is added and the game lands exactly
        // on the threshold. The level must exist and must not lie below the current one, as the
        // unsigned difference would wrap.
        const std::uint64_t needed = game::findTownLevel(static_cast<std::uint16_t>(level))->experience;
        game.addExperience(needed - game.getExperience(), 0, nullptr, "");
        // A failed ASSERT leaves this helper only; the calling test carries on.
        ASSERT_EQ(game.getTownLevel(), level);
    }

    // Sender and ticket both have to match, since different senders can post the same ticket.
    bool posted(game::ITicketSender* sender, const std::shared_ptr<game::TicketInfo>& ticket) const
    {
        return game.getTicketCenter()->hasTicket(sender, ticket);
    }

    gametest::TestResearchTree tree;
    gametest::TestResearchHandler* handler = nullptr;
    ResearchLog listener;
};

// Texts of the text table for one test.
struct TextTable {
    explicit TextTable(std::vector<std::pair<std::string, std::string>> texts)
    {
        // The table is shared by the whole process. It is emptied before filling and again at the
        // end, so texts neither arrive from earlier tests nor leak into later ones.
        qvutil::Localization::clear();
        for (auto& [key, text] : texts) {
            qvutil::Localization::addText(key, text);
        }
    }
    ~TextTable() { qvutil::Localization::clear(); }
};

TEST(ResearchTexts, DurationsAndPercentages)
{
    // Hours neither wrap at 24 nor stop at two digits: 360000 seconds are 100 hours. Fractions are
    // cut, so 3661.9 seconds end in :01.
    const struct {
        float seconds;
        const char* text;
    } durations[] = {{300.0f, "00:05:00"},     {3600.0f, "01:00:00"}, {0.0f, "00:00:00"},
                     {360000.0f, "100:00:00"}, {3661.9f, "01:01:01"}, {59.0f, "00:00:59"}};
    for (const auto& row : durations) {
        Research item("x");
        item.duration = row.seconds;
        EXPECT_EQ(item.getDurationText(), row.text) << row.seconds;
    }

    EXPECT_EQ(game::formatPercent(1.25f), "125%");
    EXPECT_EQ(game::formatPercent(1.25f, true), "+125%");
    EXPECT_EQ(game::formatPercent(0.125f), "13%") << "halves go away from zero";
    EXPECT_EQ(game::formatPercent(-0.125f, true), "-13%");
    EXPECT_EQ(game::formatPercent(0.0f, true), "-0%") << "zero is not above zero";
    // The change is the factor less one: 1.25 gives +25%, 0.8 gives -20%. The plus sign needs a
    // value above zero, so an unchanged factor reads -0%.
    EXPECT_EQ(game::formatChangePercent(1.25f, true), "+25%");
    EXPECT_EQ(game::formatChangePercent(0.8f, true), "-20%");
    EXPECT_EQ(game::formatChangePercent(1.0f, true), "-0%");
    // The same distance seen from the other side, one less the factor: 1.25 gives -25% and 0.75
    // gives 25%, without a plus.
    EXPECT_EQ(game::formatNegativeChangePercent(1.25f), "-25%");
    EXPECT_EQ(game::formatNegativeChangePercent(0.75f), "25%");
    EXPECT_EQ(game::makeTextKey("finances"), "T_FINANCES");

    const struct {
        float factor;
        const char* summary;
    } summaries[] = {{1.25f, "+25%"}, {0.75f, "-25%"}, {1.0f, "-0%"}, {0.0f, "-100%"}, {-0.5f, "150%"}};
    for (const auto& row : summaries) {
        Research item("x");
        item.addModifier("mod_taxes", row.factor);
        // A second modifier that must not show up: the summary speaks of the first one only.
        item.addModifier("mod_zzz", 3.0f);
        EXPECT_EQ(item.getEffectSummary(), row.summary) << row.factor;
    }
    // An item without modifiers has nothing to sum up and gives an empty text.
    EXPECT_EQ(Research("x").getEffectSummary(), "");
}

TEST(ResearchTexts, EffectLinesFillTheirPlaceholdersAndSkipMissingTexts)
{
    // An effect text is looked up under the upper-case modifier name between "T_" and "_INFO". The
    // second entry maps such a key to itself, which has to count as missing.
    TextTable texts({{"T_MOD_TAXES_INFO", "Taxes {ABSOLUTE}, {CHANGE}, {CHANGE_NEGATIVE}"},
                     {"T_MOD_ECHO_INFO", "T_MOD_ECHO_INFO"},
                     {"T_RESEARCH_TAXES_TEXT", "Collect more."},
                     {"T_MOD_TAXES_TITLE", "Taxes {LEVEL}"}});
    // One factor fills three placeholders: 1.25 is 125% absolute, 25% as a change and -25% as a
    // negative change.
    EXPECT_EQ(Research::getEffectText("mod_taxes", 1.25f), "Taxes 125%, 25%, -25%");
    EXPECT_EQ(Research::getEffectText("mod_taxes", 1.0f), "Taxes 100%, -0%, -0%");
    EXPECT_EQ(Research::getEffectText("mod_missing", 1.25f), "");
    EXPECT_EQ(Research::getEffectText("mod_echo", 1.25f), "") << "a text that is its own key is missing";

    Research item("fin.tax.1");
    item.name.setText("T_MOD_TAXES_TITLE");
    item.name.getParameters().set("LEVEL", 2);
    EXPECT_EQ(item.getName(), "Taxes 2");
    // Stands before the modifier that has a text, to show that a missing line is skipped without
    // leaving an empty one at the start.
    item.addModifier("mod_missing", 2.0f);
    item.addModifier("mod_taxes", 1.25f);
    EXPECT_EQ(item.getDescription(), "Taxes 125%, 25%, -25%");
    item.description.setText("T_RESEARCH_TAXES_TEXT");
    // The item's own text comes first, then one line for each effect that has a text.
    EXPECT_EQ(item.getDescription(), "Collect more.\nTaxes 125%, 25%, -25%");
    item.addModifier("mod_echo", 2.0f);
    EXPECT_EQ(item.getDescription(), "Collect more.\nTaxes 125%, 25%, -25%");
}

TEST(ResearchItems, ChainLevelsAndLengths)
{
    gametest::TestResearchTree tree;
    // The length is the same from whichever level it is asked, so it has to count backwards as
    // well as forwards.
    for (const Research& level : tree.taxes) {
        EXPECT_EQ(level.getChainLength(), 4) << level.id;
    }
    // Levels count from 1, and an item outside a chain is a chain of one.
    EXPECT_EQ(tree.taxes[0].getChainLevel(), 1);
    EXPECT_EQ(tree.taxes[2].getChainLevel(), 3);
    EXPECT_EQ(tree.mine.getChainLevel(), 1);
    EXPECT_EQ(tree.mine.getChainLength(), 1);

    // A chain that leads back into itself still answers.
    Research a("a");
    Research b("b");
    a.nextLevel = &b;
    b.nextLevel = &a;
    a.requirements = {&b};
    b.requirements = {&a};
    // Asks for no exact length. What matters is that the call returns at all when next levels and
    // requirements both form a ring.
    EXPECT_GT(a.getChainLength(), 0);
}

TEST(ResearchItems, StateAndVisibilityFollowLevelsAndRequirements)
{
    ResearchGame world;
    Research* taxes = world.tree.taxes;
    EXPECT_EQ(taxes[0].getState(&world.game), Research::Available);
    // Two things stand in the way: the first level isn't researched and the town is below level 4.
    // The open requirement alone hides the item.
    EXPECT_EQ(taxes[1].getState(&world.game), Research::Locked);
    EXPECT_FALSE(taxes[1].isVisible(&world.game));

    world.handler->setResearched(&taxes[0]);
    EXPECT_EQ(taxes[0].getState(&world.game), Research::Researched);
    EXPECT_FALSE(taxes[0].isVisible(&world.game)) << "the next level is listed instead";
    EXPECT_TRUE(taxes[1].isVisible(&world.game)) << "requirements done, the town level plays no part";
    EXPECT_EQ(taxes[1].getState(&world.game), Research::Locked) << "town level 3 is below 4";

    // Now the requirement and the town level are both met, so the start is accepted.
    world.raiseTo(4);
    ASSERT_TRUE(world.handler->startResearch(&taxes[1]));
    EXPECT_EQ(taxes[1].getState(&world.game), Research::InProgress);

    world.handler->setResearched(&taxes[1]);
    world.handler->setResearched(&taxes[2]);
    world.handler->setResearched(&taxes[3]);
    EXPECT_TRUE(taxes[3].isVisible(&world.game)) << "the last level stays visible";
    EXPECT_EQ(world.handler->findResearch("fin.tax.3"), &taxes[2]);
    // Ids are compared with their case, and an unknown one gives null.
    EXPECT_EQ(world.handler->findResearch("FIN.TAX.3"), nullptr);
}

TEST(ResearchHandler, ResearchCountsDownPostsItsTicketsAndAppliesItsEffects)
{
    ResearchGame world;
    Research* taxes = world.tree.taxes;
    game::ModifierSet* modifiers = world.game.getModifiers();
    EXPECT_FALSE(world.game.isKeyUnlocked("mine"));

    ASSERT_TRUE(world.handler->startResearch(&taxes[0]));
    // Keeps its own reference, so that the ticket can still be looked up after the handler has let
    // go of it.
    const auto timer = world.handler->getTimerTicket();
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(world.posted(world.handler, timer));
    EXPECT_EQ(timer->getSubject(), &taxes[0]);
    EXPECT_EQ(timer->getKey(), "research_in_progress");
    EXPECT_EQ(timer->types, game::TicketTypes::Default);
    // The start itself reports progress, before a tick has passed.
    EXPECT_EQ(world.listener.log, (std::vector<std::string>{"fin.tax.1 0%"}));

    // 150 of 300 seconds bring the progress to exactly one half.
    for (int second = 1; second <= 150; ++second) {
        world.game.secondTick();
    }
    EXPECT_FLOAT_EQ(world.handler->getProgress(), 0.5f);
    EXPECT_EQ(world.listener.log.back(), "fin.tax.1 50%");
    EXPECT_FLOAT_EQ(timer->getTimerDuration(), 300.0f);
    EXPECT_FLOAT_EQ(timer->getTimerRemaining(), 150.0f);
    EXPECT_EQ(taxes[0].getRemainingTimeText(&world.game), "00:02:30");

    // Brings the total to 299 ticks, one short of the end, where neither the state nor the
    // modifier may have changed.
    for (int second = 151; second < 300; ++second) {
        world.game.secondTick();
    }
    EXPECT_EQ(world.handler->getCurrent(), &taxes[0]) << "not finished in the tick before t + 300";
    EXPECT_EQ(modifiers->getValue("mod_taxes"), 1.0f);
    // Tick 300 does everything at once: the item is researched, the timer ticket goes, the
    // finished ticket comes and the factor applies.
    world.game.secondTick();
    EXPECT_EQ(world.handler->getCurrent(), nullptr);
    EXPECT_TRUE(world.handler->isResearched(&taxes[0]));
    EXPECT_EQ(world.listener.log.back(), "fin.tax.1 finished");
    EXPECT_FALSE(world.posted(world.handler, timer));
    EXPECT_EQ(world.handler->getTimerTicket(), nullptr);
    const auto finished = game::ResearchFinishedTicket::get(&taxes[0]);
    EXPECT_EQ(finished, game::ResearchFinishedTicket::get(&taxes[0])) << "one ticket per item";
    EXPECT_NE(finished, game::ResearchFinishedTicket::get(&taxes[1]));
    EXPECT_TRUE(world.posted(world.handler, finished));
    EXPECT_EQ(finished->types, game::TicketTypes::DefaultTransient);
    EXPECT_EQ(modifiers->getValue("mod_taxes"), 1.25f) << "effects apply at once";

    // Only the highest researched level of a chain counts; unlock keys come with their item.
    world.raiseTo(7);
    for (Research* item : {&taxes[1], &world.tree.mine}) {
        ASSERT_TRUE(world.handler->startResearch(item));
        // Ends the research without its ticks. That has to happen inside the loop, as the second
        // item can't start while the first one runs.
        world.handler->finishResearch(item);
    }
    // The 1.25 of the first level no longer counts; both together would give 1.875.
    EXPECT_EQ(modifiers->getValue("mod_taxes"), 1.5f);
    EXPECT_TRUE(world.game.isKeyUnlocked("mine"));
}

TEST(ResearchHandler, RefusedStartsChangeNothing)
{
    ResearchGame world;
    Research* taxes = world.tree.taxes;
    EXPECT_FALSE(world.handler->startResearch(&taxes[1])) << "locked";
    EXPECT_FALSE(world.handler->startResearch(nullptr));
    EXPECT_EQ(world.handler->getCurrent(), nullptr);
    EXPECT_TRUE(world.game.getTicketCenter()->getEntries().empty());

    world.handler->setResearched(&taxes[0]);
    EXPECT_FALSE(world.handler->startResearch(&taxes[0])) << "researched";

    // Level 7 also opens the second tax level, whose requirement is done by now. Its refusal below
    // can thus only come from the research that is running.
    world.raiseTo(7);
    ASSERT_TRUE(world.handler->startResearch(&world.tree.mine));
    // One tick moves the remaining time off its start value, so a restart by mistake would show.
    world.game.secondTick();
    const float remaining = world.handler->getRemaining();
    const auto timer = world.handler->getTimerTicket();
    const size_t entries = world.game.getTicketCenter()->getEntries().size();
    EXPECT_FALSE(world.handler->startResearch(&taxes[1])) << "another research runs";
    EXPECT_EQ(world.handler->getCurrent(), &world.tree.mine);
    EXPECT_EQ(world.handler->getRemaining(), remaining);
    EXPECT_EQ(world.handler->getTimerTicket(), timer);
    EXPECT_EQ(world.game.getTicketCenter()->getEntries().size(), entries);
}

TEST(ResearchHandler, TownLevelRisesAnnounceTheNewLevelsItemsOnce)
{
    ResearchGame world;
    // One ticket is shared by all unlocked items, and the sender tells them apart. Its key equals
    // that of the timer ticket, so entries are matched by pointer and not by key.
    const auto unlocked = game::ResearchUnlockedTicket::getTicketInfo();
    EXPECT_EQ(unlocked->getKey(), "research_in_progress");
    // No text table is filled here, so the title comes back as its key.
    EXPECT_EQ(unlocked->getTitle(), "T_STATISTICS_MENU_RESEARCH_DETAIL_UNLOCKED");
    Research* taxes = world.tree.taxes;
    auto announced = [&] {
        std::vector<std::string> ids;
        for (const game::TicketEntry& entry : world.game.getTicketCenter()->getEntries()) {
            if (entry.ticket == unlocked) {
                // The cast relies on this ticket being posted with the research item itself as
                // sender.
                ids.push_back(static_cast<Research*>(entry.sender)->id);
            }
        }
        return ids;
    };
    EXPECT_TRUE(announced().empty()) << "level 3 was reached before";

    // Rises from 3 to 6 in one go. Items of the levels passed on the way have to be announced too,
    // not just those of level 6.
    world.raiseTo(6);
    EXPECT_EQ(announced(), (std::vector<std::string>{"fin.tax.2", "fin.tax.3", "fin.tax.4"}));
    EXPECT_FALSE(taxes[1].seen);
    EXPECT_TRUE(taxes[0].seen);
    // Repeats part of the rise by hand, straight to the handler.
    world.handler->onTownLevelChanged(5, 6);
    EXPECT_EQ(announced().size(), 3u) << "an item is not posted twice";

    // Marking an item as seen withdraws its ticket and leaves the others in their order.
    taxes[2].setSeen(&world.game);
    EXPECT_TRUE(taxes[2].seen);
    EXPECT_EQ(announced(), (std::vector<std::string>{"fin.tax.2", "fin.tax.4"}));

    // Adds the item of level 7 at the end and doesn't bring back the one already seen.
    world.raiseTo(7);
    EXPECT_EQ(announced(), (std::vector<std::string>{"fin.tax.2", "fin.tax.4", "build.mine"}));
}

TEST(ResearchHandler, AHandlerThatGoesTakesItsTicketsAlong)
{
    ResearchGame world;
    ASSERT_TRUE(world.handler->startResearch(&world.tree.taxes[0]));
    EXPECT_EQ(world.game.getTicketCenter()->getEntries().size(), 1u);
    // Drops the handler in the middle of a research. Its timer ticket names it as sender, so the
    // entry must not stay behind; world.handler is not to be used from here on.
    world.game.setResearchHandler(nullptr);
    EXPECT_TRUE(world.game.getTicketCenter()->getEntries().empty());
    // A game without a handler still has to tick. The check is that this call returns.
    world.game.secondTick();
}

} // namespace
