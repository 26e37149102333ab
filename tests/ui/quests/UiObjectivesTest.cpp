// The UI objectives hear the UI manager once the hooks are installed: a real button pressed through
// the pointer adapter reaches "ui-button-pressed", and with "reject" the press is refused for as
// long as the tracker listens.
#include "engine/events/Touch.h"
#include "game/quests/ObjectivesUi.h"
#include "game/quests/Quest.h"
#include "game/quests/QuestDB_XmlParser.h"
#include "game/quests/QuestKinds.h"
#include "game/quests/QuestTypeRegistry.h"
#include "platform/chunks/DataChunk.h"
#include "tests/support/game/TestGame.h"
#include "tests/ui/framework/UiTestSupport.h"
#include "ui/framework/ButtonWidget.h"
#include "ui/framework/PointerAdapter.h"
#include "ui/framework/PropertyKeys.h"
#include "ui/quests/UiObjectiveHooks.h"

namespace {

using namespace uitest;
namespace dk = glimmerix::ui::declarative;
using game::ObjectiveTracker;

// Started on a game, as a quest starts its trackers, so that stopping unregisters it.
struct UiObjective {
    // Builds the objective from a kind and its attributes, as the quest file would give them, and
    // starts a tracker on it. Kinds are registered before the factory is asked for one, and the
    // hooks are installed before the tracker starts listening.
    UiObjective(const std::string& kind, game::AttributeMap attributes)
    {
        game::registerQuestKinds();
        game::installUiObjectiveHooks();
        game::QuestDatabase database;
        game::QuestDB_XmlParser parser(nullptr, database);
        objective.reset(game::ObjectiveFactory::create(kind));
        // Attributes that do not parse leave both objective and tracker null, and the destructor
        // then has nothing to stop.
        if (!objective->parse(parser, attributes)) {
            objective.reset();
            return;
        }
        tracker = objective->createTracker(nullptr);
        tracker->start(&game);
    }
    // Stops the tracker while the game it was started on still exists, since the members are
    // destroyed after this body. A test may have stopped it already, so stop has to bear a second
    // call.
    ~UiObjective()
    {
        if (tracker) {
            tracker->stop();
        }
    }

    // Declared first and therefore destroyed last, after the tracker and the objective.
    gametest::TestGameInstance game;
    std::unique_ptr<game::Objective> objective;
    std::unique_ptr<ObjectiveTracker> tracker;
};

// One button "ok" filling the scene's pointer area.
class UiObjectivesTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        scene = startScene();
        button = std::make_unique<dk::WidgetBuilder<ButtonWidget>>(
            dk::id = "ok", dk::onAction = [this]() { ++runs; });
        ButtonWidget* b = button->widgetPtr();
        b->setAttached(true);
        scene->addChild(b);
        // Laid out by hand as a square of 100 at the origin, so that the touch at (50, 50) lands
        // in its middle.
        b->measure(100, 100);
        b->layout(cocos2d::Rect(0, 0, 100, 100));
        adapter = PointerAdapter::create();
        scene->addChild(adapter);
        // The adapter hands touches to the widget set here, which is the button itself.
        adapter->setRootWidget(b);
    }

    void click()
    {
        auto* t = new cocos2d::Touch();
        // The pool releases the touch later, so it outlives both calls below.
        t->autorelease();
        t->setTouchInfo(0, 50, 50);
        adapter->onTouchBegan(t, nullptr);
        adapter->onTouchEnded(t, nullptr);
    }

    cocos2d::Scene* scene = nullptr;
    std::unique_ptr<dk::WidgetBuilder<ButtonWidget>> button;
    PointerAdapter* adapter = nullptr;
    // Counts the presses that got as far as the button's action; a refused press does not add to
    // it.
    int runs = 0;
};

TEST_F(UiObjectivesTest, APressReachesTheObjectiveAndRejectRefusesItWhileTheTrackerListens)
{
    {
        // The inner scope ends this tracker before the refusing one starts, so the two do not hear
        // the same presses.
        UiObjective plain("ui-button-pressed", {{"id", "ok"}});
        click();
        EXPECT_EQ(runs, 1);
        EXPECT_EQ(plain.tracker->getState(), ObjectiveTracker::Reached);
    }
    UiObjective refusing("ui-button-pressed", {{"id", "ok"}, {"reject", "true"}});
    // Differs from the button's id in case alone and has to stay unreached.
    UiObjective otherCase("ui-button-pressed", {{"id", "OK"}});
    click();
    click();
    // The first press already reaches the objective, yet the second is refused too: the refusal
    // lasts as long as the listening, not just until the goal is met.
    EXPECT_EQ(runs, 1) << "both presses refused";
    EXPECT_EQ(refusing.tracker->getState(), ObjectiveTracker::Reached);
    EXPECT_EQ(otherCase.tracker->getState(), ObjectiveTracker::Unreached);
    // Stopping is enough to let presses through again; the objective and its tracker still exist.
    refusing.tracker->stop();
    click();
    EXPECT_EQ(runs, 2) << "no longer listening";
}

TEST_F(UiObjectivesTest, ViewsMatchTheirIdExactlyAndTheReachedByteSurvivesASave)
{
    UiObjective opened("ui-view-opened", {{"id", "shop"}});
    UiObjective closed("ui-view-closed", {{"id", "shop"}});
    auto* manager = glimmerix::ui::UiManager::getInstance();
    // Neither an empty id nor one that differs in case may count as "shop".
    manager->notifyViewOpened("", nullptr);
    manager->notifyViewOpened("Shop", nullptr);
    EXPECT_EQ(opened.tracker->getState(), ObjectiveTracker::Unreached);
    manager->notifyViewOpened("shop", nullptr);
    EXPECT_EQ(opened.tracker->getState(), ObjectiveTracker::Reached);
    // Opening a view must not reach the objective that waits for the same view to close.
    EXPECT_EQ(closed.tracker->getState(), ObjectiveTracker::Unreached);

    game::DataChunk chunk(0, 0, 1, 1);
    opened.tracker->save(chunk);
    // The state goes through encoded bytes and back, as in a real save, instead of being loaded
    // from the chunk just written.
    const std::string bytes = chunk.encode();
    const auto back = game::DataChunk::decode(bytes.data(), bytes.size(), game::DataChunk::Reading::Strict);
    // The new tracker is never started, so the state it reports can only come from load.
    auto fresh = opened.objective->createTracker(nullptr);
    fresh->load(*back);
    EXPECT_EQ(fresh->getState(), ObjectiveTracker::Reached);
}

} // namespace
