// Popups and tips stand over pages full of text and rows: drawn once over black and once over
// white, a question popup, the bare panels of the research popup and the drop-down list, and a
// tip look the same inside their frames, so nothing of what lies behind them shows through.
#include "engine/2d/SpriteFrameCache.h"
#include "engine/core/Director.h"
#include "framework/resources/ResourceManager.h"
#include "platform/enginefiles/EngineFileDelegate.h"
#include "platform/files/FileRoots.h"
#include "tests/engine/render/RenderTestSupport.h"
#include "tests/support/ui/FindWidgets.h"
#include "ui/toolkit/BorderFrames.h"
#include "ui/toolkit/SimpleTooltipWidget.h"
#include "ui/toolkit/ToolkitImages.h"
#include "ui/toolkit/dialogs/QuestionPopupWidget.h"

#include <GL/glew.h>

#include <functional>
#include <string>

namespace {

using glimmerix::ui::Widget;
using vhtest::findWidget;

class PopupBackgroundsGlTest : public rendertest::RenderFixture {
protected:
    void SetUp() override
    {
        RenderFixture::SetUp();
        previousRoot = qvutil::getLocationRoot(qvutil::Resources);
        qvutil::setLocationRoot(qvutil::Resources, VH_RESOURCE_DIR);
        qvutil::installEngineFileDelegate();
        ASSERT_TRUE(vhui::loadToolkitImages());
    }
    void TearDown() override
    {
        util::ResourceManager::destroyInstance();
        cocos2d::SpriteFrameCache::getInstance()->removeSpriteFrames();
        qvutil::setLocationRoot(qvutil::Resources, previousRoot);
        RenderFixture::TearDown();
    }

    // The pixels inside `panel` (a widget under `root`) that differ between the popup drawn over
    // black and over white.
    int seeThroughPixels(cocos2d::Node* root, Widget* panel)
    {
        drawNode(root, cocos2d::Color4F(0, 0, 0, 1));
        glFinish();
        const std::vector<uint8_t> overBlack = context.readPixels();
        drawNode(root, cocos2d::Color4F(1, 1, 1, 1));
        glFinish();
        const std::vector<uint8_t> overWhite = context.readPixels();
        const cocos2d::Rect bounds = panel->getWorldBounds();
        int differing = 0;
        for (int y = int(std::ceil(bounds.getMinY())); y < int(bounds.getMaxY()) && y < kSize; ++y) {
            for (int x = int(std::ceil(bounds.getMinX())); x < int(bounds.getMaxX()) && x < kSize; ++x) {
                const std::size_t i = (std::size_t(y) * kSize + std::size_t(x)) * 4;
                for (int c = 0; c < 3; ++c) {
                    if (std::abs(int(overBlack[i + c]) - int(overWhite[i + c])) > 2) {
                        ++differing;
                        break;
                    }
                }
            }
        }
        return differing;
    }

    std::string previousRoot;
};

TEST_F(PopupBackgroundsGlTest, APopupLooksTheSameWhateverLiesBehindIt)
{
    auto* question = vhui::QuestionPopupWidget::create("T_QUESTION", nullptr, nullptr);
    auto* researchPanel = Widget::create<vhui::FramePopupBorderWidget>();
    auto* dropDownPanel = Widget::create<vhui::FrameDropdownBorderWidget>();
    auto* tip = Widget::create<vhui::SimpleTooltipWidget>();
    ASSERT_NE(question, nullptr);
    ASSERT_NE(tip, nullptr);
    tip->setTitle("T_TITLE");
    tip->setText("T_TEXT");
    const struct {
        const char* name;
        Widget* popup;
        std::function<Widget*()> panel;
    } cases[] = {
        {"question popup", question, [&]() { return findWidget<vhui::FramePopupBorderWidget>(question); }},
        {"research popup's panel", researchPanel, [&]() { return researchPanel; }},
        {"drop-down list's panel", dropDownPanel, [&]() { return dropDownPanel; }},
        {"tip", tip, [&]() { return findWidget<vhui::FrameTooltipWidget>(tip); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Drawn at half size, so that a popup of a few hundred points fits the test's window.
        cocos2d::Node* root = cocos2d::Node::create();
        root->setScale(0.5f);
        root->addChild(c.popup);
        cocos2d::Size size = c.popup->measure(440.0f, 440.0f);
        size.width = std::max(size.width, 300.0f);
        size.height = std::max(size.height, 200.0f);
        c.popup->layout(cocos2d::Rect(40.0f, 40.0f, size.width, size.height));
        Widget* panel = c.panel();
        ASSERT_NE(panel, nullptr);
        ASSERT_GT(panel->getWorldBounds().size.width, 50.0f);
        EXPECT_EQ(seeThroughPixels(root, panel), 0);
        c.popup->removeFromParent();
    }
}

} // namespace
