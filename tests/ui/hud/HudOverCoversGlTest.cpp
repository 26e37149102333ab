// What the HUD shows while a window, a conversation or the level end covers the map, on the
// "starter" map: the queued popups (achievements, level-ups) wait for the cover to go and a popup
// on screen goes back to waiting, notifications neither slide out nor open over a window, the
// level end's emblem stands below the top bar, and a level end that the window's first page sets
// off (the first mission's last quest waits for the quest list) leaves nothing of the window behind.
#include "engine/core/Director.h"
#include "engine/renderer/Renderer.h"
#include "framework/l10n/LanguageParser.h"
#include "framework/l10n/Localization.h"
#include "framework/l10n/choice/LanguageList.h"
#include "framework/skeleton/CCSpine.h"
#include "game/eco/Resource.h"
#include "game/instance/GameInstance.h"
#include "game/instance/LevelendInfo.h"
#include "game/instance/TicketCenter.h"
#include "game/quests/Quest.h"
#include "game/world/BuildingTickets.h"
#include "tests/scenes/mapscene/StarterMapGlTest.h"
#include "ui/framework/PointerEvent.h"
#include "ui/framework/UiManager.h"
#include "ui/hud/Overlay.h"
#include "ui/hud/QueuedPopupWidget.h"
#include "ui/hud/notifications/MainNotificationDisplayAreaWidget.h"
#include "ui/hud/notifications/NotificationDisplayAreaWidget.h"
#include "ui/hud/notifications/NotificationWidget.h"
#include "ui/hud/topbar/TopInfoBarWidget.h"
#include "ui/menus/IngameMenu.h"
#include "ui/menus/LevelendMenu.h"
#include "ui/window/WindowBaseWidget.h"

#include <GL/glew.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

using game::scenes::mapscene::Overlay;

// A popup that finishes only when told.
class ManualPopup : public vhui::QueuedPopupWidget {
public:
    void show() override { ++shown; }
    void end() { finish(); }
    int shown = 0;

protected:
    friend class glimmerix::ui::Widget;
    ManualPopup() = default;
};

class HudOverCoversGlTest : public vhtest::EnglishStarterMapGlTest {
protected:
    // The UI's actions for `seconds`, the scene laid out every fifth of a second.
    void play(float seconds)
    {
        for (float t = 0.0f; t < seconds; t += 0.2f) {
            advance(std::min(0.2f, seconds - t));
            cocos2d::Director::getInstance()->getRenderer()->clear();
            scene->visit();
        }
    }

    // The whole scene drawn; RGBA rows from the bottom.
    std::vector<uint8_t> pixels()
    {
        cocos2d::Renderer* renderer = cocos2d::Director::getInstance()->getRenderer();
        renderer->clear();
        scene->visit();
        renderer->render();
        glFinish();
        return context.readPixels();
    }

    struct Coverer {
        const char* name;
        std::function<void()> open;
    };
    std::vector<Coverer> coverers()
    {
        return {
            {"conversation",
             [this]() {
                 game::QuestConversation conversation(1);
                 conversation[0].message = "T_QUEST_TEXT";
                 ui->showQuestDialogue(conversation);
             }},
            {"in-game window", [this]() { ui->toggleIngameMenu(); }},
            {"level end", [this]() { ui->showLevelEnd(game::LevelendInfo()); }},
        };
    }
};

