// The notification area on the headless test town's ticket centre: order by severity, one
// notification per ticket object with a count, the collapse at the height limit, the delayed
// slide with its sound, the pending close, rows reused for later tickets, the filters, and what a
// notification opens.
#include "engine/actions/ActionManager.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "game/instance/ResearchTickets.h"
#include "game/quests/Quest.h"
#include "game/quests/QuestTickets.h"
#include "game/quests/QuestTracker.h"
#include "game/quests/ResearchTree.h"
#include "game/world/Building.h"
#include "game/world/TileMap.h"
#include "tests/ui/framework/UiTestSupport.h"
#include "tests/ui/hud/HudTestSupport.h"
#include "ui/framework/PointerAdapter.h"
#include "ui/framework/PointerEvent.h"
#include "ui/hud/notifications/MainNotificationDisplayAreaWidget.h"
#include "ui/hud/notifications/NotificationDisplayAreaWidget.h"
#include "ui/hud/notifications/UiNames.h"

#include <map>

namespace {

using hudtest::TestTicket;
using vhui::MainNotificationDisplayAreaWidget;
using vhui::NotificationDisplayAreaWidget;
using vhui::NotificationWidget;

class NotificationAreaTest : public uitest::UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        scene = startScene();
        town = std::make_unique<hudtest::TownGame>();
        centre = town->game->getTicketCenter();
        // The town's own tickets (a missing building) stay out of the way.
        while (!centre->getEntries().empty()) {
            centre->removeEntry(centre->getEntries().front());
        }
        NotificationWidget::setSoundPlayer([this](const std::string& id) { sounds.push_back(id); });
    }
    void TearDown() override
    {
        NotificationWidget::setSoundPlayer({});
        // The areas leave the ticket centre before the game goes.
        if (main) {
            main->removeFromParent();
        }
        main = nullptr;
        drainPool();
        town.reset();
        UiTest::TearDown();
    }

    MainNotificationDisplayAreaWidget* makeMain()
    {
        main = MainNotificationDisplayAreaWidget::create(town->game.get(), [this] { ++defaultActions; });
        scene->addChild(main.get());
        return main.get();
    }
    NotificationDisplayAreaWidget* area() const { return main->getArea(); }

    static std::shared_ptr<TestTicket> ticket(int kind, std::string key = "burning", int types = 2)
    {
        return std::make_shared<TestTicket>(kind, types, std::move(key));
    }
    std::vector<std::string> keys() const
    {
        std::vector<std::string> result;
        for (const auto& entry : area()->getEntries()) {
            result.push_back(entry.ticket->getKey());
        }
        return result;
    }
    void run(float seconds)
    {
        for (float t = 0.0f; t < seconds - 1e-4f; t += 0.1f) {
            step(0.1f);
        }
    }

    cocos2d::Scene* scene = nullptr;
    std::unique_ptr<hudtest::TownGame> town;
    game::TicketCenter* centre = nullptr;
    glimmerix::ui::RefPtr<MainNotificationDisplayAreaWidget> main;
    std::vector<std::string> sounds;
    int defaultActions = 0;
    game::ITicketSender senders[12];
};

