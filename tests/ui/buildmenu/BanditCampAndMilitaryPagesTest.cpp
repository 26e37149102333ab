// The guard tower's military page (its supply bonuses) and the bandit camp's page: the soldier
// counts, the slider's range, the attack and retreat buttons and their effect, also on a camp
// destroyed while the page was open.
#include "tests/ui/buildmenu/ContextMenuTestSupport.h"

#include "content/townsfolk/MilitaryHelper.h"
#include "content/townsfolk/RaidAction.h"
#include "content/townsfolk/TownieController.h"
#include "game/eco/Resource.h"
#include "game/eco/Stock.h"
#include "game/world/ResourceSlot.h"
#include "game/world/Unit.h"
#include "ui/buildmenu/BuildingBanditCampPage.h"
#include "ui/buildmenu/BuildingMilitaryPage.h"
#include "ui/framework/TextWidget.h"
#include "ui/framework/UiManager.h"
#include "ui/toolkit/ButtonWidgets.h"
#include "ui/toolkit/UiSoundPlayer.h"
#include "ui/toolkit/controls/AttributeTreeWidget.h"
#include "ui/toolkit/controls/SliderWidget.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

using namespace contextmenutest;
using Texts = std::vector<std::string>;
using vhui::BuildingBanditCampPage;

// The texts below the node, in the order of the tree.
void collectTexts(cocos2d::Node* node, Texts& texts)
{
    // A node's own text goes in before those of its children, so a heading precedes the rows below
    // it. The expected lists in the tests depend on this order. A node that is no text widget adds
    // nothing itself, but its children are still visited.
    if (auto* text = dynamic_cast<glimmerix::ui::TextWidget*>(node)) {
        texts.push_back(text->getText());
    }
    for (cocos2d::Node* child : node->getChildren()) {
        collectTexts(child, texts);
    }
}

// Starts from an empty list, so the result can be compared with a whole expected list: a missing,
// additional or reordered text fails the comparison. The node must not be null, since its children
// are read without a check.
Texts textsOf(cocos2d::Node* node)
{
    Texts texts;
    collectTexts(node, texts);
    return texts;
}

// Each case sets the tower's four supplies, opens a fresh window on the tower and compares both
// bonus trees as flat lists: the heading and its total first, then a name and a bonus for each
// supply.
TEST_F(ContextMenuTest, TheMilitaryPageSumsTheBonusesOfTheSuppliesTheTowerHolds)
{
    game::map::Building* tower = findById("building_watchtower_x2");
    ASSERT_NE(tower, nullptr);
    // Looks the slot up anew on each call, so the loops below can address a supply by its resource
    // id.
    auto supply = [tower](const char* id) {
        return varnholt::MilitaryHelper::findSupplySlot(tower, game::eco::Resource::findByName(id));
    };
    // The trees show the resources' names, not the ids used to find them, so the expected rows
    // take their labels from the same source.
    const std::string brew = game::eco::Resource::findByName("brew")->getName();
    const std::string sausage = game::eco::Resource::findByName("sausage")->getName();
    const std::string weapons = game::eco::Resource::findByName("weapons")->getName();
    const std::string armor = game::eco::Resource::findByName("armor")->getName();
    struct Case {
        std::vector<const char*> held;
        Texts offense;
        Texts defense;
    };
    // The total is the sum of the rows below it. With everything held, offense is brew 1 + sausage
    // 1 + weapons 2 = 4, and defense is the same with armor in place of weapons. Brew and sausage
    // count on both sides, so weapons alone give +2 offense and +0 defense.
    const Case cases[] = {
        {{},
         {"T_CONTEXT_LIST_MILITARY_OFFENSE", "+0", brew, "+0", sausage, "+0", weapons, "+0"},
         {"T_CONTEXT_LIST_MILITARY_DEFENSE", "+0", brew, "+0", sausage, "+0", armor, "+0"}},
        {{"weapons"},
         {"T_CONTEXT_LIST_MILITARY_OFFENSE", "+2", brew, "+0", sausage, "+0", weapons, "+2"},
         {"T_CONTEXT_LIST_MILITARY_DEFENSE", "+0", brew, "+0", sausage, "+0", armor, "+0"}},
        {{"brew", "sausage", "weapons", "armor"},
         {"T_CONTEXT_LIST_MILITARY_OFFENSE", "+4", brew, "+1", sausage, "+1", weapons, "+2"},
         {"T_CONTEXT_LIST_MILITARY_DEFENSE", "+4", brew, "+1", sausage, "+1", armor, "+2"}},
    };
    for (const Case& c : cases) {
        // The cases share one tower, so each supply is emptied first. Otherwise stock from the map
        // or from the case before would add to the sums; the first case expects +0 throughout.
        for (const char* id : {"brew", "sausage", "weapons", "armor"}) {
            ASSERT_NE(supply(id), nullptr) << id;
            supply(id)->getStock()->setClamped(0.0f);
        }
        for (const char* id : c.held) {
            supply(id)->getStock()->setClamped(1.0f);
        }
        vhui::window::WindowBaseWidget* window = open(tower);
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(window->openTabPath({"military"}));
        auto* page = dynamic_cast<vhui::BuildingMilitaryPage*>(window->getCurrentPage());
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(textsOf(page->getOffenseTree()), c.offense) << c.held.size();
        EXPECT_EQ(textsOf(page->getDefenseTree()), c.defense) << c.held.size();
        // Closes the window before the stock changes again, so the next case reads a page opened
        // on its own stock.
        stack->clear();
    }
}

