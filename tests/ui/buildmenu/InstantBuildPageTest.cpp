// The construction site's instant-build page: its price and button, the question and what its
// answer changes, also when the site or the prestige went while the question was open.
#include "tests/ui/buildmenu/ContextMenuTestSupport.h"

#include "content/buildings/BuildingRules.h"
#include "content/buildings/ConstructionSite.h"
#include "game/eco/GlobalStock.h"
#include "game/eco/Resource.h"
#include "game/eco/Stock.h"
#include "game/world/ResourceSlot.h"
#include "ui/buildmenu/InstantBuildPage.h"
#include "ui/framework/UiManager.h"
#include "ui/toolkit/ButtonWidgets.h"
#include "ui/toolkit/dialogs/MessageBoxWidget.h"
#include "ui/toolkit/dialogs/QuestionPopupWidget.h"

#include <algorithm>

namespace {

using namespace contextmenutest;

// A test opens the menu with openPage, sends the question and its answer through askAndAnswer, and
// reads the outcome from the prestige stock, the map's buildings and the window stack. `site` and
// `window` are plain pointers that are compared by address once their object may be gone.
class InstantBuildPageTest : public ContextMenuTest {
protected:
    void SetUp() override
    {
        // The base fixture comes first because the lookup runs on its town. A failed assertion
        // here also keeps the test body from running, so the tests use `site` without checking it.
        ContextMenuTest::SetUp();
        site = findById("construction_site");
        ASSERT_NE(site, nullptr);
    }

    game::eco::Stock* prestige() const
    {
        return town->getGlobalStock()->getStock(&game::eco::Resources::prestige);
    }
    // Worked out anew on each call from what the site holds at that moment, so a call made while
    // the question is open gives the price after a delivery. It needs a site that still stands.
    float price() const { return varnholt::BuildingRules(town.get()).getInstantBuildPrice(site); }

    std::vector<game::map::ResourceSlot*> materialSlots() const
    {
        // Slots without the ConstructionMaterial flag are left out, since filling them is not what
        // completes a site.
        std::vector<game::map::ResourceSlot*> slots;
        for (game::map::ResourceSlot* slot : site->getResourceSlots()) {
            if (slot->getDefinition()->hasFlag(game::map::ResourceSlotInfo::ConstructionMaterial)) {
                slots.push_back(slot);
            }
        }
        return slots;
    }
    void fill(game::map::ResourceSlot* slot)
    {
        // Fills up to the stockyard's capacity, so the slot lacks nothing and adds nothing more to
        // the price.
        slot->getStock()->setClamped(slot->getStock()->getStockyard()->getCapacity());
    }

    bool onMap(game::map::Building* building) const
    {
        // Only compares addresses and never looks into `building`, so it can be asked about a site
        // that has already left the map.
        const auto& all = map()->getBuildings();
        return std::find(all.begin(), all.end(), building) != all.end();
    }

    // The site's menu, open on its first page, which must be this page.
    vhui::InstantBuildPage* openPage()
    {
        // Kept in the fixture so that windowOpen can look for this very window later.
        window = open(site);
        if (!window) {
            return nullptr;
        }
        // Null also when the first page is of another type, so callers assert on the page.
        return dynamic_cast<vhui::InstantBuildPage*>(window->getCurrentPage());
    }
    static bool enabled(vhui::InstantBuildPage* page) { return page->getButton()->getButton()->isEnabled(); }
    // Asks through the button and answers yes once `meanwhile` has run.
    void askAndAnswer(vhui::InstantBuildPage* page, const std::function<void()>& meanwhile)
    {
        // The action command goes down the focus path to the button.
        stack->processCommand(glimmerix::ui::Command::Action, glimmerix::ui::Event::shared());
        // The question must be on top right after the command. An assertion that fails here leaves
        // only this helper, and then `meanwhile` does not run.
        auto* question = dynamic_cast<vhui::QuestionPopupWidget*>(top());
        ASSERT_NE(question, nullptr);
        EXPECT_EQ(question->getText(), vhui::InstantBuildPage::QuestionText);
        meanwhile();
        question->answerYes();
        layoutStack();
    }
    bool windowOpen() const
    {
        // The window may have been closed and released by now, so its address is searched for
        // among the open states and the pointer is not followed.
        for (const auto& state : stack->getStates()) {
            if (state.get() == window) {
                return true;
            }
        }
        return false;
    }

    // Shared body of the tests in which the site goes first; `end` receives the site and has to
    // take it off the map.
    void answerAfter(const std::function<void(game::map::Building*)>& end);

