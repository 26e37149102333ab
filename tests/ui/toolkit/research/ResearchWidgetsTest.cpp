// The research card and popup over a test game: stars by chain level and the pulse of the newest
// one, the locked look and its refresh when the town level reaches the research, the unseen
// marker, the effect text and the popup's lines of the shipped research in the card's form, the
// popup's start block and actions by state, and starting a research from the card.
#include "framework/l10n/LanguageParser.h"
#include "framework/l10n/Localization.h"
#include "game/instance/Research.h"
#include "game/instance/TownLevel.h"
#include "game/quests/ResearchTree.h"
#include "platform/files/FileRoots.h"
#include "tests/support/game/TestGame.h"
#include "tests/support/game/TestResearchTree.h"
#include "tests/ui/framework/UiTestSupport.h"
#include "ui/framework/UiStack.h"
#include "ui/toolkit/ButtonWidgets.h"
#include "ui/toolkit/research/ResearchItemWidget.h"
#include "ui/toolkit/research/ResearchPopupWidget.h"

namespace {

using namespace glimmerix::ui;
using game::Research;
using vhui::ResearchItemWidget;
using vhui::ResearchPopupWidget;

// An empty UiState that lies under the popups as the stack's base. The tests read getStates() as
// the popups alone: it holds one entry while a popup is open and none after it closes, so the base
// is not counted there.
class Base : public UiState {
protected:
    friend class glimmerix::ui::Widget;
    Base() = default;
};

class ResearchWidgetsTest : public uitest::UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        scene = startScene();
        stack = UiStack::create();
        scene->addChild(stack);
        stack->setBaseState(Widget::create<Base>());
        game = std::make_unique<gametest::TestGameInstance>();
        // The game takes ownership of the handler through the unique_ptr; the raw pointer stays
        // behind so the tests can edit its researched set and read the current research. It must
        // not be used after game.reset().
        handler = new gametest::TestResearchHandler(game.get(), &tree.catalogue);
        game->setResearchHandler(std::unique_ptr<game::ResearchHandler>(handler));
        game->setTownLevel(3, game::findTownLevel(3)->experience);
    }
    void TearDown() override
    {
        // Cards and popups are given the game's pointer, and cards are registered with it as
        // listeners, so the stack and the pool are emptied first and the game goes last.
        stack->removeAll();
        drainPool();
        UiTest::TearDown();
        game.reset();
    }
    // Raises the level by adding the missing experience, a path on which the cards hear of the
    // rise without a refresh() from the test. needed is unsigned, so ask for a level whose
    // threshold is at or above the current experience. A failed ASSERT here leaves this helper but
    // not the calling test.
    void raiseTo(int level)
    {
        const std::uint64_t needed = game::findTownLevel(static_cast<std::uint16_t>(level))->experience;
        game->addExperience(needed - game->getExperience(), 0, nullptr, "");
        ASSERT_EQ(game->getTownLevel(), level);
    }
    ResearchItemWidget* card(Research* research)
    {
        return ResearchItemWidget::create(game.get(), stack, research);
    }

    gametest::TestResearchTree tree;
    std::unique_ptr<gametest::TestGameInstance> game;
    gametest::TestResearchHandler* handler = nullptr;
    cocos2d::Scene* scene = nullptr;
    UiStack* stack = nullptr;
};

TEST_F(ResearchWidgetsTest, EffectTextIsTheSignedChangeOfTheFirstEffect)
{
    // The figure is the factor's distance from 1 in percent: 1.25 gives +25, 0.8 gives -20. 0.8f
    // is not exactly 0.8, so the expected text needs rounding, not truncation. The plus sign
    // starts above 1, which is why a factor of exactly 1 reads -0%.
    const std::pair<float, const char*> cases[] = {
        {1.25f, "+25%"}, {0.8f, "-20%"}, {1.0f, "-0%"}, {2.0f, "+100%"}};
    for (const auto& [factor, expected] : cases) {
        Research research("r");
        research.addModifier("mod", factor);
        EXPECT_EQ(ResearchItemWidget::firstEffectText(research), expected) << factor;
    }
    EXPECT_EQ(ResearchItemWidget::firstEffectText(Research("none")), "");
}