TEST_F(NotificationAreaTest, SeverityOrdersTheListAndASharedTicketCountsItsEntries)
{
    makeMain();
    centre->postTicket(&senders[0], ticket(3, "warning_1"));
    centre->postTicket(&senders[0], ticket(3, "warning_2"));
    centre->postTicket(&senders[0], ticket(4, "fatal"));
    centre->postTicket(&senders[0], ticket(3, "warning_3"));
    centre->postTicket(&senders[0], ticket(0, "info"));
    EXPECT_EQ(keys(), (std::vector<std::string>{"fatal", "warning_3", "warning_2", "warning_1", "info"}));
    EXPECT_EQ(area()->getListView()->getChildrenWidgets().size(), 5u);

    auto shared = ticket(2, "shared");
    for (int i = 1; i <= 3; ++i) {
        centre->postTicket(&senders[i], shared);
    }
    NotificationWidget* widget = area()->findEntry(shared)->widget.get();
    EXPECT_EQ(widget->getCount(), 3);
    EXPECT_EQ(widget->getCountText()->getVisibility(), glimmerix::ui::Visible);
    centre->removeTicket(&senders[1], shared);
    centre->removeTicket(&senders[2], shared);
    EXPECT_EQ(widget->getCount(), 1);
    EXPECT_EQ(widget->getCountText()->getVisibility(), glimmerix::ui::Hidden);
    EXPECT_EQ(area()->getEntries().size(), 6u);

    // The colour and icon of the type; only flag 2 reaches the list; a removed ticket without
    // a notification changes nothing.
    EXPECT_EQ(area()->getEntries().front().widget->getForegroundColor(), cocos2d::Color4B(255, 0, 0, 255));
    EXPECT_EQ(area()->getEntries().front().widget->getIcon(), "notification_ui_fatal.png");
    auto eventOnly = ticket(4, "event_only", game::TicketTypes::EventList);
    centre->postTicket(&senders[4], eventOnly);
    centre->removeTicket(&senders[4], eventOnly);
    area()->removeNotification(ticket(1));
    EXPECT_EQ(area()->getEntries().size(), 6u);
}

TEST_F(NotificationAreaTest, RowsPastTheHeightLimitCollapseAtOnce)
{
    makeMain();
    // Eight fatal rows, then an info row at index 8: (48 + 6) * 9 = 486 stays within 532.
    for (int i = 0; i < 8; ++i) {
        centre->postTicket(&senders[0], ticket(4, "fatal_" + std::to_string(i)));
    }
    centre->postTicket(&senders[0], ticket(0, "info_a"));
    EXPECT_TRUE(area()->getEntries()[8].widget->isShowPending());
    // A ninth fatal row pushes the info row to index 9; the new row itself is at 0 and stays.
    centre->postTicket(&senders[0], ticket(4, "fatal_8"));
    EXPECT_TRUE(area()->getEntries()[0].widget->isShowPending());
    // A new info row goes in at index 9 ((48 + 6) * 10 = 540): it and every row below collapse.
    centre->postTicket(&senders[0], ticket(0, "info_b"));
    EXPECT_EQ(keys()[9], "info_b");
    EXPECT_FALSE(area()->getEntries()[9].widget->isShowPending());
    EXPECT_FALSE(area()->getEntries()[10].widget->isShowPending());
    EXPECT_TRUE(area()->getEntries()[8].widget->isShowPending());

    // Collapsed before its delay, a notification stays silent and never slides.
    run(0.7f);
    EXPECT_EQ(sounds.size(), 9u);
    EXPECT_FALSE(area()->getEntries()[9].widget->hasSlide());
    EXPECT_TRUE(area()->getEntries()[8].widget->hasSlide());

    main->measure(400.0f, 600.0f);
    main->layout(cocos2d::Rect(10.0f, 20.0f, 400.0f, 600.0f));
    EXPECT_FLOAT_EQ(main->getMeasuredSize().height, 532.0f);
    EXPECT_TRUE(area()->getClipNode()->isClippingEnabled());
    EXPECT_FLOAT_EQ(area()->getClipNode()->getClippingRegion().size.height, 532.0f);
}

TEST_F(NotificationAreaTest, ANewNotificationSlidesAfterTheDelayWithItsSoundOrItsTypesAlert)
{
    makeMain();
    auto own = ticket(0, "own");
    own->sound = "sfx_ui_notification_alert_general";
    centre->postTicket(&senders[0], own);
    centre->postTicket(&senders[0], ticket(3, "warning"));
    centre->postTicket(&senders[0], ticket(1, "positive"));
    run(0.5f);
    EXPECT_TRUE(sounds.empty());
    run(0.2f);
    EXPECT_EQ(sounds,
              (std::vector<std::string>{"sfx_ui_notification_alert_general", "sfx_ui_alert_requirement"}));
    EXPECT_TRUE(area()->findEntry(own)->widget->isSliding());
    EXPECT_EQ(vhui::getAlertSoundName(4), "sfx_ui_alert_alert");
    EXPECT_EQ(vhui::getAlertSoundName(2), "sfx_ui_alert_hint");
}