TEST(BanditCampPage, TheSliderEndsAtTheAvailableSoldiersButFourAtMostAndShowsNoNaN)
{
    // Pairs of available soldiers and the slider's end. The end is held between 0 and 4: -1
    // becomes 0, 3 stays 3, and 5 and 7 both become 4.
    const std::pair<int, int> limits[] = {{-1, 0}, {0, 0}, {1, 1}, {3, 3}, {4, 4}, {5, 4}, {7, 4}};
    for (const auto& [available, limit] : limits) {
        EXPECT_EQ(BuildingBanditCampPage::sliderLimit(available), limit) << available;
    }
    // A value that is not finite must show as "0", not as "nan" or "inf"; a finite 3.0 shows
    // without decimals.
    EXPECT_EQ(BuildingBanditCampPage::valueText(std::nanf("")), "0");
    EXPECT_EQ(BuildingBanditCampPage::valueText(std::numeric_limits<float>::infinity()), "0");
    EXPECT_EQ(BuildingBanditCampPage::valueText(3.0f), "3");
}

// Adds a bandit camp and a guard tower from the test map to the context menu's fixture. Soldiers
// are made by hand for the tower, and the interface sounds are recorded, because a sound is how
// the page reports an attack, a retreat or a refusal.
class BanditCampPageTest : public ContextMenuTest {
protected:
    void SetUp() override
    {
        // The base fixture comes first, since the searches below need its map.
        ContextMenuTest::SetUp();
        camp = findBuilding([](game::map::Building* b) {
            return b->getBuildingClass()->isA(&varnholt::getStaticBuildings().banditcamps[0]);
        });
        tower = findById("building_watchtower_x2");
        ASSERT_NE(camp, nullptr);
        ASSERT_NE(tower, nullptr);
        // The callback writes into this fixture, so TearDown has to remove it before the fixture
        // is gone.
        vhui::UiSoundPlayer::setPlayer([this](const std::string& id) { sounds.push_back(id); });
    }
    void TearDown() override
    {
        vhui::UiSoundPlayer::setPlayer(nullptr);
        ContextMenuTest::TearDown();
    }

    // Soldiers of the tower; `dazed` of them knocked out.
    std::vector<game::map::Unit*> addSoldiers(int count, int dazed = 0)
    {
        std::vector<game::map::Unit*> added;
        for (int i = 0; i < count; ++i) {
            auto* unit = new game::map::Unit();
            auto* controller = new varnholt::TownieController();
            unit->setController(controller);
            unit->setPosition(float(tower->getTileX()), float(tower->getTileY()));
            map()->addObject(unit);
            // The job together with the tower makes the unit count among the tower's guards. The
            // slider test takes it away again with a null job and a null building.
            unit->setJob(varnholt::getStaticBuildings().guardtowers[0].getJob(), tower);
            unit->setState(game::map::Unit::StateIdle);
            // The first units made are the dazed ones: with a count of 9 and 2 dazed, units 0 and
            // 1 get a recovery time and seven remain available.
            if (i < dazed) {
                controller->setRecoveryCounter(30.0f);
            }
            added.push_back(unit);
        }
        return added;
    }

