// Where the HUD's windows, conversations and tips sit on the "starter" map in English: a
// conversation's portrait sits in its frame alike for one and two lines of text, the build window
// keeps one width whatever its tab, the tutorial's tips over the in-game window leave the page
// that their step asks the player to use and the page list's other entries free (at both window
// sizes, in every language), a tip goes behind every window and popup that opens over the place
// it points at and comes back once they close, and a step's tip at a window comes back when the
// window opens again.
#include "engine/2d/Sprite.h"
#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"
#include "engine/renderer/Renderer.h"
#include "framework/l10n/LanguageParser.h"
#include "framework/l10n/Localization.h"
#include "framework/l10n/choice/LanguageList.h"
#include "tests/scenes/mapscene/StarterMapGlTest.h"
#include "tests/support/ui/FindWidgets.h"
#include "tests/ui/buildmenu/SizedStarterMapGlTest.h"
#include "ui/framework/TextWidget.h"
#include "ui/framework/TooltipControllerWidget.h"
#include "ui/framework/TooltipWidget.h"
#include "ui/hud/Overlay.h"
#include "ui/menus/OptionsMenu.h"
#include "ui/toolkit/DialogPopupWidget.h"
#include "ui/toolkit/SimpleTooltipWidget.h"
#include "ui/toolkit/research/ResearchItemWidget.h"
#include "ui/toolkit/research/ResearchPopupWidget.h"
#include "ui/window/PageContentTabbedWidget.h"
#include "ui/window/TabBarWidget.h"
#include "ui/window/WindowBaseWidget.h"

#include <tinyxml2.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

using vhtest::findWidget;
using vhtest::findWidgets;
using vhui::window::PageContentTabbedWidget;
using vhui::window::WindowBaseWidget;

class HudPlacementGlTest : public vhtest::EnglishStarterMapGlTest {
protected:
    // The UI's actions for `seconds`, the scene laid out every tenth of a second.
    void play(float seconds)
    {
        for (float t = 0.0f; t < seconds; t += 0.1f) {
            cocos2d::Director::getInstance()->getScheduler()->update(std::min(0.1f, seconds - t));
            cocos2d::Director::getInstance()->getRenderer()->clear();
            scene->visit();
        }
    }
};

cocos2d::Rect worldRectOf(cocos2d::Node* node)
{
    const cocos2d::Rect box = node->getBoundingBox();
    cocos2d::Node* parent = node->getParent();
    const cocos2d::Vec2 a = parent->convertToWorldSpace(box.origin);
    const cocos2d::Vec2 b = parent->convertToWorldSpace(cocos2d::Vec2(box.getMaxX(), box.getMaxY()));
    return cocos2d::Rect(a.x, a.y, b.x - a.x, b.y - a.y);
}

TEST_F(HudPlacementGlTest, APortraitSitsInItsFrameAlikeForOneAndTwoLinesOfText)
{
    struct Case {
        const char* name;
        std::string text;
    };
    const Case cases[] = {
        {"one line", "Good morning."},
        {"two lines", "Good morning. The townsfolk are waiting for bread, and the baker asks for grain."},
    };
    std::vector<float> rises;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game::QuestConversation conversation(1);
        conversation[0].message = c.text;
        conversation[0].avatar = "advisor";
        ui->showQuestDialogue(conversation);
        auto* popup = dynamic_cast<vhui::DialogPopupWidget*>(top());
        ASSERT_NE(popup, nullptr);
        play(3.0f);
        ASSERT_NE(popup->getPortraitSprite(), nullptr);
        const cocos2d::Rect portrait = worldRectOf(popup->getPortraitSprite());
        const cocos2d::Rect frame = popup->getWorldBounds();
        rises.push_back(portrait.getMaxY() - frame.getMaxY());
        EXPECT_LE(rises.back(), 0.0f) << "the portrait rises above its frame";
        stack->clear();
        play(0.5f);
    }
    ASSERT_EQ(rises.size(), 2u);
    EXPECT_NEAR(rises[0], rises[1], 1.0f);
}