TEST_F(NotificationAreaTest, ARemovalDuringTheSlideWaitsAndARestingOneGoesAtOnce)
{
    makeMain();
    auto early = ticket(3, "early");
    centre->postTicket(&senders[0], early);
    run(0.3f);
    centre->removeTicket(&senders[0], early);
    EXPECT_EQ(area()->getPendingCloseCount(), 1u);
    EXPECT_TRUE(area()->isScheduled(NotificationDisplayAreaWidget::CloseScheduleKey));
    run(2.0f);
    EXPECT_EQ(area()->getEntries().size(), 1u);
    run(3.2f);
    EXPECT_TRUE(area()->getEntries().empty());
    EXPECT_FALSE(area()->isScheduled(NotificationDisplayAreaWidget::CloseScheduleKey));

    // Posted again while waiting: it stays.
    auto again = ticket(3, "again");
    centre->postTicket(&senders[0], again);
    run(1.0f);
    centre->removeTicket(&senders[0], again);
    centre->postTicket(&senders[1], again);
    run(0.3f);
    EXPECT_EQ(area()->getPendingCloseCount(), 0u);
    EXPECT_EQ(area()->getEntries().size(), 1u);

    // Resting (built without animation): gone at once.
    auto resting = ticket(2, "resting");
    centre->postTicket(&senders[2], resting);
    glimmerix::ui::RefPtr<MainNotificationDisplayAreaWidget> second =
        MainNotificationDisplayAreaWidget::create(town->game.get());
    EXPECT_EQ(second->getArea()->getEntries().size(), 2u);
    EXPECT_FALSE(second->getArea()->findEntry(resting)->widget->isShowPending());
    centre->removeTicket(&senders[2], resting);
    EXPECT_EQ(second->getArea()->getEntries().size(), 1u);
    EXPECT_EQ(second->getArea()->getPendingCloseCount(), 0u);
    centre->removeTicket(&senders[1], again);
}

TEST_F(NotificationAreaTest, AHeldAreaSlidesOutOnlyOnItsReleaseAndDropsAWithdrawnWaitingRowAtOnce)
{
    // Held while a window covers the map: a new notification neither slides out nor opens when
    // pointed at, and slides out with its sound once released.
    makeMain();
    area()->setHeld(true);
    auto late = ticket(3, "late");
    centre->postTicket(&senders[0], late);
    NotificationWidget* row = area()->findEntry(late)->widget.get();
    run(1.0f);
    EXPECT_TRUE(sounds.empty());
    EXPECT_FALSE(row->isSliding());
    EXPECT_TRUE(row->isSlideWaiting());
    glimmerix::ui::PointerEvent pointer;
    row->onPointerEnter(pointer);
    row->onPointerLeave(pointer);
    EXPECT_FLOAT_EQ(row->getBackground()->getContentSize().width, NotificationWidget::IconSize);
    area()->setHeld(false);
    EXPECT_EQ(sounds, std::vector<std::string>{"sfx_ui_alert_requirement"});
    EXPECT_TRUE(row->isSliding());

    // Withdrawn while its slide waits, it goes at once.
    area()->setHeld(true);
    auto brief = ticket(3, "brief");
    centre->postTicket(&senders[1], brief);
    run(1.0f);
    centre->removeTicket(&senders[1], brief);
    EXPECT_EQ(area()->getPendingCloseCount(), 0u);
    EXPECT_EQ(area()->findEntry(brief), area()->getEntries().end());
    area()->setHeld(false);
    centre->removeTicket(&senders[0], late);
}