    // Returns null when no window opened and also when the window shows another kind of page, so
    // callers assert the result. The window is kept in the member for windowOpen().
    BuildingBanditCampPage* openPage()
    {
        window = open(camp);
        return window ? dynamic_cast<BuildingBanditCampPage*>(window->getCurrentPage()) : nullptr;
    }
    static bool enabled(BuildingBanditCampPage* page)
    {
        return page->getActionButton()->getButton()->isEnabled();
    }
    // The action command, as Return gives it: down the focus path to the action button.
    void press() { stack->processCommand(glimmerix::ui::Command::Action, glimmerix::ui::Event::shared()); }
    // Compares addresses and never looks into the window, so it can be asked after the window has
    // left the stack.
    bool windowOpen() const
    {
        for (const auto& state : stack->getStates()) {
            if (state.get() == window) {
                return true;
            }
        }
        return false;
    }

    // Plain pointers to buildings on the map. The camp is looked up again after it has been
    // demolished.
    game::map::Building* camp = nullptr;
    game::map::Building* tower = nullptr;
    vhui::window::WindowBaseWidget* window = nullptr;
    // Ids in the order played. Tests clear the list just before the step they check, so sounds
    // from opening a page don't count.
    std::vector<std::string> sounds;
};

// From 9 soldiers with 2 dazed, 7 are available, which the limit cuts to 4; the slider then starts
// at 1. With 2 of 2 dazed nobody is available, so end and start are both 0 and the button is
// disabled.
TEST_F(BanditCampPageTest, TheSliderRunsToTheSoldiersSentAtOnceAndStartsAtOne)
{
    struct Case {
        int soldiers;
        int dazed;
        int maximum;
        int start;
    };
    // Soldiers, knocked out, the slider's end and start.
    for (const Case& c : {Case{9, 2, 4, 1}, Case{3, 0, 3, 1}, Case{2, 2, 0, 0}, Case{0, 0, 0, 0}}) {
        // Dismisses the guards left by the case before. Without this the second case would count 9
        // + 3 = 12 soldiers instead of 3.
        for (game::map::Unit* unit : varnholt::MilitaryHelper(town.get()).getGuardUnits()) {
            unit->setJob(nullptr, nullptr);
        }
        addSoldiers(c.soldiers, c.dazed);
        BuildingBanditCampPage* page = openPage();
        ASSERT_NE(page, nullptr) << "a bandit camp opens on its page";
        EXPECT_EQ(page->getId(), "bandit_camp");
        // Available is the total less the dazed, so the first case reads 7, 9 and 2 in this order.
        EXPECT_EQ(textsOf(page->getSoldierTable()),
                  (Texts{BuildingBanditCampPage::AvailableText, std::to_string(c.soldiers - c.dazed),
                         BuildingBanditCampPage::SoldiersText, std::to_string(c.soldiers),
                         BuildingBanditCampPage::DazedText, std::to_string(c.dazed)}));
        vhui::SliderWidget* slider = page->getSlider();
        ASSERT_NE(slider, nullptr);
        EXPECT_EQ(slider->getMinimum(), 0.0f);
        EXPECT_EQ(slider->getMaximum(), float(c.maximum)) << c.soldiers;
        // One marker stands for each value including zero: an end of 4 has five markers, an end of
        // 0 still has one.
        EXPECT_EQ(slider->getMarkers().size(), size_t(c.maximum + 1));
        EXPECT_EQ(page->getSoldiersToSend(), c.start);
        EXPECT_EQ(page->getValueText()->getText(), std::to_string(c.start));
        EXPECT_EQ(enabled(page), c.start > 0);
        stack->clear();
    }
}

TEST_F(BanditCampPageTest, MovingTheSliderToZeroDisablesTheAttackAndTheButtonKeepsTheFocus)
{
    addSoldiers(3);
    BuildingBanditCampPage* page = openPage();
    ASSERT_NE(page, nullptr);
    // The same button is compared after each step below, since both the arrows and the action
    // command reach the page through the focus.
    vhui::UiButtonWidget* button = page->getActionButton()->getButton();
    EXPECT_EQ(glimmerix::ui::UiManager::getInstance()->getFocusedWidget(), button);

    // The arrows reach the slider through the focused button.
    stack->processCommand(glimmerix::ui::Command::CursorLRight, glimmerix::ui::Event::shared());
    // One step to the right from the starting value of 1.
    EXPECT_EQ(page->getSoldiersToSend(), 2);
    EXPECT_EQ(glimmerix::ui::UiManager::getInstance()->getFocusedWidget(), button);
    EXPECT_EQ(page->getValueText()->getText(), "2");
    page->getSlider()->setProgress(0.0f);
    EXPECT_EQ(page->getSoldiersToSend(), 0);
    EXPECT_EQ(page->getValueText()->getText(), "0");
    EXPECT_FALSE(enabled(page));
    // The disabled button's press reaches the attack, which refuses the attack of nobody aloud.
    sounds.clear();
    press();
    EXPECT_EQ(sounds, (std::vector<std::string>{"sfx_ui_action_blocked"}));
    // The refusal must leave no raid behind, and the window stays open for another choice.
    EXPECT_EQ(varnholt::RaidAction::findRaidAction(camp), nullptr);
    EXPECT_TRUE(windowOpen());

    // Being disabled must not cost the button its focus when the widgets are laid out again.
    layoutStack();
    EXPECT_EQ(glimmerix::ui::UiManager::getInstance()->getFocusedWidget(), button) << "after every layout";
}