TEST_F(HudPlacementGlTest, TheBuildWindowKeepsOneWidthWhateverItsTab)
{
    ui->toggleBuildMenu();
    auto* window = dynamic_cast<WindowBaseWidget*>(ui->getBuildMenu());
    ASSERT_NE(window, nullptr);
    play(0.5f);
    const float width = window->getWorldBounds().size.width;
    for (const vhui::window::Tab& category : window->getTabBar()->getTabs()) {
        window->openTabPath({category.getId()});
        play(0.3f);
        auto* page = dynamic_cast<PageContentTabbedWidget*>(window->getCurrentPage());
        ASSERT_NE(page, nullptr) << category.getId();
        std::vector<std::string> entries;
        for (const auto& entry : page->getEntries()) {
            entries.push_back(entry.first.getId());
        }
        for (const std::string& entry : entries) {
            window->openTabPath({category.getId(), entry});
            play(0.3f);
            EXPECT_EQ(window->getWorldBounds().size.width, width) << category.getId() << "/" << entry;
        }
    }
}

// The target, title and text of the tooltip that a shipped quest shows as it starts.
struct QuestTip {
    std::string target, title, text;
};

QuestTip questTip(const std::string& file, const std::string& quest)
{
    tinyxml2::XMLDocument doc;
    QuestTip tip;
    if (doc.LoadFile((std::string(VH_RESOURCE_DIR) + "/data/quests/" + file).c_str()) !=
        tinyxml2::XML_SUCCESS) {
        return tip;
    }
    for (auto* group = doc.RootElement()->FirstChildElement("group"); group;
         group = group->NextSiblingElement("group")) {
        for (auto* q = group->FirstChildElement("quest"); q; q = q->NextSiblingElement("quest")) {
            auto* shown = q->Attribute("id", quest.c_str()) && q->FirstChildElement("onStarted")
                              ? q->FirstChildElement("onStarted")->FirstChildElement("show-tooltip")
                              : nullptr;
            if (shown) {
                tip = {shown->Attribute("target"), shown->Attribute("title"), shown->Attribute("text")};
            }
        }
    }
    return tip;
}

// Whether the node and every node above it are shown and not faded out.
bool drawn(cocos2d::Node* node)
{
    for (; node; node = node->getParent()) {
        if (!node->isVisible() || node->getOpacity() == 0) {
            return false;
        }
    }
    return true;
}

// How much of the two rectangles' area they share, as the width and height of their overlap
// (zero or less when they do not overlap that way).
cocos2d::Size overlapOf(const cocos2d::Rect& a, const cocos2d::Rect& b)
{
    return cocos2d::Size(std::min(a.getMaxX(), b.getMaxX()) - std::max(a.getMinX(), b.getMinX()),
                         std::min(a.getMaxY(), b.getMaxY()) - std::max(a.getMinY(), b.getMinY()));
}

bool covers(const cocos2d::Rect& a, const cocos2d::Rect& b)
{
    const cocos2d::Size overlap = overlapOf(a, b);
    return overlap.width > 0.5f && overlap.height > 0.5f;
}

class HudPlacementSizedGlTest : public HudPlacementGlTest,
                                public ::testing::WithParamInterface<vhtest::ViewSize> {
protected:
    HudPlacementSizedGlTest() { viewSize = cocos2d::Size(GetParam().width, GetParam().height); }
};