TEST_F(HudOverCoversGlTest, AQueuedPopupWaitsForWhatItWouldCoverAndShowsAfterIt)
{
    Overlay* overlay = scene->getOverlay();
    for (const Coverer& coverer : coverers()) {
        SCOPED_TRACE(coverer.name);
        // One on screen when the cover comes, one queued while it stands.
        auto* showing = glimmerix::ui::Widget::create<ManualPopup>();
        overlay->enqueuePopup(showing);
        ASSERT_EQ(showing->shown, 1);
        coverer.open();
        glimmerix::ui::UiState* cover = top();
        ASSERT_NE(cover, nullptr);
        ASSERT_TRUE(overlay->isMapCovered());
        play(0.5f);
        EXPECT_EQ(overlay->getPopupFrame()->getContent(), nullptr) << "a popup stays over the cover";
        auto* queued = glimmerix::ui::Widget::create<ManualPopup>();
        overlay->enqueuePopup(queued);
        play(0.5f);
        EXPECT_EQ(overlay->getPopupFrame()->getContent(), nullptr);
        EXPECT_EQ(queued->shown, 0);

        stack->remove(cover);
        play(0.2f);
        EXPECT_FALSE(overlay->isMapCovered());
        EXPECT_EQ(overlay->getPopupFrame()->getContent(), showing) << "the interrupted popup plays again";
        EXPECT_EQ(showing->shown, 2);
        showing->end();
        EXPECT_EQ(overlay->getPopupFrame()->getContent(), queued);
        EXPECT_EQ(queued->shown, 1);
        queued->end();
        EXPECT_TRUE(overlay->getPopupQueue().empty());
    }
}

TEST_F(HudOverCoversGlTest, ANotificationNeitherSlidesOutNorOpensOverAWindow)
{
    struct Sender : game::ITicketSender {};
    Sender sender;
    game::GameInstance* game = scene->getGameInstance();
    vhui::NotificationDisplayAreaWidget* area = scene->getOverlay()->getNotificationArea()->getArea();
    const auto ticket =
        game::map::BuildingRequiresResourceHarvestTicket::getInstance(&game::eco::Resources::water);
    ui->toggleIngameMenu();
    auto* window = dynamic_cast<vhui::window::WindowBaseWidget*>(top());
    ASSERT_NE(window, nullptr);
    play(0.5f);
    game->getTicketCenter()->postTicket(&sender, ticket);
    play(2.0f);
    vhui::NotificationWidget* notification = nullptr;
    for (const auto& entry : area->getEntries()) {
        if (entry.ticket == ticket) {
            notification = entry.widget.get();
        }
    }
    ASSERT_NE(notification, nullptr);
    const auto opened = [notification]() {
        return notification->getBackground()->getContentSize().width > vhui::NotificationWidget::IconSize;
    };
    const auto overWindow = [notification, window]() {
        cocos2d::Scale9Sprite* background = notification->getBackground();
        const cocos2d::Rect pill =
            cocos2d::RectApplyTransform(cocos2d::Rect(cocos2d::Vec2::ZERO, background->getContentSize()),
                                        background->getNodeToWorldTransform());
        return pill.intersectsRect(window->getWindowFrame()->getWorldBounds());
    };
    EXPECT_FALSE(opened()) << "it slid out over the window";
    EXPECT_FALSE(overWindow());
    glimmerix::ui::PointerEvent pointer;
    notification->onPointerEnter(pointer);
    play(0.2f);
    EXPECT_FALSE(opened()) << "pointing opened it over the window";
    notification->onPointerLeave(pointer);

    // With the window gone it slides out as it would have on its arrival.
    stack->remove(window);
    play(1.0f);
    EXPECT_TRUE(opened());
    game->getTicketCenter()->removeTicketsOf(&sender);
}

TEST_F(HudOverCoversGlTest, TheLevelEndsEmblemStandsBelowTheTopBar)
{
    for (const bool won : {true, false}) {
        SCOPED_TRACE(won ? "won" : "lost");
        if (won) {
            ui->showLevelEnd(game::LevelendInfo());
        } else {
            ui->showLevelLost();
        }
        auto* menu = dynamic_cast<vhui::LevelendMenu*>(top());
        ASSERT_NE(menu, nullptr);
        // Past the emblem's pop into its idle sway.
        play(1.0f);
        spine::CCSpineSkeletonNode* emblem = menu->getEmblem();
        ASSERT_NE(emblem, nullptr);
        const float width = emblem->getSkeletonData()->width;
        const float height = emblem->getSkeletonData()->height;
        const cocos2d::Vec2 foot = emblem->getPosition();
        const cocos2d::Rect drawn =
            cocos2d::RectApplyTransform(cocos2d::Rect(foot.x - width / 2, foot.y, width, height),
                                        emblem->getParent()->getNodeToWorldTransform());
        const cocos2d::Rect bar = scene->getOverlay()->getTopBar()->getWorldBounds();
        ASSERT_GT(bar.size.width, 0.0f);
        EXPECT_LE(drawn.getMaxY(), bar.getMinY())
            << "the emblem (up to " << drawn.getMaxY() << ") reaches into the top bar (from " << bar.getMinY()
            << ")";
        EXPECT_GE(menu->getPanel()->getWorldBounds().getMinY(), 0.0f) << "the panel leaves the screen";
        stack->removeAll();
        play(0.5f);
    }
}