TEST_F(NotificationAreaTest, ARowThatLeftCarriesTheNextTicketAsNewAndItsOldSlideIsDropped)
{
    makeMain();
    auto first = ticket(3, "first");
    first->sound = "first_sound";
    centre->postTicket(&senders[0], first);
    centre->postTicket(&senders[1], first);
    NotificationWidget* row = area()->findEntry(first)->widget.get();
    EXPECT_EQ(row->getCount(), 2);
    run(0.2f);
    // Collapsed (the pointer passed over it), it leaves at once and its row waits for the next one.
    area()->collapseAll();
    centre->removeTicket(&senders[0], first);
    centre->removeTicket(&senders[1], first);
    EXPECT_TRUE(area()->getEntries().empty());
    EXPECT_EQ(area()->getSpareRowCount(), 1u);

    auto second = ticket(2, "second");
    second->sound = "second_sound";
    centre->postTicket(&senders[2], second);
    ASSERT_EQ(area()->findEntry(second)->widget.get(), row);
    EXPECT_EQ(area()->getSpareRowCount(), 0u);
    EXPECT_EQ(row->getCount(), 1);
    EXPECT_TRUE(row->isShowPending());
    EXPECT_FALSE(row->getCountText()->isVisible());
    EXPECT_EQ(row->getTitle(), "T_second");
    // The first ticket's delay ends first: its slide is not run on the row.
    run(0.5f);
    EXPECT_TRUE(sounds.empty());
    EXPECT_FALSE(row->isSliding());
    run(0.2f);
    EXPECT_EQ(sounds, std::vector<std::string>{"second_sound"});
    EXPECT_TRUE(row->isSliding());
    centre->removeTicket(&senders[2], second);
}

// A row can leave while the button is down on the one below it, which then moves up and leaves
// the next row under the pointer: the click belongs to the row that was pressed, wherever it is
// now, and to no row when the pressed one left.
TEST_F(NotificationAreaTest, AClickActsOnTheRowPressedEvenWhenAnotherSlidUnderThePointer)
{
    struct Case {
        const char* name;
        const char* leaving; // the row whose ticket goes between press and release, if any
        const char* acting;  // the row whose action runs, if any
    };
    const Case cases[] = {
        {"nothing moves", nullptr, "middle"},
        {"the row above leaves", "top", "middle"},
        {"the pressed row leaves", "middle", nullptr},
    };
    for (const Case& c : cases) {
        std::map<std::string, std::shared_ptr<TestTicket>> tickets;
        for (const auto& [key, kind] :
             {std::pair<const char*, int>{"top", 3}, {"middle", 2}, {"bottom", 1}}) {
            tickets[key] = ticket(kind, key);
            centre->postTicket(&senders[0], tickets[key]);
        }
        makeMain();
        ASSERT_EQ(keys(), (std::vector<std::string>{"top", "middle", "bottom"})) << c.name;
        std::vector<std::string> acted;
        for (const auto& entry : area()->getEntries()) {
            entry.widget->setOnAction([&acted, key = entry.ticket->getKey()] { acted.push_back(key); });
        }
        auto lay = [this] {
            main->measure(400.0f, 600.0f);
            main->layout(cocos2d::Rect(10.0f, 20.0f, 400.0f, 600.0f));
        };
        lay();
        glimmerix::ui::RefPtr<glimmerix::ui::PointerAdapter> pointer(glimmerix::ui::PointerAdapter::create());
        scene->addChild(pointer.get());
        pointer->setRootWidget(main.get());

        const cocos2d::Rect pressed =
            area()->findEntry(tickets["middle"])->widget->getIconImage()->getWorldBounds();
        auto* touch = new cocos2d::Touch();
        touch->autorelease();
        touch->setTouchInfo(0, pressed.getMidX(), pressed.getMidY());
        pointer->onTouchBegan(touch, nullptr);
        if (c.leaving) {
            // The row fades out and the rows below slide up into its place, while the button
            // stays down (the pointer's own clock stands still, so the press stays a click).
            centre->removeTicket(&senders[0], tickets[c.leaving]);
            for (int i = 0; i < 20; ++i) {
                cocos2d::Director::getInstance()->getActionManager()->update(0.05f);
                area()->getListView()->stepOffsets(0.05f);
                lay();
            }
            ASSERT_TRUE(area()
                            ->findEntry(tickets["bottom"])
                            ->widget->hitTest(cocos2d::Vec2(pressed.getMidX(), pressed.getMidY())))
                << c.name << ": the row below did not come under the pointer";
        }
        pointer->onTouchEnded(touch, nullptr);
        EXPECT_EQ(acted, c.acting ? std::vector<std::string>{c.acting} : std::vector<std::string>{})
            << c.name;

        pointer->removeFromParent();
        main->removeFromParent();
        main = nullptr;
        while (!centre->getEntries().empty()) {
            centre->removeEntry(centre->getEntries().front());
        }
    }
}