// The taxes step of the fourth mission starts as the happiness page opens; the research step of
// the fifth as the research window opens, and its tip stays while the player goes to the finances
// page to start the research there. The tip names an entry of the page list: it leaves the page
// and the list's heading and other entries readable, in every language (the German and French
// texts are the longest).
TEST_P(HudPlacementSizedGlTest, ATutorialTipInAWindowLeavesItsPageAndItsListFree)
{
    struct Case {
        const char* name;
        vhui::window::PageReference path;
        QuestTip tip;
    };
    const Case cases[] = {
        {"taxes step",
         {"cat_happiness_finances"},
         questTip("tutorial_campaign_mission04.xml", "TUT04_TAXES")},
        {"research step", {"cat_research"}, questTip("tutorial_campaign_mission05.xml", "TUT05_RESEARCH")},
        {"research step on the finances page",
         {"cat_research", "research_finances"},
         questTip("tutorial_campaign_mission05.xml", "TUT05_RESEARCH")},
    };
    qvutil::LanguageParserOSXStrings parser;
    for (const char* language : {"en", "de", "es", "fr", "ja"}) {
        qvutil::Localization::load(parser, game::LanguageFolder, qvutil::Locale(language, ""));
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(language) + ", " + c.name);
            ASSERT_FALSE(c.tip.target.empty());
            ui->openIngameMenu(c.path);
            auto* window = dynamic_cast<WindowBaseWidget*>(ui->getIngameMenu());
            ASSERT_NE(window, nullptr);
            play(0.5f);
            ui->showTooltip(c.tip.target, c.tip.title, c.tip.text, "");
            play(2.0f);
            auto* category = dynamic_cast<PageContentTabbedWidget*>(window->getCurrentPage());
            ASSERT_NE(category, nullptr);
            ASSERT_NE(category->getCurrentPage(), nullptr);
            const auto& tips = scene->getOverlay()->getTooltipContainer()->getTooltips();
            ASSERT_EQ(tips.size(), 1u) << "no tip at " << c.tip.target;
            auto* tip = dynamic_cast<glimmerix::ui::TooltipWidget*>(tips.front().get());
            ASSERT_NE(tip, nullptr);
            const cocos2d::Rect shown = tip->getContent()->getWorldBounds();
            EXPECT_GT(shown.size.width * shown.size.height, 0.0f);
            const cocos2d::Size onPage = overlapOf(shown, category->getCurrentPage()->getWorldBounds());
            EXPECT_FALSE(covers(shown, category->getCurrentPage()->getWorldBounds()))
                << "the tip covers " << onPage.width << " x " << onPage.height << " of the page";
            // Every text of the list but the entry the tip names: the heading and the other entries.
            glimmerix::ui::Widget* named = category->getListPanel()->findById(c.tip.target);
            ASSERT_NE(named, nullptr);
            std::vector<glimmerix::ui::TextWidget*> texts;
            findWidgets(category->getListPanel(), texts);
            int read = 0;
            for (glimmerix::ui::TextWidget* text : texts) {
                if (text->isDescendantOf(named) || !text->isVisibleInTree() || text->getText().empty()) {
                    continue;
                }
                ++read;
                const cocos2d::Rect bounds = text->getWorldBounds();
                EXPECT_FALSE(covers(shown, bounds))
                    << "the tip at (" << shown.origin.x << ", " << shown.origin.y << ", " << shown.size.width
                    << " x " << shown.size.height << ") covers \"" << text->getText() << "\" at ("
                    << bounds.origin.x << ", " << bounds.origin.y << ")";
            }
            EXPECT_GE(read, 3) << "the list's heading and other entries were not found";
            // An arrow points at the entry from right against it, not at an entry in between.
            auto* content = dynamic_cast<vhui::SimpleTooltipWidget*>(tip->getContent());
            ASSERT_NE(content, nullptr);
            if (content->getArrow() && drawn(content->getArrow())) {
                const cocos2d::Rect arrow = worldRectOf(content->getArrow());
                const cocos2d::Rect entry = named->getWorldBounds();
                const cocos2d::Size overlap = overlapOf(arrow, entry);
                EXPECT_GE(std::min(overlap.width, overlap.height), -1.0f)
                    << "the arrow at (" << arrow.origin.x << ", " << arrow.origin.y << ") points from "
                    << -std::min(overlap.width, overlap.height) << " away from the entry";
            }
            ui->closeTooltips();
            ui->toggleIngameMenu();
            play(0.5f);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, HudPlacementSizedGlTest, vhtest::windowSizes(), vhtest::windowSizeName);