// The popup said "Taxes 25%" where the card says "+25%", and "Building costs 5% lower" beside
// "-5%": every effect line of every shipped research gives its figure as the card gives it, in
// every language.
TEST_F(ResearchWidgetsTest, ThePopupGivesEveryEffectInTheCardsForm)
{
    const std::string previousRoot = qvutil::getLocationRoot(qvutil::Resources);
    qvutil::setLocationRoot(qvutil::Resources, VH_RESOURCE_DIR);
    int lines = 0;
    for (const char* language : {"en", "de", "es", "fr", "ja"}) {
        qvutil::LanguageParserOSXStrings parser;
        qvutil::Localization::load(parser, "l10n", qvutil::Locale(language, ""));
        ASSERT_TRUE(qvutil::Localization::hasText("T_MOD_TAXES_INFO")) << language;
        for (const auto& [category, items] : varnholt::ResearchTree::getInstance().getCategories()) {
            for (const Research* item : items) {
                for (const auto& [name, factor] : item->modifiers) {
                    // The effect alone, as a card of its own would show it.
                    Research effect(item->id);
                    // firstEffectText() reports a single effect, so each modifier becomes the
                    // first of its own Research. On the whole item, a second or third modifier
                    // would go uncompared.
                    effect.addModifier(name, factor);
                    const std::string line = effect.getDescription();
                    const std::string card = ResearchItemWidget::firstEffectText(effect);
                    if (line.empty()) {
                        continue;
                    }
                    ++lines;
                    EXPECT_NE(line.find(card), std::string::npos)
                        << language << ", " << item->id << ": the popup's \"" << line << "\", the card's \""
                        << card << "\"";
                }
            }
        }
    }
    // Texts and resource root outlive the test. The popup test further down compares raw keys such
    // as T_CONTROLS_CONFIRM, which a table left loaded could turn into words.
    qvutil::Localization::clear();
    qvutil::setLocationRoot(qvutil::Resources, previousRoot);
    // Every effect of the catalogue has its line in every language.
    EXPECT_GE(lines, 5 * 20);
}

TEST_F(ResearchWidgetsTest, ChainLevelGivesFilledStarsAndFocusPulsesTheNewest)
{
    handler->researched.insert(&tree.taxes[0]);
    raiseTo(4);
    ResearchItemWidget* item = card(&tree.taxes[1]);
    scene->addChild(item);
    ASSERT_EQ(item->getShownState(), Research::Available);
    ASSERT_EQ(item->getFilledStars().size(), 2u);
    item->onStateChanged(StateFocused);
    AnimatedFrameWidget* newest = item->getFilledStars()[1].get();
    // Nine steps of 0.1 s bring the clock to about 0.9 s, a moment at which the pulse is well
    // below full opacity. A change to the pulse's timing can move that moment and needs another
    // look at this count.
    for (int i = 0; i < 9; ++i) {
        step(0.1f);
    }
    EXPECT_LT(newest->getInnerNode()->getOpacity(), 200);
    item->onStateChanged(StateNormal);
    EXPECT_EQ(newest->getInnerNode()->getOpacity(), 255);
    EXPECT_EQ(item->getFilledStars()[0]->getInnerNode()->getOpacity(), 255);
}

TEST_F(ResearchWidgetsTest, ALockedCardRefreshesWhenTheTownLevelReachesIt)
{
    handler->researched.insert(&tree.taxes[0]);
    ResearchItemWidget* item = card(&tree.taxes[1]);
    EXPECT_EQ(item->getShownState(), Research::Locked);
    EXPECT_TRUE(item->getFilledStars().empty());
    // A locked card has no marker object at all, unlike a card whose marker was hidden by focus.
    // Code that uses getNewIndicator() has to allow for null.
    EXPECT_EQ(item->getNewIndicator(), nullptr);
    raiseTo(4);
    EXPECT_EQ(item->getShownState(), Research::Available);

    // Its requirement not researched: it stays locked at its level.
    ResearchItemWidget* blocked = card(&tree.taxes[2]);
    raiseTo(5);
    EXPECT_EQ(blocked->getShownState(), Research::Locked);
}

TEST_F(ResearchWidgetsTest, FocusingAnUnseenCardHidesItsMarkerForGood)
{
    tree.taxes[0].seen = false;
    ResearchItemWidget* item = card(&tree.taxes[0]);
    ASSERT_NE(item->getNewIndicator(), nullptr);
    EXPECT_EQ(item->getNewIndicator()->getVisibility(), Visible);
    item->onStateChanged(StateFocused);
    // The flag lives on the research and not on the card, so focusing writes through to the tree,
    // and the refresh() below finds it set and leaves the marker hidden.
    EXPECT_TRUE(tree.taxes[0].seen);
    EXPECT_EQ(item->getNewIndicator()->getVisibility(), Hidden);
    item->refresh();
    EXPECT_EQ(item->getNewIndicator()->getVisibility(), Hidden);
}

