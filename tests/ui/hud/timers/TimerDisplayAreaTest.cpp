// The timer column on the headless test town: badges for timed tickets and the merchant, newest
// first, ignored duplicates and unknown removals, and the pages their clicks open.
#include "game/eco/Merchant.h"
#include "game/instance/Research.h"
#include "game/instance/ResearchHandler.h"
#include "game/instance/ResearchTickets.h"
#include "game/quests/Quest.h"
#include "game/quests/QuestTracker.h"
#include "game/quests/ResearchTree.h"
#include "tests/ui/framework/UiTestSupport.h"
#include "tests/ui/hud/HudTestSupport.h"
#include "ui/framework/ListViewWidget.h"
#include "ui/hud/timers/MainTimerDisplayAreaWidget.h"
#include "ui/hud/timers/TimerBadges.h"
#include "ui/hud/timers/TimerDisplayAreaWidget.h"
#include "ui/hud/timers/TimerWidget.h"

namespace {

using hudtest::TestTicket;
using vhui::MainTimerDisplayAreaWidget;

class TimerDisplayAreaTest : public uitest::UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        town = std::make_unique<hudtest::TownGame>();
        centre = town->game->getTicketCenter();
    }
    void TearDown() override
    {
        // The column leaves the ticket centre and the merchant before the game goes.
        main = nullptr;
        drainPool();
        town.reset();
        UiTest::TearDown();
    }

    void makeArea() { main = MainTimerDisplayAreaWidget::create(town->game.get()); }

    std::vector<std::string> ids() const
    {
        std::vector<std::string> result;
        for (const auto& child : main->getArea()->getList()->getChildrenWidgets()) {
            result.push_back(child->getId());
        }
        return result;
    }

    static std::shared_ptr<TestTicket> timed(float total, float remaining)
    {
        auto ticket = std::make_shared<TestTicket>(
            0, game::TicketTypes::Notification | game::TicketTypes::Timer, "quest_timer_positive");
        ticket->timer = true;
        ticket->total = total;
        ticket->remaining = remaining;
        return ticket;
    }

    std::unique_ptr<hudtest::TownGame> town;
    game::TicketCenter* centre = nullptr;
    glimmerix::ui::RefPtr<MainTimerDisplayAreaWidget> main;
    game::ITicketSender senderA;
    game::ITicketSender senderB;
};

TEST_F(TimerDisplayAreaTest, NewestBadgeComesFirstAndDuplicatesOrUnknownIdsChangeNothing)
{
    // A badge from the centre's entries at build, then two posted later and the merchant.
    const game::TicketEntry first = centre->postTicket(&senderA, timed(60.0f, 60.0f));
    makeArea();
    const game::TicketEntry second = centre->postTicket(&senderB, timed(30.0f, 10.0f));
    auto untimed = std::make_shared<TestTicket>(3, game::TicketTypes::Default);
    centre->postTicket(&senderA, untimed);
    untimed->timer = true; // has a timer only after it was posted: still no badge
    EXPECT_EQ(ids(), (std::vector<std::string>{second.getIdString(), first.getIdString()}));

    main->merchantArrived();
    main->merchantArrived();
    EXPECT_EQ(ids(),
              (std::vector<std::string>{"merchant_will_leave", second.getIdString(), first.getIdString()}));

    // A second badge under a present id is ignored; removing an absent id or a ticket without a
    // badge changes nothing.
    vhui::TicketTimerWidget* extra = vhui::TicketTimerWidget::create(first);
    main->getArea()->addTimer(first.getIdString(), extra);
    main->getArea()->removeTimer("nothing");
    centre->removeTicket(&senderA, untimed);
    EXPECT_EQ(main->getArea()->getTimers().size(), 3u);
    EXPECT_NE(main->getArea()->findTimer(first.getIdString()), extra);

    glimmerix::ui::RefPtr<vhui::BaseTimerWidget> removed = main->getArea()->findTimer(second.getIdString());
    centre->removeTicket(&senderB, second.ticket);
    main->merchantLeft();
    EXPECT_EQ(main->getArea()->getTimers().size(), 1u);
    EXPECT_FALSE(removed->isBuilt());
}

TEST_F(TimerDisplayAreaTest, ATicketBadgeFollowsItsCountdown)
{
    auto ticket = timed(60.0f, 45.0f);
    makeArea();
    const game::TicketEntry entry = centre->postTicket(&senderA, ticket);
    vhui::BaseTimerWidget* badge = main->getArea()->findTimer(entry.getIdString());
    ASSERT_NE(badge, nullptr);
    vhui::TimerWidget* timer = badge->getTimer();
    EXPECT_EQ(timer->getIcon(), "notification_ui_quest_timer_positive.png");
    EXPECT_FLOAT_EQ(timer->getStartValue(), 60.0f);
    EXPECT_FLOAT_EQ(timer->getCurrentValue(), 45.0f);
    EXPECT_EQ(timer->getForegroundColor(), cocos2d::Color4B(255, 255, 255, 111));
    ticket->remaining = 3.0f;
    badge->update(0.016f);
    EXPECT_FLOAT_EQ(timer->getCurrentValue(), 3.0f);
    ticket->remaining = 0.0f;
    badge->update(0.016f);
    EXPECT_TRUE(timer->getFinishedImage()->isVisible());
}

TEST_F(TimerDisplayAreaTest, ClicksOpenTheQuestTheResearchPageOrTheMerchant)
{
    makeArea();
    game::Quest quest;
    quest.id = "harvest_festival";
    game::QuestTracker tracker(&quest);
    const game::TicketEntry questEntry = centre->postTicket(&tracker, timed(60.0f, 20.0f));
    main->getArea()->findTimer(questEntry.getIdString())->getOnAction()();

    // A research ticket opens the page of the research's category; a timed ticket whose subject
    // is something else opens the research tab without a page.
    const game::Research* research =
        varnholt::ResearchTree::getInstance().getCategories().at("military").front();
    auto researchTicket = std::make_shared<game::ResearchTimerTicket>(nullptr, research);
    const game::TicketEntry researchEntry = centre->postTicket(&senderA, researchTicket);
    main->getArea()->findTimer(researchEntry.getIdString())->getOnAction()();

    auto other = timed(10.0f, 5.0f);
    int notAResearch = 7;
    other->subject = &notAResearch;
    const game::TicketEntry otherEntry = centre->postTicket(&senderB, other);
    main->getArea()->findTimer(otherEntry.getIdString())->getOnAction()();

    main->merchantArrived();
    main->getArea()->findTimer("merchant_will_leave")->getOnAction()();

    EXPECT_EQ(town->ui.opened,
              (std::vector<std::string>{"ingame:cat_quests|harvest_festival",
                                        "ingame:cat_research|research_military", "ingame:cat_research|",
                                        "ingame:cat_stock|merchant"}));
    centre->removeTicketsOf(&tracker);
}

} // namespace