// The first mission's tip at the hammer stood over the options window, its leave question and the
// quest page, the sixth mission's over the barracks' costs on the build page, and the fifth's, at
// the research window's page list, over the research popup's stars and effects. A map mode covers
// nothing: the tip stays with it.
TEST_F(HudPlacementGlTest, ATutorialTipGoesBehindWhatOpensOverItsPlace)
{
    using glimmerix::ui::UiState;
    struct Case {
        const char* name;
        QuestTip tip;
        // The in-game window the tip points into, when it does.
        vhui::window::PageReference pointsInto;
        // Opens what covers the tip's place; the state on top.
        std::function<UiState*()> cover;
        // A map mode leaves the map and the HUD in view: the tip stays.
        bool hides = true;
    };
    const QuestTip hammer = questTip("tutorial_campaign_mission01.xml", "TUT01_BUILDMENU");
    const Case cases[] = {
        {"options window",
         hammer,
         {},
         [&]() {
             ui->toggleOptionsMenu();
             return ui->getOptionsMenu();
         }},
        {"leave question",
         hammer,
         {},
         [&]() {
             ui->toggleOptionsMenu();
             auto* window = dynamic_cast<WindowBaseWidget*>(ui->getOptionsMenu());
             play(0.5f);
             if (window) {
                 vhui::window::askLeaveGame(window->getPageContext());
             }
             return top() != window ? top() : nullptr;
         }},
        {"quest page",
         hammer,
         {},
         [&]() {
             ui->openIngameMenu({"cat_quests"});
             return ui->getIngameMenu();
         }},
        {"barracks on the build page",
         questTip("tutorial_campaign_mission06.xml", "TUT06_BARRACKS"),
         {},
         [&]() {
             ui->toggleBuildMenu();
             if (auto* window = dynamic_cast<WindowBaseWidget*>(ui->getBuildMenu())) {
                 window->openTabPath({"cat_build_special", "building_barracks"});
             }
             return ui->getBuildMenu();
         }},
        {"research popup",
         questTip("tutorial_campaign_mission05.xml", "TUT05_RESEARCH"),
         {"cat_research", "research_finances"},
         [&]() -> UiState* {
             auto* window = dynamic_cast<WindowBaseWidget*>(ui->getIngameMenu());
             auto* card = window ? findWidget<vhui::ResearchItemWidget>(window) : nullptr;
             return card ? card->onSelect() : nullptr;
         }},
        {"coverage view",
         hammer,
         {},
         [&]() {
             ui->toggleCoverageView();
             return ui->getCoverageView();
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.tip.target.empty());
        UiState* pointedInto = nullptr;
        if (!c.pointsInto.empty()) {
            ui->openIngameMenu(c.pointsInto);
            pointedInto = ui->getIngameMenu();
            ASSERT_NE(pointedInto, nullptr);
            play(0.5f);
        }
        ui->showTooltip(c.tip.target, c.tip.title, c.tip.text, "");
        play(1.0f);
        const auto& tips = scene->getOverlay()->getTooltipContainer()->getTooltips();
        ASSERT_EQ(tips.size(), 1u) << "no tip at " << c.tip.target;
        glimmerix::ui::RefPtr<glimmerix::ui::UiView> tip = tips.front();
        auto* content = dynamic_cast<glimmerix::ui::TooltipWidget*>(tip.get())->getContent();
        ASSERT_TRUE(drawn(content)) << "the tip does not show before anything covers it";

        UiState* cover = c.cover();
        ASSERT_NE(cover, nullptr);
        play(1.0f);
        ASSERT_EQ(top(), cover);
        const cocos2d::Rect over = cover->getWorldBounds();
        const cocos2d::Rect shown = content->getWorldBounds();
        EXPECT_NE(drawn(content), c.hides)
            << "the tip at " << c.tip.target << (c.hides ? " stays" : " is not") << " drawn at ("
            << shown.origin.x << ", " << shown.origin.y << ") over the " << c.name << " at (" << over.origin.x
            << ", " << over.origin.y << ")";

        // Once what covered it has closed, the step's tip shows again.
        while (top() && top() != pointedInto) {
            top()->close();
            play(0.5f);
        }
        play(1.0f);
        ASSERT_EQ(tips.size(), 1u);
        EXPECT_EQ(tips.front(), tip);
        EXPECT_TRUE(drawn(content)) << "the tip stays hidden";
        ui->closeTooltips();
        stack->clear();
        play(0.5f);
    }
}

// The fifth mission's tip at the research window's Finances entry went for good when the player
// closed the window before starting the research. While the step runs, its tip comes back with
// the entry it names, however the window opens again, and also when the step was asked for with
// the window closed (as a loaded save does); once the step is done, nothing comes back.
TEST_F(HudPlacementGlTest, AStepsTipAtAWindowComesBackWithItsWindow)
{
    struct Case {
        const char* name;
        QuestTip tip;
        // Where the window is open as the step asks for its tip; empty: the window is closed.
        vhui::window::PageReference shownAt;
        std::function<void()> reopen;
    };
    const QuestTip research = questTip("tutorial_campaign_mission05.xml", "TUT05_RESEARCH");
    const QuestTip taxes = questTip("tutorial_campaign_mission04.xml", "TUT04_TAXES");
    auto openAt = [this](vhui::window::PageReference path) {
        return [this, path]() { ui->openIngameMenu(path); };
    };
    const Case cases[] = {
        {"research window opened again", research, {"cat_research"}, openAt({"cat_research"})},
        {"window opened at the quests, then the research tab",
         research,
         {"cat_research", "research_finances"},
         [this]() {
             ui->openIngameMenu({"cat_quests"});
             play(0.5f);
             if (auto* window = dynamic_cast<WindowBaseWidget*>(ui->getIngameMenu())) {
                 window->openTabPath({"cat_research"});
             }
         }},
        {"happiness window opened again",
         taxes,
         {"cat_happiness_finances"},
         openAt({"cat_happiness_finances"})},
        {"asked for with the window closed", research, {}, openAt({"cat_research"})},
    };
    const auto& tips = scene->getOverlay()->getTooltipContainer()->getTooltips();
    // The shown tip's anchor, null when no tip shows.
    auto shownAnchor = [&tips]() -> glimmerix::ui::Widget* {
        for (const auto& view : tips) {
            auto* tip = dynamic_cast<glimmerix::ui::TooltipWidget*>(view.get());
            auto* controller =
                tip ? dynamic_cast<glimmerix::ui::TooltipControllerUiWidget*>(tip->getController()) : nullptr;
            if (controller && controller->getTarget() && drawn(tip->getContent())) {
                return controller->getTarget();
            }
        }
        return nullptr;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.tip.target.empty());
        if (!c.shownAt.empty()) {
            ui->openIngameMenu(c.shownAt);
            play(0.5f);
        }
        ui->showTooltip(c.tip.target, c.tip.title, c.tip.text, "persistent");
        play(1.0f);
        if (!c.shownAt.empty()) {
            ASSERT_NE(shownAnchor(), nullptr) << "the tip does not show at first";
            ui->toggleIngameMenu();
            play(1.0f);
            ASSERT_EQ(ui->getIngameMenu(), nullptr);
            EXPECT_EQ(shownAnchor(), nullptr) << "the tip stays without its window";
        }

        c.reopen();
        play(1.5f);
        ASSERT_NE(ui->getIngameMenu(), nullptr);
        glimmerix::ui::Widget* anchor = shownAnchor();
        ASSERT_NE(anchor, nullptr) << "the tip does not come back with its window";
        EXPECT_EQ(anchor->getId(), c.tip.target);
        EXPECT_TRUE(anchor->isDescendantOf(ui->getIngameMenu()));

        // The step is done: its tip stays away.
        ui->closeTooltips();
        ui->toggleIngameMenu();
        play(1.0f);
        c.reopen();
        play(1.5f);
        EXPECT_EQ(shownAnchor(), nullptr) << "the tip of a finished step comes back";
        ui->closeTooltips();
        stack->clear();
        play(0.5f);
    }
}

} // namespace
