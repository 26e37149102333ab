// One notification with the game's font and its generated icons: the count it writes into the
// icon's lower right stands inside the icon's dark face, clear of its rim, and leaves the icon's
// own badge (the new quest's "!", the finished quest's tick, a missing good's "!") uncovered, and
// its title stays inside the pill it slides out, whole (a long one on two lines), in every language.
#include "ui/hud/notifications/NotificationWidget.h"

#include "engine-ext/sprites/Scale9Sprite.h"
#include "engine-ext/text/BitmapLabel.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/renderer/Renderer.h"
#include "framework/l10n/LanguageParser.h"
#include "framework/l10n/Localization.h"
#include "framework/l10n/choice/LanguageList.h"
#include "framework/resources/ResourceManager.h"
#include "framework/sprites/SpriteSheet.h"
#include "platform/enginefiles/EngineFileDelegate.h"
#include "platform/files/FileRoots.h"
#include "tests/engine/render/RenderTestSupport.h"
#include "ui/framework/AnimatedFrameWidget.h"
#include "ui/framework/TextWidget.h"
#include "ui/framework/WidgetBuilder.h"
#include "ui/toolkit/ToolkitImages.h"

#include <GL/glew.h>

#include <cmath>

namespace {

using vhui::NotificationWidget;

class NotificationGlTest : public rendertest::RenderFixture {
protected:
    void SetUp() override
    {
        RenderFixture::SetUp();
        previousRoot = qvutil::getLocationRoot(qvutil::Resources);
        qvutil::setLocationRoot(qvutil::Resources, VH_RESOURCE_DIR);
        qvutil::installEngineFileDelegate();
        vhui::loadToolkitImages();
        qvutil::SpriteSheetRequest sheet(qvutil::FilePath("images/hud/notifications", qvutil::Resources),
                                         nullptr);
        sheet.keepPngExtension = 1;
        ASSERT_TRUE(qvutil::loadSpriteSheet(sheet));
    }
    void TearDown() override
    {
        drainPool();
        qvutil::Localization::clear();
        util::ResourceManager::destroyInstance();
        cocos2d::SpriteFrameCache::getInstance()->removeSpriteFrames();
        qvutil::setLocationRoot(qvutil::Resources, previousRoot);
        RenderFixture::TearDown();
    }

    NotificationWidget* make(const std::string& icon, const std::string& title)
    {
        NotificationWidget* widget =
            glimmerix::ui::declarative::WidgetBuilder<NotificationWidget>().widgetPtr();
        widget->setIcon(icon);
        widget->setTitle(title);
        return widget;
    }
    // Laid out with `room` to spare; the game's notification column is wider than the window.
    static void place(NotificationWidget* widget, float room = kSize)
    {
        const cocos2d::Size size = widget->measure(room, room);
        widget->layout(cocos2d::Rect(10.0f, 10.0f, size.width, size.height));
    }