TEST_F(ResearchWidgetsTest, PopupOffersTheConfirmActionOnlyWhenStartingIsPossible)
{
    ResearchPopupWidget* idle = ResearchPopupWidget::create(game.get(), &tree.taxes[0]);
    ASSERT_NE(idle->getStartButton(), nullptr);
    EXPECT_TRUE(idle->getStartButton()->isEnabled());
    // The game's framed button on the edge of the block that holds the duration, not bare words.
    EXPECT_NE(dynamic_cast<vhui::ContainerButtonWidget*>(idle->getStartBlock()), nullptr);
    EXPECT_NE(dynamic_cast<vhui::UiButtonWidget*>(idle->getStartButton()), nullptr);
    EXPECT_EQ(idle->getWarning()->getVisibility(), Collapsed);
    ASSERT_EQ(idle->getActions().count("command.action"), 1u);
    EXPECT_EQ(idle->getActions().at("command.action").getText(), "T_CONTROLS_CONFIRM");
    EXPECT_EQ(idle->getActions().at("command.back").getText(), "T_CONTROLS_BACK");

    game->setTownLevel(7, game::findTownLevel(7)->experience);
    // The busy state rests on a research that really runs, hence the ASSERT. The popup for
    // taxes[0] then keeps its button, disabled, shows the warning and drops the confirm action.
    ASSERT_TRUE(handler->startResearch(&tree.mine));
    ResearchPopupWidget* busy = ResearchPopupWidget::create(game.get(), &tree.taxes[0]);
    EXPECT_FALSE(busy->getStartButton()->isEnabled());
    EXPECT_NE(dynamic_cast<vhui::UiButtonWidget*>(busy->getStartButton()), nullptr);
    EXPECT_EQ(busy->getWarning()->getVisibility(), Visible);
    EXPECT_EQ(busy->getActions().count("command.action"), 0u);
    EXPECT_EQ(busy->getActions().size(), 1u);

    Research finished("finished");
    handler->researched.insert(&finished);
    ResearchPopupWidget* done = ResearchPopupWidget::create(game.get(), &finished);
    // A finished research gets neither button nor warning, where the idle popup has a Collapsed
    // warning and the busy one a disabled button. Callers must check both getters for null.
    EXPECT_EQ(done->getStartButton(), nullptr);
    EXPECT_EQ(done->getWarning(), nullptr);
    EXPECT_EQ(done->getActions().count("command.action"), 0u);
}

TEST_F(ResearchWidgetsTest, StartingFromTheCardStartsTheResearchClosesThePopupAndShowsProgress)
{
    ResearchItemWidget* item = card(&tree.taxes[0]);
    ResearchPopupWidget* popup = item->onSelect();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(stack->getStates().size(), 1u);
    // The whole chain runs inside this one command: the button, the callback the card gave the
    // popup, the start of the research, the close. No step() is needed before the checks, and the
    // card shows the progress without a refresh() from the test.
    popup->getStartButton()->processCommand(Command::Action, Event::shared());
    EXPECT_TRUE(stack->getStates().empty());
    EXPECT_EQ(handler->getCurrent(), &tree.taxes[0]);
    EXPECT_EQ(item->getShownState(), Research::InProgress);

    // Without a callback the start button only closes.
    ResearchPopupWidget* lone = ResearchPopupWidget::create(game.get(), &tree.mine);
    stack->push(lone);
    lone->onStart();
    EXPECT_TRUE(stack->getStates().empty());
}

} // namespace

namespace {

TEST_F(ResearchWidgetsTest, ACardLeavesTheGamesListenersWhenItGoes)
{
    const auto& listeners = game->glimmerix::ListenerSupport<game::GameListener>::getListeners();
    const size_t before = listeners.size();
    {
        RefPtr<ResearchItemWidget> item = card(&tree.taxes[1]);
        EXPECT_EQ(listeners.size(), before + 1);
        // Drops the pool's reference while the RefPtr still holds the card, so that leaving the
        // block can release it. Without this drain the card would outlive the block in the pool.
        drainPool();
    }
    drainPool();
    EXPECT_EQ(listeners.size(), before);
    // A town-level rise after it went reaches no card.
    raiseTo(5);
}

} // namespace