    game::map::Building* site = nullptr;
    vhui::window::WindowBaseWidget* window = nullptr;
};

TEST_F(InstantBuildPageTest, TheSiteOpensOnItsPageWithThePrestigeOfWhatItLacks)
{
    const float cost = price();
    ASSERT_GT(cost, 0.0f) << "the generated site lacks its materials";
    struct Case {
        float prestige;
        bool enabled;
    };
    // With a cost of 40 the stock is set to 0, 39, 40 and 400: one short keeps the button off, the
    // exact price turns it on.
    for (const Case& c :
         {Case{0.0f, false}, Case{cost - 1.0f, false}, Case{cost, true}, Case{cost * 10, true}}) {
        // Set before the page opens, so the button is checked in the state it opens with.
        prestige()->setClamped(c.prestige);
        vhui::InstantBuildPage* page = openPage();
        ASSERT_NE(page, nullptr) << "a construction site opens on its instant-build page";
        EXPECT_EQ(page->getId(), "instant_build");
        EXPECT_EQ(page->getCosts().size(), 1u);
        EXPECT_FLOAT_EQ(page->getCosts().getAmount(&game::eco::Resources::prestige), cost);
        EXPECT_EQ(enabled(page), c.enabled) << c.prestige;
        if (c.enabled) {
            // askAndAnswer relies on this focus, because its action command reaches the button
            // along the focus path.
            EXPECT_EQ(glimmerix::ui::UiManager::getInstance()->getFocusedWidget(),
                      page->getButton()->getButton())
                << "Return asks at once";
        }
        auto* costs = page->findById(vhui::InstantBuildPage::CostRowId);
        ASSERT_NE(costs, nullptr);
        EXPECT_EQ(costs->getChildrenCount(), 1u);
        // Takes the window away so that the next case builds a new page from its own prestige.
        stack->clear();
    }
}

TEST_F(InstantBuildPageTest, ASiteWithAllItsMaterialsCostsNothingAndOffersNothing)
{
    // Plenty of prestige, so a disabled button can only come from there being nothing to pay for.
    prestige()->setClamped(1000.0f);
    for (game::map::ResourceSlot* slot : materialSlots()) {
        fill(slot);
    }
    vhui::InstantBuildPage* page = openPage();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->getCosts().empty());
    EXPECT_FALSE(enabled(page));
    // The cost row itself remains in the page, only without children.
    EXPECT_EQ(page->findById(vhui::InstantBuildPage::CostRowId)->getChildrenCount(), 0u);
}

TEST_F(InstantBuildPageTest, TheAnswerPaysThePriceOfThatMomentFinishesTheSiteAndClosesTheWindow)
{
    prestige()->setClamped(1000.0f);
    const std::vector<game::map::ResourceSlot*> slots = materialSlots();
    // With two slots or more, filling one during the question lowers the price without completing
    // the materials.
    ASSERT_GE(slots.size(), 2u);
    vhui::InstantBuildPage* page = openPage();
    ASSERT_NE(page, nullptr);
    // Read before the question opens, to compare it with what the answer really charges.
    const float shown = page->getCosts().getAmount(&game::eco::Resources::prestige);
    float charged = 0.0f;
    askAndAnswer(page, [&] {
        fill(slots.front()); // delivered while the question was open
        charged = price();
    });
    EXPECT_LT(charged, shown);
    // If 40 was shown and the delivery brought the price down to 30, 970 must be left, not 960.
    EXPECT_FLOAT_EQ(prestige()->getAmount(), 1000.0f - charged);
    EXPECT_FALSE(onMap(site)) << "the site made way for its building";
    EXPECT_FALSE(windowOpen());
    // An empty stack shows that the question went with the window and that no failure message
    // followed.
    EXPECT_EQ(top(), nullptr);
}

// The site goes while the question is open: no prestige is taken, a message says so, and the
// window goes with its site while the message stays.
void InstantBuildPageTest::answerAfter(const std::function<void(game::map::Building*)>& end)
{
    prestige()->setClamped(1000.0f);
    vhui::InstantBuildPage* page = openPage();
    ASSERT_NE(page, nullptr);
    game::map::Building* gone = site;
    askAndAnswer(page, [&] { end(gone); });
    EXPECT_FLOAT_EQ(prestige()->getAmount(), 1000.0f);
    auto* message = dynamic_cast<vhui::MessageBoxWidget*>(top());
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->getText(), vhui::InstantBuildPage::FailedText);
    // The window's disappearance is checked only after the queued main thread work has run; the
    // message must outlast that too.
    qvutil::processMainThreadQueue();
    EXPECT_FALSE(windowOpen());
    EXPECT_EQ(top(), message);
}

TEST_F(InstantBuildPageTest, ASiteDemolishedBeforeTheAnswerCostsNothingAndSaysSo)
{
    answerAfter([](game::map::Building* building) { building->demolish("user_destroyed"); });
}

TEST_F(InstantBuildPageTest, ASiteFinishedBeforeTheAnswerCostsNothingAndSaysSo)
{
    // Here the site leaves the map by becoming its building, without the page having paid for it.
    answerAfter([](game::map::Building* building) {
        ASSERT_TRUE(varnholt::getStaticBuildings().constructionSite.finishConstruction(building));
    });
}

TEST_F(InstantBuildPageTest, PrestigeLostBeforeTheAnswerKeepsTheSiteAndTheWindow)
{
    prestige()->setClamped(1000.0f);
    vhui::InstantBuildPage* page = openPage();
    ASSERT_NE(page, nullptr);
    // The site stays and only the money goes, so unlike a vanished site this failure must leave
    // the window open under its message.
    askAndAnswer(page, [&] { prestige()->setClamped(0.0f); });
    EXPECT_TRUE(onMap(site));
    // Progress below 1 rules out that the materials were handed over before the payment was
    // refused.
    EXPECT_LT(site->getConstructionProgress(), 1.0f) << "no material was given";
    auto* message = dynamic_cast<vhui::MessageBoxWidget*>(top());
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->getText(), vhui::InstantBuildPage::FailedText);
    EXPECT_TRUE(windowOpen());
}

} // namespace