    std::string previousRoot;
};

TEST_F(NotificationGlTest, TheCountStandsInsideTheIconsFaceAndLeavesItsBadgeUncovered)
{
    // The icons' dark face: a disc of this radius in the middle of the 48-point icon, inside its
    // light rim.
    constexpr float FaceRadius = 20.5f;
    // Each icon with its badge's colour.
    const struct {
        const char* icon;
        cocos2d::Color3B badge;
    } icons[] = {{"notification_ui_quest_new.png", {250, 215, 80}},
                 {"notification_ui_quest_finished.png", {110, 210, 90}},
                 {"notification_ui_quest_failed.png", {230, 70, 50}},
                 {"notification_ui_missing_resource_meat.png", {240, 70, 50}},
                 {"notification_ui_missing_harvest_water.png", {240, 190, 60}}};
    for (const auto& [icon, badge] : icons) {
        SCOPED_TRACE(icon);
        NotificationWidget* widget = make(icon, "");
        const auto draw = [&](int n) {
            widget->setCount(n);
            place(widget);
            drawNode(widget);
            glFinish();
            return context.readPixels();
        };
        const std::vector<uint8_t> plain = draw(1);
        // One digit and two.
        for (const int count : {2, 12}) {
            SCOPED_TRACE(count);
            const std::vector<uint8_t> counted = draw(count);
            // The pixels the count changes are those it covers: none of them is the badge's, and
            // all lie on the face.
            const cocos2d::Rect face = widget->getIconImage()->getWorldBounds();
            int written = 0;
            int covered = 0;
            int onRim = 0;
            for (std::size_t i = 0; i + 3 < plain.size(); i += 4) {
                if (std::abs(plain[i] - counted[i]) + std::abs(plain[i + 1] - counted[i + 1]) +
                        std::abs(plain[i + 2] - counted[i + 2]) <
                    30) {
                    continue;
                }
                ++written;
                const float x = float((i / 4) % kSize) + 0.5f - face.getMidX();
                const float y = float((i / 4) / kSize) + 0.5f - face.getMidY();
                onRim += std::sqrt(x * x + y * y) > FaceRadius + 0.5f ? 1 : 0;
                const int distance = std::abs(plain[i] - badge.r) + std::abs(plain[i + 1] - badge.g) +
                                     std::abs(plain[i + 2] - badge.b);
                covered += distance < 60 ? 1 : 0;
            }
            EXPECT_GT(written, 20) << "no count drawn";
            EXPECT_EQ(covered, 0) << "the count stands over the badge";
            EXPECT_EQ(onRim, 0) << "the count stands over the icon's rim";
        }
    }
}

TEST_F(NotificationGlTest, AnOpenedTitleStaysWholeInsideItsPillInEveryLanguage)
{
    for (const char* language : {"en", "de", "es", "fr", "ja"}) {
        SCOPED_TRACE(language);
        qvutil::LanguageParserOSXStrings parser;
        qvutil::Localization::load(parser, game::LanguageFolder, qvutil::Locale(language, ""));
        const std::string waiting = qvutil::Localization::getText(
            "T_NOTIFICATION_BUILDING_MISSING_RESOURCE", "RESSOURCE",
            qvutil::Localization::getTextRef("T_GAME_HARVEST_WATER").c_str(), nullptr);
        // A short title, and the raid on an unguarded building, the longest the game posts.
        for (const std::string& title :
             {waiting, qvutil::Localization::getTextRef("T_GAME_QUEST_NEW"),
              qvutil::Localization::getTextRef("T_GAME_TICKET_BANDIT_RAID_NOTOWER")}) {
            NotificationWidget* widget = make("notification_ui_quest_new.png", title);
            place(widget, 1000.0f);
            widget->expand();
            place(widget, 1000.0f);
            cocos2d::Scale9Sprite* pill = widget->getBackground();
            const cocos2d::Rect drawn = cocos2d::RectApplyTransform(
                cocos2d::Rect(cocos2d::Vec2::ZERO, pill->getContentSize()), pill->getNodeToWorldTransform());
            cocos2d::BitmapLabel* label = widget->getTitleText()->getLabel();
            ASSERT_NE(label, nullptr);
            const cocos2d::Rect written =
                cocos2d::RectApplyTransform(cocos2d::Rect(cocos2d::Vec2::ZERO, label->getContentSize()),
                                            label->getNodeToWorldTransform());
            EXPECT_GT(written.size.width, 10.0f) << title;
            EXPECT_LE(written.getMaxX(), drawn.getMaxX()) << title << " runs past its pill";
            EXPECT_GE(written.getMinY(), drawn.getMinY() - 0.5f) << title << " hangs below its pill";
            EXPECT_LE(written.getMaxY(), drawn.getMaxY() + 0.5f) << title << " stands above its pill";
            // Every glyph of the title is drawn: none gave way to an ellipsis.
            cocos2d::BitmapLabel* whole = cocos2d::BitmapLabel::create(label->getFontStyle(), title);
            ASSERT_NE(whole, nullptr);
            EXPECT_EQ(label->getGlyphCount(), whole->getGlyphCount()) << title << " is cut short";
        }
    }
}

// The area hands a row on to its next ticket: the pill opens to the width of the title it shows
// now, not to that of the first title the row slid out with ("New quest", then "Quest completed").
TEST_F(NotificationGlTest, AReusedRowOpensToTheWidthOfItsNewTitle)
{
    qvutil::LanguageParserOSXStrings parser;
    qvutil::Localization::load(parser, game::LanguageFolder, qvutil::Locale("en", ""));
    cocos2d::Director* director = cocos2d::Director::getInstance();
    cocos2d::Scene* scene = cocos2d::Scene::create();
    director->runWithScene(scene);
    director->mainLoop(0.0f);
    const auto run = [director](float seconds) {
        for (float t = 0.0f; t < seconds - 1e-4f; t += 0.05f) {
            director->getScheduler()->update(0.05f);
        }
    };
    const std::string shortTitle = qvutil::Localization::getTextRef("T_GAME_QUEST_NEW");
    const std::string longTitle = qvutil::Localization::getTextRef("T_GAME_TICKET_BANDIT_RAID_NOTOWER");
    NotificationWidget* row = make("notification_ui_quest_new.png", shortTitle);
    scene->addChild(row);
    place(row, 1000.0f);
    row->slideOut("");
    run(0.35f);
    const float shortOpen = row->getBackground()->getContentSize().width;
    run(4.0f);
    ASSERT_TRUE(row->hasSlideFinished());

    NotificationWidget* fresh = make("notification_ui_quest_new.png", longTitle);
    scene->addChild(fresh);
    place(fresh, 1000.0f);
    fresh->slideOut("");
    row->setTitle(longTitle);
    place(row, 1000.0f);
    row->slideOut("");
    run(0.35f);
    const float longOpen = fresh->getBackground()->getContentSize().width;
    ASSERT_GT(longOpen, shortOpen + 20.0f) << "the longer title needs a wider pill";
    EXPECT_FLOAT_EQ(row->getBackground()->getContentSize().width, longOpen) << "the reused row's pill";
    EXPECT_FLOAT_EQ(row->getHighlight()->getContentSize().width,
                    fresh->getHighlight()->getContentSize().width);
    run(4.0f);
    EXPECT_FLOAT_EQ(row->getBackground()->getContentSize().width, NotificationWidget::IconSize);
    scene->removeAllChildren();
}

} // namespace
