// The quest page of the in-game menu on the "starter" map, drawn with a GL context at two window
// sizes and in every language: a quest's description wraps within the page's scrolling column,
// what shows of it stands clear of the reward box below the column, and a long one scrolls to
// its end.
#include "engine-ext/sprites/ScissorNode.h"
#include "engine-ext/text/BitmapLabel.h"
#include "engine/2d/SpriteFrameCache.h"
#include "framework/l10n/LanguageParser.h"
#include "framework/l10n/Localization.h"
#include "framework/l10n/choice/LanguageList.h"
#include "game/instance/GameInstance.h"
#include "game/quests/Objective.h"
#include "game/quests/Quest.h"
#include "game/quests/QuestHandler.h"
#include "game/quests/QuestTracker.h"
#include "tests/scenes/mapscene/StarterMapGlTest.h"
#include "ui/framework/Layout.h"
#include "ui/framework/TextWidget.h"
#include "ui/menus/IngameMenu.h"
#include "ui/menus/QuestListPage.h"
#include "ui/menus/QuestPage.h"
#include "ui/window/WindowBaseWidget.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

struct ViewSize {
    float width;
    float height;
};

class QuestPageGlTest : public vhtest::StarterMapGlTest, public ::testing::WithParamInterface<ViewSize> {
protected:
    QuestPageGlTest() { viewSize = cocos2d::Size(GetParam().width, GetParam().height); }

    void SetUp() override
    {
        StarterMapGlTest::SetUp();
        // As the game does: an objective with a picture in the sheets shows its row.
        game::Objective::setFrameLookup([](const std::string& name) {
            return cocos2d::SpriteFrameCache::getInstance()->hasSpriteFrame(name);
        });
    }
    void TearDown() override
    {
        game::Objective::setFrameLookup(nullptr);
        StarterMapGlTest::TearDown();
        qvutil::Localization::clear();
    }

    void frame()
    {
        cocos2d::Director::getInstance()->getRenderer()->clear();
        scene->visit();
    }

    // Every text widget below the widget.
    static void texts(glimmerix::ui::Widget* widget, std::vector<glimmerix::ui::TextWidget*>& out)
    {
        if (auto* text = dynamic_cast<glimmerix::ui::TextWidget*>(widget)) {
            out.push_back(text);
        }
        if (auto* layout = dynamic_cast<glimmerix::ui::Layout*>(widget)) {
            for (const auto& child : layout->getChildrenWidgets()) {
                texts(child.get(), out);
            }
            return;
        }
        for (const auto& child : widget->getChildWidgets()) {
            texts(child.get(), out);
        }
    }
};

cocos2d::Rect worldRectOf(cocos2d::Node* node)
{
    return cocos2d::RectApplyTransform(cocos2d::Rect(cocos2d::Vec2::ZERO, node->getContentSize()),
                                       node->getNodeToWorldTransform());
}

// The pages measured: Greenmeadow's first quest and the descriptions that overran the column the
// most when every quest of every shipped database was measured in every language at both sizes
// ("STARTER_WELCOME" and "TUT01_STREETS" in Spanish, "STARTER_END" in every language).
const std::map<std::string, std::vector<std::string>> MeasuredQuests = {
    {"starter.xml", {"STARTER_WELCOME", "STARTER_END"}},
    {"tutorial_campaign_mission01.xml", {"TUT01_STREETS"}},
};

