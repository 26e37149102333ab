// The controls and dialogs drawn with the generated images in a hidden window: a question popup
// with its cost rows, a toggle switched on, a focused slider, a ticked check box, a toggle
// selection and a carousel row. Writes controls_gl.png beside the test for a look.
#include "engine-ext/sprites/Scale9Sprite.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/gl/GLStateCache.h"
#include "engine/renderer/Renderer.h"
#include "platform/enginefiles/EngineFileDelegate.h"
#include "platform/files/FileRoots.h"
#include "tests/engine/render/RenderTestSupport.h"
#include "tests/support/GlTestContext.h"
#include "ui/framework/TextWidget.h"
#include "ui/framework/UiStack.h"
#include "ui/framework/WidgetBuilder.h"
#include "ui/toolkit/TextStyles.h"
#include "ui/toolkit/ToolkitImages.h"
#include "ui/toolkit/controls/CheckBoxWidget.h"
#include "ui/toolkit/controls/SliderWidget.h"
#include "ui/toolkit/controls/ToggleSelectionWidget.h"
#include "ui/toolkit/controls/ToggleWidget.h"
#include "ui/toolkit/dialogs/QuestionPopupWidget.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

using namespace glimmerix::ui;
namespace dk = glimmerix::ui::declarative;

// The GL context, the engine's view and the stack's layout share this size, so world coordinates
// can be used directly as pixel coordinates.
constexpr int kWidth = 900;
constexpr int kHeight = 600;

class Base : public UiState {
protected:
    friend class glimmerix::ui::Widget;
    Base() = default;
};

class ControlsGlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(context.ok());
        // The engine remembers GL state to skip repeated calls. What it remembers may belong to an
        // earlier context, so it is discarded before anything is drawn in this one.
        cocos2d::GL::invalidateStateCache();
        auto* view = new rendertest::TestView(float(kWidth), float(kHeight));
        cocos2d::Director::getInstance()->setOpenGLView(view);
        // Drops the reference from `new`; the director keeps its own.
        view->release();
        // The root is a process-wide setting, so the old value is kept for TearDown to put back.
        resourceRoot = qvutil::getLocationRoot(qvutil::Resources);
        qvutil::setLocationRoot(qvutil::Resources, VH_RESOURCE_DIR);
        qvutil::installEngineFileDelegate();
        // Comes last because the images are read through the root and the file delegate set just
        // above.
        ASSERT_TRUE(vhui::loadToolkitImages());
    }
    void TearDown() override
    {
        cocos2d::SpriteFrameCache::getInstance()->removeSpriteFrames();
        // Frees autoreleased nodes while the director still exists. The second clear takes
        // whatever was autoreleased while the director was being destroyed. The GL context is a
        // member of the fixture, so it outlives both.
        cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
        cocos2d::Director::destroyInstance();
        cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
        qvutil::setLocationRoot(qvutil::Resources, resourceRoot);
    }
    void draw(cocos2d::Node* root)
    {
        cocos2d::Renderer* renderer = cocos2d::Director::getInstance()->getRenderer();
        renderer->setClearColor(cocos2d::Color4F(0.15f, 0.2f, 0.15f, 1));
        renderer->clear();
        // The visit only queues draw commands; render() then issues them. glFinish waits until
        // they are done, so that the pixels read afterwards show the whole picture.
        root->visit(renderer, cocos2d::Mat4::IDENTITY, 0);
        renderer->render();
        glFinish();
    }
    cocos2d::Color4B at(float x, float y) const { return rendertest::colorAt(context, int(x), int(y)); }
    void writeScreenshot(const std::string& name) const
    {
        std::vector<uint8_t> rows = context.readPixels();
        rendertest::Pixels pixels(kWidth, kHeight, cocos2d::Color4B(0, 0, 0, 255));
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                // Turns the picture upside down, as GL rows start at the bottom: y = 0 takes row
                // 599 and y = 599 takes row 0. Each pixel has four bytes, and its alpha is
                // replaced by 255 so the image is opaque.
                const uint8_t* p = &rows[(static_cast<std::size_t>(kHeight - 1 - y) * kWidth + x) * 4];
                pixels.set(x, y, cocos2d::Color4B(p[0], p[1], p[2], 255));
            }
        }
        const std::vector<unsigned char> png = pixels.png();
        // The temporary stream closes at the end of this statement, so the file is complete before
        // its path is printed.
        std::ofstream(name, std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
        std::printf("screenshot: %s\n", std::filesystem::absolute(name).c_str());
    }

    vhtest::GlTestContext context{kWidth, kHeight};
    std::string resourceRoot;
};

