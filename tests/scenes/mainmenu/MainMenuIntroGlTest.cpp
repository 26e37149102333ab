// The main menu scene's press-start view with the shipped resources at two window sizes: the
// prompt a mouse and keyboard player reads stands centred on the window, in every language.
#include "audio/AudioController.h"
#include "engine-ext/text/BitmapLabel.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/renderer/Renderer.h"
#include "framework/controller/VHControllerManager.h"
#include "framework/l10n/LanguageParser.h"
#include "framework/l10n/Localization.h"
#include "framework/l10n/choice/LanguageList.h"
#include "scenes/mainmenu/MainMenuIntro.h"
#include "scenes/mainmenu/MainMenuScene.h"
#include "tests/engine/render/RenderTestSupport.h"
#include "tests/scenes/mapscene/MapGlFixture.h"
#include "tests/support/TempSaveRoot.h"
#include "ui/framework/FrameWidget.h"
#include "ui/framework/TextWidget.h"
#include "ui/framework/WidgetNode.h"
#include "ui/toolkit/ControlModeWidgets.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Window size in pixels, the parameter each test of the suite runs with.
struct ViewSize {
    float width;
    float height;
};

// Puts a view of the parameter's size in place of the usual one and selects desktop control.
class MainMenuIntroGlTest : public mapgl::MapGlFixture, public ::testing::WithParamInterface<ViewSize> {
protected:
    void SetUp() override
    {
        MapGlFixture::SetUp();
        // A fatal assertion in the base SetUp only leaves that function, so without this check the
        // setup would carry on without a working context.
        if (HasFatalFailure()) {
            return;
        }
        auto* view = new rendertest::TestView(GetParam().width, GetParam().height);
        cocos2d::Director::getInstance()->setOpenGLView(view);
        // Gives up the reference held since new, leaving the view to the Director.
        view->release();
        vhui::VHControllerManager::getInstance()->setControlMode(vhui::VHControllerManager::ModeDesktop);
    }

    void TearDown() override
    {
        // The pool goes first, so that autoreleased nodes are destroyed while the texts, the audio
        // and the GL context still exist.
        cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
        qvutil::Localization::clear();
        audio::AudioController::destroyInstance();
        MapGlFixture::TearDown();
    }

    // As a member it is there before SetUp runs and goes only after TearDown.
    vhtest::TempSaveRoot saveRoot;
};

TEST_P(MainMenuIntroGlTest, TheMousePromptStandsCentredOnTheWindowInEveryLanguage)
{
    // 640 for the 1280 wide window, 960 for the 1920 wide one.
    const float centre = cocos2d::Director::getInstance()->getWinSize().width / 2.0f;
    qvutil::LanguageParserOSXStrings parser;
    for (const char* language : {"en", "de", "es", "fr", "ja"}) {
        SCOPED_TRACE(language);
        // Loaded before the scene is created, so that the scene is built with this language's
        // texts.
        qvutil::Localization::load(parser, game::LanguageFolder, qvutil::Locale(language, ""));
        varnholt::MainMenuScene* scene = varnholt::MainMenuScene::create(0);
        ASSERT_NE(scene, nullptr);
        // The scene is never handed to the Director, so the test enters, visits and leaves it by
        // hand. Nothing is rendered or read back; the check uses the label's rectangle.
        scene->onEnter();
        cocos2d::Director::getInstance()->getRenderer()->clear();
        scene->visit();
        varnholt::MainMenuIntro* intro = scene->getIntro();
        ASSERT_NE(intro, nullptr);
        auto* prompt = dynamic_cast<vhui::ControlModeDependendWidget*>(intro->getPromptNode()->getWidget());
        ASSERT_NE(prompt, nullptr);
        auto* text = dynamic_cast<glimmerix::ui::TextWidget*>(prompt->getMouseKeyboardFrame()->getContent());
        ASSERT_NE(text, nullptr);
        cocos2d::BitmapLabel* label = text->getLabel();
        ASSERT_NE(label, nullptr);
        // The label's own rectangle, starting at its origin, carried through all its parents into
        // window space. A label spanning 490 to 790 has its middle at 640.
        const cocos2d::Rect written = cocos2d::RectApplyTransform(
            cocos2d::Rect(cocos2d::Vec2::ZERO, label->getContentSize()), label->getNodeToWorldTransform());
        // An empty label could stand perfectly centred, so the width is checked as well.
        EXPECT_GT(written.size.width, 100.0f) << "no prompt written";
        EXPECT_NEAR(written.getMidX(), centre, 1.0f)
            << label->getString() << " spans " << written.getMinX() << " to " << written.getMaxX();
        scene->onExit();
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, MainMenuIntroGlTest,
                         ::testing::Values(ViewSize{1280, 720}, ViewSize{1920, 1080}),
                         [](const ::testing::TestParamInfo<ViewSize>& info) {
                             // The cast to int matters: a float would print as 1280.000000, and
                             // test names may not contain a point. The first size becomes
                             // "1280x720".
                             return std::to_string(int(info.param.width)) + "x" +
                                    std::to_string(int(info.param.height));
                         });

} // namespace