// Ends the scenario as the quest list opens, as the first mission's last quest does: within the
// call that shows the window's first page.
class EndOnQuestList : public glimmerix::ui::UiListener {
public:
    explicit EndOnQuestList(game::scenes::mapscene::VarnholtGameUi* ui) : ui(ui)
    {
        glimmerix::ui::UiManager::getInstance()->addListener(this);
    }
    ~EndOnQuestList() override { glimmerix::ui::UiManager::getInstance()->removeListener(this); }
    void onViewOpened(const std::string& id, glimmerix::ui::UiView*) override
    {
        if (id == "cat_quests" && !ended) {
            ended = true;
            ui->showLevelEnd(game::LevelendInfo());
        }
    }
    game::scenes::mapscene::VarnholtGameUi* ui;
    bool ended = false;
};

TEST_F(HudOverCoversGlTest, ALevelEndSetOffByTheWindowsFirstPageLeavesNothingOfTheWindowBehindIt)
{
    // The level end over the bare map, for comparison, once the quest list has been seen (its
    // button in the HUD changes then).
    ui->toggleIngameMenu();
    play(0.5f);
    ui->toggleIngameMenu();
    play(1.0f);
    ui->showLevelEnd(game::LevelendInfo());
    play(1.5f);
    const std::vector<uint8_t> bare = pixels();
    ASSERT_NE(top(), nullptr);
    const cocos2d::Rect levelEnd = top()->getWorldBounds();
    stack->clear();
    play(1.0f);

    {
        EndOnQuestList ending(ui);
        // Opened without a path, the window shows its first page, the quest list, once it stands
        // on the stack.
        vhui::window::lastIngameMenuPage = vhui::window::PageReference();
        ui->toggleIngameMenu();
        play(0.1f);
        ASSERT_TRUE(ending.ended) << "the quest list did not open";
    }
    play(1.5f);
    ASSERT_NE(dynamic_cast<vhui::LevelendMenu*>(top()), nullptr);
    EXPECT_EQ(ui->getIngameMenu(), nullptr);
    for (cocos2d::Node* child : stack->getChildren()) {
        EXPECT_EQ(dynamic_cast<vhui::window::WindowBaseWidget*>(child), nullptr)
            << "the window stays on the stack";
    }
    // Outside the level end, blocks of 40 x 40 pixels show the same blurred map as before.
    const std::vector<uint8_t> shown = pixels();
    constexpr int Block = 40;
    for (int by = 0; by + Block <= Height; by += Block) {
        for (int bx = 0; bx + Block <= Width; bx += Block) {
            if (levelEnd.intersectsRect(cocos2d::Rect(float(bx), float(by), float(Block), float(Block)))) {
                continue;
            }
            long sum = 0;
            for (int y = by; y < by + Block; ++y) {
                for (int x = bx; x < bx + Block; ++x) {
                    const std::size_t at = (std::size_t(y) * Width + x) * 4;
                    for (int c = 0; c < 3; ++c) {
                        sum += std::abs(int(shown[at + c]) - int(bare[at + c]));
                    }
                }
            }
            if (sum / (Block * Block * 3) > 12) {
                ADD_FAILURE() << "the block at (" << bx << ", " << by << ") differs by "
                              << sum / (Block * Block * 3);
            }
        }
    }
}

} // namespace
