// The HUD's skeleton popups as the overlay shows them on the "starter" map, at two window sizes:
// the new town level's banner and the achievement's banner stand centred on the window.
#include "framework/skeleton/CCSpine.h"
#include "game/quests/Achievement.h"
#include "tests/scenes/mapscene/StarterMapGlTest.h"
#include "ui/hud/AchievementPopups.h"
#include "ui/hud/Overlay.h"

#include <algorithm>
#include <functional>
#include <string>

namespace {

// Runs one test body at each window size, which the fixture's constructor stores in viewSize
// before googletest calls SetUp. The body puts each popup on the overlay in turn, steps its
// skeleton by hand, and compares the middle of the drawn banner with half the window's width.
struct ViewSize {
    float width;
    float height;
};

class AchievementPopupsGlTest : public vhtest::StarterMapGlTest,
                                public ::testing::WithParamInterface<ViewSize> {
protected:
    AchievementPopupsGlTest() { viewSize = cocos2d::Size(GetParam().width, GetParam().height); }

    // Walks the scene without a render call. Clearing first drops the commands queued by the visit
    // before, which would otherwise pile up.
    void frame()
    {
        cocos2d::Director::getInstance()->getRenderer()->clear();
        scene->visit();
    }

    // The horizontal extent on the window of the picture the skeleton shows in the slot.
    static std::pair<float, float> drawnSpan(spine::CCSpineSkeletonNode* node, const std::string& slotName)
    {
        spine::Slot* slot = node->findSlot(slotName);
        // A slot that is missing, empty or not showing a region gives a span of zero width, which
        // the test's width check reports. The cast below relies on this type check.
        if (!slot || !slot->attachment || slot->attachment->type != spine::ATTACHMENT_REGION) {
            return {0.0f, 0.0f};
        }
        const auto* region = static_cast<const spine::RegionAttachment*>(slot->attachment);
        float corners[8];
        const spine::Bone& bone = *slot->bone;
        // Fills four x, y pairs, still in the node's own space. The loop converts each one, as a
        // turned or mirrored bone can make any corner the leftmost.
        region->computeWorldVertices(bone.a, bone.b, bone.c, bone.d, bone.worldX, bone.worldY, corners);
        float left = 1e9f;
        float right = -1e9f;
        for (int i = 0; i < 8; i += 2) {
            const float x = node->convertToWorldSpace(cocos2d::Vec2(corners[i], corners[i + 1])).x;
            left = std::min(left, x);
            right = std::max(right, x);
        }
        return {left, right};
    }
};

TEST_P(AchievementPopupsGlTest, EachPopupsBannerStandsCentredOnTheWindow)
{
    varnholt::achievements::initAchievements();
    // Stops the test before front() is called on an empty table.
    ASSERT_FALSE(varnholt::achievements::getTable().empty());
    const varnholt::Achievement* achievement = &varnholt::achievements::getTable().front();
    game::GameInstance* game = scene->getGameInstance();
    // Holds functions, not widgets, so each popup is made only when its turn comes.
    const struct {
        const char* name;
        std::function<vhui::SkeletonPopupWidget*()> make;
    } popups[] = {
        {"level up", [game] { return vhui::LevelUpPopupWidget::create(game, 1, 2); }},
        {"achievement", [achievement] { return vhui::AchievementUnlockedPopupWidget::create(achievement); }},
    };
    // 640 for the 1280 window and 960 for the 1920 one; a banner from 400 to 880 has its middle at
    // 640 and passes.
    const float centre = cocos2d::Director::getInstance()->getWinSize().width / 2.0f;
    for (const auto& [name, make] : popups) {
        SCOPED_TRACE(name);
        vhui::SkeletonPopupWidget* popup = make();
        ASSERT_NE(popup, nullptr);
        ASSERT_NE(popup->getSkeletonNode(), nullptr) << "the skeleton ships";
        scene->getOverlay()->enqueuePopup(popup);
        ASSERT_EQ(popup->getPlayedAnimation().empty(), false) << "the overlay shows it";
        frame();
        // Past the banner's growth, while it holds.
        popup->getSkeletonNode()->update(0.5f);
        const auto [left, right] = drawnSpan(popup->getSkeletonNode(), "banner");
        // Tells a missing banner, with its span of 0 to 0, from one that is merely off centre.
        EXPECT_GT(right - left, 200.0f) << "no banner drawn";
        EXPECT_NEAR((left + right) / 2.0f, centre, 1.0f) << "the banner spans " << left << " to " << right;
        // Plays on well past the hold, because the next round expects its popup on show as soon as
        // it is queued.
        popup->getSkeletonNode()->update(10.0f);
        frame();
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, AchievementPopupsGlTest,
                         ::testing::Values(ViewSize{1280, 720}, ViewSize{1920, 1080}),
                         [](const ::testing::TestParamInfo<ViewSize>& info) {
                             // The cast to int keeps the decimal point out, as googletest allows
                             // only letters, digits and underscores here: "1280x720".
                             return std::to_string(int(info.param.width)) + "x" +
                                    std::to_string(int(info.param.height));
                         });

} // namespace