TEST_F(ControlsGlTest, ControlsAndAQuestionPopupDrawWithTheirImages)
{
    cocos2d::Scene* scene = cocos2d::Scene::create();
    // A running scene, so that the popup's fade runs.
    cocos2d::Director::getInstance()->runWithScene(scene);
    // runWithScene only queues the scene. One pass of the main loop makes it the running one, with
    // no time passing.
    cocos2d::Director::getInstance()->mainLoop(0.0f);
    UiStack* stack = UiStack::create();
    scene->addChild(stack);
    stack->setBaseState(Widget::create<Base>());

    vhui::ToggleWidget* toggle = vhui::ToggleWidget::create();
    toggle->setValue(true);
    // The toggle hangs directly in the scene and not in the stack, so nothing else measures it or
    // lays it out. The same goes for the slider and the selection below.
    const cocos2d::Size toggleSize = toggle->measure(200, 50);
    toggle->layout(cocos2d::Rect(0, 0, toggleSize.width, toggleSize.height));
    toggle->setPosition(40, 520);
    scene->addChild(toggle);

    vhui::SliderWidget* slider = vhui::SliderWidget::create();
    slider->setProgress(0.6f);
    slider->layout(cocos2d::Rect(0, 0, 240, 28));
    // Calls the state change directly, so the focused look is drawn without moving any real focus.
    slider->onStateChanged(StateFocused);
    slider->setPosition(40, 470);
    scene->addChild(slider);

    vhui::CheckBoxWidget* box = vhui::CheckBoxWidget::create();
    box->setChecked(true);
    box->setPosition(40, 420);
    scene->addChild(box);

    vhui::ToggleSelectionWidget* selection = vhui::ToggleSelectionWidget::create();
    for (const char* label : {"1", "2", "3"}) {
        auto* text = dk::WidgetBuilder<TextWidget>().widgetPtr();
        text->setFontStyle(vhui::TextStyles::getInstance()->getStyle(9));
        text->setText(label);
        selection->addEntry(label, text, nullptr);
    }
    selection->setSelectedIndex(1);
    const cocos2d::Size selectionSize = selection->measure(400, 60);
    // The width is the measured one, but the height is fixed at 60, whatever measure returned.
    selection->layout(cocos2d::Rect(0, 0, selectionSize.width, 60));
    selection->setPosition(40, 330);
    scene->addChild(selection);

    vhui::QuestionPopupWidget* question = vhui::QuestionPopupWidget::create();
    question->setTitle("Repair");
    question->setText("Repair this building?");
    std::vector<Widget*> costs;
    for (const char* cost : {"12 Wood", "4 Stone", "30 Coins", "2 Tools", "1 Iron"}) {
        auto* text = dk::WidgetBuilder<TextWidget>().widgetPtr();
        text->setFontStyle(vhui::TextStyles::getInstance()->getStyle(9));
        text->setText(cost);
        costs.push_back(text);
    }
    question->addCostsRow(costs);
    stack->push(question);
    stack->measure(kWidth, kHeight);
    stack->layout(cocos2d::Rect(0, 0, kWidth, kHeight));
    // Past the popup's fade.
    for (int i = 0; i < 10; ++i) {
        // Ten updates of 0.05 s make 0.5 s. Only the scheduler advances, so the actions run
        // without a frame being drawn.
        cocos2d::Director::getInstance()->getScheduler()->update(0.05f);
    }
    // Laid out again after the updates, so the picture and the bounds read below come from the
    // same layout.
    stack->measure(kWidth, kHeight);
    stack->layout(cocos2d::Rect(0, 0, kWidth, kHeight));
    draw(scene);
    writeScreenshot("controls_gl.png");

    // The toggle's filled track is green, the tick of the check box too.
    const cocos2d::Vec2 fill =
        toggle->convertToWorldSpace(toggle->getFill()->getPosition()) + cocos2d::Vec2(20, 0);
    const cocos2d::Color4B track = at(fill.x, fill.y);
    // The margin of 40 rules out a grey track and also the bare background, whose green is only 13
    // above its red (51 against 38).
    EXPECT_GT(track.g, track.r + 40) << int(track.r) << "," << int(track.g) << "," << int(track.b);
    const cocos2d::Vec2 tick =
        box->convertToWorldSpace(box->getTick()->getPosition()) + cocos2d::Vec2(-2, -6);
    // The offset moves the sample from the tick's position onto its stroke. The background's green
    // is 51, so a value over 150 cannot come from a missing tick.
    const cocos2d::Color4B tickColour = at(tick.x, tick.y);
    EXPECT_GT(tickColour.g, 150) << int(tickColour.r) << "," << int(tickColour.g) << "," << int(tickColour.b);
    // The popup's panel covers the middle of the screen.
    const cocos2d::Rect popup = question->getWorldBounds();
    // Sampled 60 above the popup's lower edge and halfway across it.
    const cocos2d::Color4B middle = at(popup.getMidX(), popup.getMinY() + 60);
    // This is the clear colour from draw() in bytes: 0.15 x 255 = 38.25 gives 38, and 0.2 x 255 =
    // 51. Any other colour means that something was drawn there.
    EXPECT_NE(middle, cocos2d::Color4B(38, 51, 38, 255));
}

} // namespace