TEST_F(NotificationAreaTest, FiltersComeFromTheGamePropertiesAndHideOrShowWithoutASlide)
{
    town->game->getProperties().set<bool>("tickets.show.hints", false);
    centre->postTicket(&senders[0], ticket(2, "hint"));
    centre->postTicket(&senders[0], ticket(3, "warning"));
    centre->postTicket(&senders[0], ticket(7, "odd"));
    makeMain();
    EXPECT_EQ(keys(), (std::vector<std::string>{"warning"}));

    main->setFilter(2, true);
    EXPECT_EQ(keys(), (std::vector<std::string>{"warning", "hint"}));
    EXPECT_FALSE(area()->getEntries()[1].widget->isShowPending());
    main->setFilter(3, false);
    EXPECT_EQ(keys(), (std::vector<std::string>{"hint"}));
    centre->postTicket(&senders[1], ticket(3, "warning_2"));
    EXPECT_EQ(keys(), (std::vector<std::string>{"hint"}));
    run(1.0f);
    EXPECT_TRUE(sounds.empty());
}

TEST_F(NotificationAreaTest, LinksOpenOnlyTheirOwnParts)
{
    struct Case {
        const char* link;
        const char* menu;
        std::deque<std::string> ids;
    };
    const Case cases[] = {
        {"ingame/cat_quests", "ingame", {"cat_quests"}},
        {"ingame/cat_quests/q1", "ingame", {"cat_quests", "q1"}},
        {"options/audio/volume/music/extra", "options", {"audio", "volume", "music"}},
        {"ingame", "ingame", {}},
    };
    for (const Case& c : cases) {
        std::string menu;
        std::deque<std::string> ids;
        NotificationDisplayAreaWidget::parseLink(c.link, menu, ids);
        EXPECT_EQ(menu, c.menu) << c.link;
        EXPECT_EQ(ids, c.ids) << c.link;
    }

    makeMain();
    for (const char* link : {"ingame/cat_quests", "options/audio", "shop/cat_quests"}) {
        auto custom = std::make_shared<game::QuestCustomTicketInfo>();
        custom->title = "T_X";
        custom->reference = link;
        area()->makeAction(game::TicketEntry{centre, custom, &senders[0]})();
    }
    EXPECT_EQ(town->ui.opened, (std::vector<std::string>{"ingame:cat_quests", "options:audio"}));
}

TEST_F(NotificationAreaTest, QuestResearchMapObjectAndOtherTicketsChooseTheirActions)
{
    makeMain();
    game::Quest quest;
    quest.id = "first_steps";
    game::QuestTracker tracker(&quest);
    const auto questNew = game::QuestNewTicket::getTicketInfo();
    const game::TicketEntry questEntry = centre->postTicket(&tracker, questNew);
    area()->findEntry(questNew)->widget->getOnAction()();
    centre->removeTicket(&tracker, questNew);
    area()->makeAction(game::TicketEntry{centre, game::QuestFinishedTicket::getTicketInfo(), nullptr})();

    game::Research* research = varnholt::ResearchTree::getInstance().getCategories().at("finances").front();
    const std::shared_ptr<game::TicketInfo> unlocked = game::ResearchUnlockedTicket::getTicketInfo();
    centre->postTicket(research, unlocked);
    area()->findEntry(unlocked)->widget->getOnAction()();
    centre->removeTicket(research, unlocked);

    EXPECT_EQ(town->ui.opened, (std::vector<std::string>{"ingame:cat_quests|first_steps", "ingame:cat_quests",
                                                         "ingame:cat_research|research_finances"}));

    // A ticket about a map object has its own view (none yet); any other runs the default action.
    ASSERT_FALSE(town->game->getMap()->getBuildings().empty());
    game::map::MapObject* building = town->game->getMap()->getBuildings().front();
    area()->makeAction(game::TicketEntry{centre, ticket(3), building})();
    area()->makeAction(game::TicketEntry{centre, ticket(3), &senders[0]})();
    EXPECT_EQ(defaultActions, 1);
    EXPECT_EQ(town->ui.opened.size(), 3u);
}

} // namespace