TEST_P(QuestPageGlTest, TheDescriptionWrapsInItsColumnAndStandsClearOfTheRewardBox)
{
    game::GameInstance* game = scene->getGameInstance();
    game::QuestHandler* handler = game->getQuestHandler();
    // The keys the quests require, unlocked while no database is loaded, so that no quest starts
    // by itself with its conversations.
    std::set<std::string> keys;
    for (const auto& [file, ids] : MeasuredQuests) {
        ASSERT_TRUE(handler->loadDatabase("data/quests/" + file)) << file;
        for (const auto& quest : handler->getDatabase()->getQuests()) {
            keys.insert(quest->requiredKeys.begin(), quest->requiredKeys.end());
        }
    }
    handler->loadDatabase("");
    for (const std::string& key : keys) {
        game->unlockKey(key);
    }
    int scrolled = 0;
    qvutil::LanguageParserOSXStrings parser;
    for (const char* language : {"en", "de", "es", "fr", "ja"}) {
        qvutil::Localization::load(parser, game::LanguageFolder, qvutil::Locale(language, ""));
        for (const auto& [file, ids] : MeasuredQuests) {
            stack->clear();
            ASSERT_TRUE(handler->loadDatabase("data/quests/" + file)) << file;
            for (const std::string& id : ids) {
                game::Quest* quest = handler->getDatabase()->findQuest(id);
                ASSERT_NE(quest, nullptr) << id;
                game::QuestTracker* tracker = handler->startQuest(quest);
                ASSERT_NE(tracker, nullptr) << id;
                tracker->activate();
            }
            vhui::window::lastIngameMenuPage = vhui::window::PageReference{"cat_quests", ids.front()};
            ui->toggleIngameMenu();
            frame();
            auto* window = dynamic_cast<vhui::window::WindowBaseWidget*>(top());
            ASSERT_NE(window, nullptr);
            for (const std::string& id : ids) {
                SCOPED_TRACE(std::string(language) + " " + id);
                ASSERT_TRUE(window->openTabPath({"cat_quests", id}));
                frame();
                auto* list = dynamic_cast<vhui::QuestListPage*>(window->getCurrentPage());
                ASSERT_NE(list, nullptr);
                auto* page = dynamic_cast<vhui::QuestPage*>(list->getCurrentPage());
                ASSERT_NE(page, nullptr);
                vhui::UiScrollLayerWidget* scroll = page->getObjectivesScrollLayer();
                const std::string& description =
                    qvutil::Localization::getTextRef(handler->findActive(id)->getQuest()->description);
                std::vector<glimmerix::ui::TextWidget*> found;
                texts(scroll, found);
                auto text = std::find_if(found.begin(), found.end(), [&](glimmerix::ui::TextWidget* t) {
                    return t->getText() == description && t->getLabel();
                });
                ASSERT_NE(text, found.end());
                cocos2d::BitmapLabel* label = (*text)->getLabel();
                const cocos2d::Rect area = worldRectOf(scroll->getClipNode());
                const cocos2d::Rect reward = page->getClaimButton()->getParentWidget()->getWorldBounds();
                const cocos2d::Rect box = worldRectOf(label);
                EXPECT_GE(box.getMinX(), area.getMinX()) << "the description wraps inside its column";
                EXPECT_LE(box.getMaxX(), area.getMaxX()) << "the description wraps inside its column";
                // What of it shows, as the page opens: clear of the reward box, not under it.
                const cocos2d::Rect drawn(
                    box.getMinX(), std::max(box.getMinY(), area.getMinY()), box.size.width,
                    std::min(box.getMaxY(), area.getMaxY()) - std::max(box.getMinY(), area.getMinY()));
                EXPECT_FALSE(drawn.intersectsRect(reward))
                    << "drawn from " << drawn.getMinY() << " up, the reward box reaches " << reward.getMaxY();
                // A long one scrolls, and at the end of the column it shows whole.
                scrolled += scroll->getMaxScroll() > 0.0f;
                scroll->scrollTo(scroll->getMaxScroll());
                scroll->snapToTarget();
                frame();
                const cocos2d::Rect end = worldRectOf(label);
                EXPECT_GE(end.getMinY(), area.getMinY());
                EXPECT_LE(end.getMaxY(), area.getMaxY());
            }
        }
    }
    EXPECT_GT(scrolled, 0) << "no description measured was long enough to scroll";
    stack->clear();
}

INSTANTIATE_TEST_SUITE_P(Sizes, QuestPageGlTest, ::testing::Values(ViewSize{1280, 720}, ViewSize{1920, 1080}),
                         [](const ::testing::TestParamInfo<ViewSize>& info) {
                             return std::to_string(int(info.param.width)) + "x" +
                                    std::to_string(int(info.param.height));
                         });

} // namespace
