// The controller layout pages: which pad's page the tab shows, the big picture in the main menu and
// the small one in a game, the callouts of both columns (laid out also without the picture file),
// and the lines from a group to its anchor: straight within the group's height, bent outside it,
// with a translucent dot and redrawn at every layout.
#include "tests/ui/menus/settings/SettingsTestSupport.h"

#include "framework/controller/VHControllerManager.h"
#include "platform/files/FileRoots.h"
#include "ui/menus/controls/ControllerLayoutPage.h"
#include "ui/toolkit/controls/CarouselLayoutWidget.h"

#include <gtest/gtest.h>

namespace {

using namespace settingstest;
using vhui::ControllerLayoutPage;

class ControllerLayoutPageTest : public OptionsWindowTest {
protected:
    void SetUp() override
    {
        OptionsWindowTest::SetUp();
        // No picture files: the pages must lay their callouts out all the same.
        qvutil::setLocationRoot(qvutil::Resources, emptyResources.path());
        vhui::VHControllerManager::getInstance()->setGlyphStyle(vhui::VHControllerManager::GlyphXbox);
    }
    void TearDown() override
    {
        OptionsWindowTest::TearDown();
        vhui::VHControllerManager::getInstance()->setGlyphStyle(vhui::VHControllerManager::GlyphNone);
        qvutil::initPlatformDirectories();
    }
    ControllerLayoutPage* openPage(bool inGame)
    {
        open(ControllerTabId, inGame);
        return dynamic_cast<ControllerLayoutPage*>(currentPage());
    }
    static std::string pictureOf(ControllerLayoutPage* page)
    {
        auto* image = dynamic_cast<glimmerix::ui::ImageWidget*>(page->getLayouts().at(0).picture.get());
        return image ? image->getFile().getPath() : "<none>";
    }

    vhtest::TempDir emptyResources;
};

TEST_F(ControllerLayoutPageTest, TheGlyphStyleChoosesThePadAndTheMenuShowsTheBigPicture)
{
    ControllerLayoutPage* menu = openPage(false);
    ASSERT_NE(dynamic_cast<vhui::ControllerLayoutPageXBox*>(menu), nullptr);
    EXPECT_EQ(pictureOf(menu), "images/switch_controller/controller_xbox_controller_big.png");
    stack->removeAll();
    run(0.1f);

    vhui::VHControllerManager::getInstance()->setGlyphStyle(vhui::VHControllerManager::GlyphPlayStation);
    ControllerLayoutPage* game = openPage(true);
    ASSERT_NE(dynamic_cast<vhui::ControllerLayoutPagePlaystation*>(game), nullptr);
    EXPECT_EQ(pictureOf(game), "images/switch_controller/controller_ps4_controller.png");
    ASSERT_NE(game->getCarousel(), nullptr);
    EXPECT_EQ(game->getCarousel()->getPages().size(), 1u);
    EXPECT_EQ(game->getCarousel()->getPages()[0]->getId(),
              "controller_layout_image_controller_ps4_controller");

    // Ten groups, the PlayStation's options on the right, its menu on the left; every group laid
    // out although the picture is missing.
    ASSERT_EQ(game->getGroups().size(), 10u);
    EXPECT_FALSE(game->getGroups()[0]->side);
    EXPECT_TRUE(game->getGroups()[5]->side);
    EXPECT_EQ(game->getGroups()[0]->anchor.x, 250.0f / 500.0f) << "start, anchor 5";
    EXPECT_EQ(game->getGroups()[5]->anchor.x, 335.5f / 500.0f) << "select, anchor 0";
    for (ControllerLayoutPage::ControlGroupWidget* group : game->getGroups()) {
        EXPECT_GE(group->getDrawing().layouts, 1);
    }
}

TEST_F(ControllerLayoutPageTest, GroupsJoinTheirAnchorStraightOrBentAndRedrawAtEveryLayout)
{
    ControllerLayoutPage* page = openPage(false);
    ASSERT_NE(page, nullptr);
    struct Case {
        float anchorY; // fraction of the picture, from the bottom
        bool vertical; // bent: the anchor lies above or below the group
        cocos2d::Vec2 horizontalTo;
        cocos2d::Vec2 verticalTo;
    };
    // Picture 100 x 100 at (500, 300); group 150 x 40 at (100, 320), left column (bar on its right).
    // The anchor x is the middle, radius 0.1 of the picture's height: 10.
    const Case cases[] = {
        {0.5f, false, {440.0f, 30.0f}, {}},
        {0.9f, true, {451.0f, 20.0f}, {450.0f, 60.0f}},
        {0.05f, true, {451.0f, 20.0f}, {450.0f, -5.0f}},
    };
    for (const Case& c : cases) {
        auto* root = uitest::Probe::make();
        scene->addChild(root);
        auto* picture = uitest::Probe::make(100.0f, 100.0f);
        root->attachChild(picture, root);
        ControllerLayoutPage::ControllerLayout layout;
        layout.picture = picture;
        layout.anchors[2] = {0.5f, c.anchorY, 0.1f, true};
        ControllerLayoutPage::ControlGroupWidget* group = page->makeControlGroup({}, false, layout, 2);
        root->attachChild(group, root);
        picture->layout(cocos2d::Rect(500.0f, 300.0f, 100.0f, 100.0f));
        group->layout(cocos2d::Rect(100.0f, 320.0f, 150.0f, 40.0f));
        const auto& d = group->getDrawing();
        EXPECT_EQ(d.barFrom, cocos2d::Vec2(150.0f, 0.0f)) << c.anchorY;
        EXPECT_EQ(d.hasVertical, c.vertical) << c.anchorY;
        EXPECT_EQ(d.horizontalTo, c.horizontalTo) << c.anchorY;
        if (c.vertical) {
            EXPECT_EQ(d.verticalTo, c.verticalTo) << c.anchorY;
            EXPECT_EQ(d.horizontalFrom, cocos2d::Vec2(150.0f, 20.0f));
        }
        EXPECT_TRUE(d.hasDot);
        EXPECT_FLOAT_EQ(d.dotRadius, 10.0f);

        // The picture moves (the window was resized): the next layout follows it.
        picture->layout(cocos2d::Rect(400.0f, 300.0f, 100.0f, 100.0f));
        group->layout(cocos2d::Rect(100.0f, 320.0f, 150.0f, 40.0f));
        EXPECT_EQ(group->getDrawing().layouts, 2);
        EXPECT_FLOAT_EQ(group->getDrawing().dotCentre.x, 350.0f);
        root->removeFromParent();
    }
}

} // namespace