// Runs both halves of a raid through the same button: the first press sends two soldiers, then a
// page opened anew on the camp finds the raid and offers to call them back.
TEST_F(BanditCampPageTest, AttackSendsTheChosenSoldiersAndAnOpenAttackOffersTheRetreat)
{
    addSoldiers(6);
    BuildingBanditCampPage* page = openPage();
    ASSERT_NE(page, nullptr);
    // Six available soldiers give an end of 4, so there is room to go from 1 to 2.
    page->getSlider()->increase(0);
    ASSERT_EQ(page->getSoldiersToSend(), 2);
    sounds.clear();
    press();
    EXPECT_EQ(sounds, (std::vector<std::string>{"sfx_ui_soldiers_attack_start"}));
    EXPECT_FALSE(windowOpen());
    varnholt::RaidAction* raid = varnholt::RaidAction::findRaidAction(camp);
    ASSERT_NE(raid, nullptr);
    EXPECT_EQ(raid->getAttackers().approaching.size(), 2u) << "two went";

    sounds.clear();
    page = openPage();
    ASSERT_NE(page, nullptr);
    // With a raid under way there is no number to choose: the page has no slider, and the bottom
    // frame holds the bar about the soldiers sent.
    EXPECT_EQ(page->getSlider(), nullptr);
    EXPECT_EQ(page->getBottomFrame()->getContent(), page->getSentBar());
    const Texts sent = textsOf(page->getSentBar());
    // Looks for the title among the bar's texts, so the test doesn't depend on what else the bar
    // shows.
    EXPECT_NE(std::find(sent.begin(), sent.end(), BuildingBanditCampPage::SentTitle), sent.end());
    EXPECT_EQ(glimmerix::ui::UiManager::getInstance()->getFocusedWidget(),
              page->getActionButton()->getButton());
    press();
    EXPECT_EQ(sounds, (std::vector<std::string>{"sfx_ui_soldiers_attack_retreat"}));
    EXPECT_FALSE(windowOpen());
    EXPECT_TRUE(raid->getAttackers().approaching.empty()) << "called back";
}

// The camp is demolished between opening the page and pressing the button. In both rounds the
// press must play no sound and bring no units; it just closes the window.
TEST_F(BanditCampPageTest, ACampDestroyedMeanwhileOnlyClosesTheWindow)
{
    addSoldiers(4);
    // Attack, and retreat from a camp already under attack.
    for (const bool underAttack : {false, true}) {
        // The first round's camp is gone, so the second needs another one. One guard is sent to it
        // before the page opens, which makes the page offer the retreat.
        if (underAttack) {
            camp = findBuilding([](game::map::Building* b) {
                return b->getBuildingClass()->isA(&varnholt::getStaticBuildings().banditcamps[0]);
            });
            ASSERT_NE(camp, nullptr) << "a second camp";
            varnholt::MilitaryHelper(town.get()).sendGuardsToCamp(camp, 1);
        }
        BuildingBanditCampPage* page = openPage();
        ASSERT_NE(page, nullptr);
        // Counted after the guards were sent and right before the demolition, so a difference can
        // come from the demolition or the press alone.
        const size_t units = map()->getUnits().size();
        sounds.clear();
        camp->demolish("user_destroyed");
        press();
        EXPECT_TRUE(sounds.empty()) << underAttack;
        EXPECT_EQ(map()->getUnits().size(), units) << "no defenders came";
        EXPECT_FALSE(windowOpen()) << underAttack;
        // The stack is emptied before the queued work runs and the released objects are deleted,
        // so no page is still open on the demolished camp at that point.
        stack->clear();
        qvutil::processMainThreadQueue();
        map()->deleteReleased();
    }
}

} // namespace
