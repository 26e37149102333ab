/*
 * Checks the views shown while the game loads: the saving disclaimer, the logo, and the default
 * view with its tips and background. Most tests create a view without a scene, hand it commands
 * and clicks directly and count the calls of its continue callback; for the disclaimer and the
 * default view, setLoadingFinished() is what lets input through. Tips come from the shared
 * Localization texts, so a test fills these before it creates the view. The parameterised test at
 * the end puts the default view into a loading scene, draws it at two window sizes and measures
 * where the prompt lands.
 */
#include "engine-ext/text/BitmapLabel.h"
#include "engine/2d/LayerColor.h"
#include "engine/2d/Sprite.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/renderer/Renderer.h"
#include "engine/textures/TextureCache.h"
#include "framework/controller/VHControllerManager.h"
#include "framework/l10n/LanguageParser.h"
#include "framework/l10n/Localization.h"
#include "framework/l10n/choice/LanguageList.h"
#include "game/instance/Theme.h"
#include "platform/util/Random.h"
#include "scenes/DefaultLoadingSceneView.h"
#include "scenes/QVIntroSceneView.h"
#include "scenes/SavingDisclaimerSceneView.h"
#include "tests/scenes/ScenesTestSupport.h"
#include "ui/framework/AnimatedFrameWidget.h"
#include "ui/framework/Layout.h"
#include "ui/framework/LinearLayoutWidget.h"
#include "ui/framework/PointerEvent.h"
#include "ui/framework/TextWidget.h"
#include "ui/toolkit/ProgressBarWidget.h"

#include <gtest/gtest.h>

#include <string>

namespace {

namespace Command = glimmerix::ui::Command;

class LoadingViewsGlTest : public scenestest::ScenesGlTest {
protected:
    void TearDown() override
    {
        // The texts are held behind static calls and outlive a test, so without this the tips of
        // one test would turn up in the next.
        qvutil::Localization::clear();
        ScenesGlTest::TearDown();
    }
    // Replaces the whole set of texts, so an empty list leaves none. Call it before creating a
    // view, as the tests here do, since they read the view's tips straight after create().
    static void tips(const std::vector<std::pair<std::string, std::string>>& texts)
    {
        qvutil::Localization::clear();
        for (const auto& [key, text] : texts) {
            qvutil::Localization::addText(key, text);
        }
    }
};

TEST_F(LoadingViewsGlTest, TheDisclaimerTakesInputOnlyOnceLoadingHasFinished)
{
    auto* view = vhui::SavingDisclaimerSceneView::create();
    ASSERT_NE(view, nullptr);
    int continued = 0;
    // Captures the local counter by reference, so the view must not call back after the test body
    // has ended.
    view->setContinueCallback([&]() { ++continued; });
    glimmerix::ui::Event& event = glimmerix::ui::Event::shared();
    glimmerix::ui::PointerEvent click;
    EXPECT_EQ(view->processCommand("command.action", event), Command::NotHandled);
    EXPECT_EQ(view->processCommand("command.back", event), Command::NotHandled);
    EXPECT_EQ(view->onClickInside(click), glimmerix::ui::PointerEventHandler::NotTaken);
    // The two commands and the click above were refused, and none of them may have reached the
    // callback. This keeps the later count of 3 free of leftovers.
    EXPECT_EQ(continued, 0);

    ASSERT_NE(view->getDisclaimerText(), nullptr);
    EXPECT_EQ(view->getDisclaimerText()->getVisibility(), glimmerix::ui::Hidden);
    view->setLoadingStarted();
    EXPECT_EQ(view->getDisclaimerText()->getVisibility(), glimmerix::ui::Visible);
    // The widget hands back the key in its braces, so no translation takes part in this check.
    EXPECT_EQ(view->getDisclaimerText()->getText(), "{T_AUTOSAVE_DISCLAIMER}");
    EXPECT_EQ(view->getPromptText()->getText(), "{T_AUTOSAVE_DISCLAIMER_CONTINUE}");

    view->setLoadingFinished();
    EXPECT_EQ(view->processCommand("cursor.l.up", event), Command::HandledNoRepeat) << "any command";
    EXPECT_EQ(view->processCommand("command.action", event), Command::HandledNoRepeat);
    EXPECT_EQ(view->onClickInside(click), glimmerix::ui::PointerEventHandler::Taken);
    // One call each for the cursor command, the action and the click. The callback does not go
    // away after its first use, so an owner that must continue only once has to see to that
    // itself.
    EXPECT_EQ(continued, 3);
}

TEST_F(LoadingViewsGlTest, StartedAndFinishedAreToldOnce)
{
    // Counts the notifications themselves, because the state getters cannot tell one call from
    // two. Both setters are called twice below and only the first call of each may reach its hook.
    struct Counting : vhui::LoadingSceneView {
        void onLoadingStarted(bool) override { ++started; }
        void onLoadingFinished(bool) override { ++finished; }
        int started = 0;
        int finished = 0;
    };
    auto* view = glimmerix::ui::Widget::create<Counting>();
    ASSERT_NE(view, nullptr);
    // Finishing before starting is allowed: the two states are kept apart, so the later start is
    // still reported once.
    view->setLoadingFinished();
    view->setLoadingFinished();
    view->setLoadingStarted();
    view->setLoadingStarted();
    EXPECT_EQ(view->started, 1);
    EXPECT_EQ(view->finished, 1);
    EXPECT_TRUE(view->isLoadingStarted() && view->isLoadingFinished());
}

TEST_F(LoadingViewsGlTest, TheLogoCannotBeSkipped)
{
    auto* logo = vhui::QVIntroSceneView::create();
    ASSERT_NE(logo, nullptr);
    ASSERT_NE(logo->getLogo(), nullptr) << "the word mark loads";
    EXPECT_EQ(logo->getLogo()->getOpacity(), 0);
    EXPECT_EQ(logo->getCoverLayer()->getOpacity(), 0);
    bool finished = false;
    logo->setFinishedCallback([&]() { finished = true; });
    // A callback that does nothing is still a callback, so the refusal below cannot be put down to
    // a missing one.
    logo->setContinueCallback([]() {});
    EXPECT_EQ(logo->processCommand("command.action", glimmerix::ui::Event::shared()), Command::NotHandled);
    EXPECT_FALSE(finished);
}

TEST_F(LoadingViewsGlTest, TipsPreferTheMouseTextSkipGapsAndWrapBothWays)
{
    // Each number covers a case: 001 has the plain text only, 002 has a mouse text that wins over
    // the plain one, 003 is a gap that must not end the search, and the 004 text ending in _PAD is
    // ignored. Five texts thus give three tips: one, two mouse, four.
    tips({{"T_LOADINGTIP_001", "one"},
          {"T_LOADINGTIP_002", "two pad"},
          {"T_LOADINGTIP_002_MOUSE", "two mouse"},
          {"T_LOADINGTIP_004", "four"},
          {"T_LOADINGTIP_004_PAD", "not a tip key"}});
    auto* view = vhui::DefaultLoadingSceneView::create(nullptr);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->getTips(), (std::vector<std::string>{"one", "two mouse", "four"}));
    // The start is random, so any index from 0 to 2 is accepted and the shown text is checked
    // against whichever was drawn.
    const int start = view->getTipIndex();
    ASSERT_GE(start, 0);
    ASSERT_LT(start, 3);
    EXPECT_EQ(view->getTipText()->getText(), view->getTips()[size_t(start)]);

    // From the first tip back to the last, from the last on to the first.
    while (view->getTipIndex() != 0) {
        // getTip() moves the index by its argument and returns the tip it lands on. Stepping
        // forward reaches 0 from any start in at most two steps, as in 1 to 2 to 0.
        view->getTip(+1);
    }
    EXPECT_EQ(view->getTip(-1), "four");
    EXPECT_EQ(view->getTip(+1), "one");
    // A step of 0 reads the current tip again without moving.
    EXPECT_EQ(view->getTip(0), "one");
    // The command goes through the same stepping and also changes the text on screen: index 0 to 1
    // here, and back to 0 with tab.previous.
    EXPECT_EQ(view->processCommand("tab.next", glimmerix::ui::Event::shared()), Command::HandledNoRepeat);
    EXPECT_EQ(view->getTipText()->getText(), "two mouse");
    view->processCommand("tab.previous", glimmerix::ui::Event::shared());
    EXPECT_EQ(view->getTipText()->getText(), "one");
}

TEST_F(LoadingViewsGlTest, OneTipOrNoneAndTheRandomStartStaysInRange)
{
    tips({{"T_LOADINGTIP_009", "only"}});
    auto* one = vhui::DefaultLoadingSceneView::create(nullptr);
    ASSERT_NE(one, nullptr);
    for (int step : {-1, 0, 1, 1}) {
        // With a single tip each step, backwards too, wraps round to that same tip.
        EXPECT_EQ(one->getTip(step), "only");
    }
    tips({});
    auto* none = vhui::DefaultLoadingSceneView::create(nullptr);
    EXPECT_EQ(none->getTip(1), "");
    // Without tips the index is -1 and the text empty, so code that uses the index as a subscript
    // has to check it first.
    EXPECT_EQ(none->getTipIndex(), -1);

    tips({{"T_LOADINGTIP_001", "a"}, {"T_LOADINGTIP_002", "b"}, {"T_LOADINGTIP_003", "c"}});
    for (std::uint32_t seed : {1u, 7u, 12345u, 0xfffffffeu}) {
        // The generator is shared and the view draws its first tip during creation, so the seed
        // has to be set before create(). The last seed is one below the largest 32-bit value;
        // whatever is drawn must land on 0, 1 or 2.
        qvutil::globalRandom.setSeed(seed);
        auto* view = vhui::DefaultLoadingSceneView::create(nullptr);
        EXPECT_GE(view->getTipIndex(), 0);
        EXPECT_LT(view->getTipIndex(), 3);
    }
}

TEST_F(LoadingViewsGlTest, TheBackgroundFollowsTheThemeAndContinuingFollowsTheInputKind)
{
    // The id begins with the name of a season without being one, so choosing the picture by a
    // prefix would fail here.
    game::Theme summer("summer_view_test");
    EXPECT_EQ(vhui::DefaultLoadingSceneView::getBackgroundImage(nullptr), "images/menu/loadingscreen_bg.png");
    EXPECT_EQ(vhui::DefaultLoadingSceneView::getBackgroundImage(&summer), "images/menu/loadingscreen_bg.png")
        << "not one of the four seasons";
    for (const auto& [id, file] :
         std::vector<std::pair<std::string, std::string>>{{"summer", "images/menu/vh7_summer_loading.png"},
                                                          {"winter", "images/menu/vh7_winter_loading.png"},
                                                          {"autumn", "images/menu/loadingscreen_bg.png"},
                                                          {"spring", "images/menu/loadingscreen_bg.png"}}) {
        const game::Theme* theme = game::Theme::getById(id);
        // A theme that cannot be found is skipped and not counted as a failure, so the loop checks
        // the pictures only for the ids that exist.
        if (theme) {
            EXPECT_EQ(vhui::DefaultLoadingSceneView::getBackgroundImage(theme), file) << id;
        }
    }

    auto* view = vhui::DefaultLoadingSceneView::create(nullptr);
    ASSERT_NE(view, nullptr);
    EXPECT_NE(view->getBackground(), nullptr);
    int continued = 0;
    view->setContinueCallback([&]() { ++continued; });
    glimmerix::ui::Event& event = glimmerix::ui::Event::shared();
    vhui::VHControllerManager* manager = vhui::VHControllerManager::getInstance();
    // The manager is shared between tests, so the mode is set here and not taken from whatever ran
    // before.
    manager->setControlMode(vhui::VHControllerManager::ModeDesktop);
    glimmerix::ui::PointerEvent click;
    EXPECT_EQ(view->processCommand("cursor.l.up", event), Command::NotHandled) << "still loading";
    EXPECT_EQ(view->processCommand("command.action", event), Command::NotHandled);
    view->onClickInside(click);
    EXPECT_EQ(continued, 0) << "a click while loading";
    view->setLoadingFinished();
    // The mouse alone goes on with a click.
    EXPECT_EQ(view->onClickInside(click), glimmerix::ui::PointerEventHandler::Taken);
    EXPECT_EQ(continued, 1);
    // Holds both when the view has no save indicator and when it has a hidden one.
    EXPECT_FALSE(view->getSaveIndicator() && view->getSaveIndicator()->isVisible());
    EXPECT_EQ(view->processCommand("cursor.l.up", event), Command::HandledNoRepeat)
        << "any key with the mouse";
    // The mode is looked at when input arrives: the same view changes its answer to the same
    // command without being created again.
    manager->setControlMode(vhui::VHControllerManager::ModeController);
    EXPECT_EQ(view->processCommand("cursor.l.up", event), Command::NotHandled)
        << "with a gamepad only the action";
    EXPECT_EQ(view->processCommand("command.action", event), Command::HandledNoRepeat);
    // The sum of the accepted inputs: one click and one cursor command with the mouse, one action
    // with the gamepad. The refused ones add nothing.
    EXPECT_EQ(continued, 3);
}

TEST_F(LoadingViewsGlTest, TheBackgroundPictureLeavesTheTextureCacheWithTheView)
{
    cocos2d::TextureCache* cache = cocos2d::Director::getInstance()->getTextureCache();
    auto* view = vhui::DefaultLoadingSceneView::create(nullptr);
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->getBackground(), nullptr);
    cocos2d::Texture2D* picture = view->getBackground()->getTexture();
    ASSERT_NE(picture, nullptr);
    // The key is noted while the view still holds the picture, because the lookup after the view
    // has gone needs it.
    const std::string key = cache->getTextureFilePath(picture);
    ASSERT_FALSE(key.empty()) << "the picture is loaded through the cache";

    // Keeps the pointer valid after the view has gone, so that its count can be read. A count of
    // exactly 1 then means that the view, its sprite and the cache have all let go.
    picture->retain();
    // The pool is the owner of the view, so clearing it destroys the view, and the picture has to
    // leave the cache as a result.
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
    EXPECT_EQ(cache->getTextureForKey(key), nullptr);
    EXPECT_EQ(picture->getReferenceCount(), 1u) << "only the test holds it";
    picture->release();
}

struct ViewSize {
    float width;
    float height;
};

// The game's loading view in its scene on a window of that size.
class LoadingPromptGlTest : public LoadingViewsGlTest, public ::testing::WithParamInterface<ViewSize> {
protected:
    void SetUp() override
    {
        LoadingViewsGlTest::SetUp();
        view = new rendertest::TestView(GetParam().width, GetParam().height);
        director()->setOpenGLView(view);
        // Gives up the reference that came from new, after the director has taken its own.
        // Releasing before setOpenGLView() would destroy the view too early.
        view->release();
        vhui::VHControllerManager::getInstance()->setControlMode(vhui::VHControllerManager::ModeDesktop);
    }

    // Searches depth first and returns the first text widget, which may be the widget passed in,
    // or null if there is none. A layout is walked through its own child list and the search ends
    // there; other widgets use getChildWidgets(). The result stays owned by the tree, so it is
    // valid only as long as the view.
    static glimmerix::ui::TextWidget* findText(glimmerix::ui::Widget* widget)
    {
        if (auto* text = dynamic_cast<glimmerix::ui::TextWidget*>(widget)) {
            return text;
        }
        if (auto* layout = dynamic_cast<glimmerix::ui::Layout*>(widget)) {
            for (const auto& child : layout->getChildrenWidgets()) {
                if (glimmerix::ui::TextWidget* found = findText(child.get())) {
                    return found;
                }
            }
            return nullptr;
        }
        for (const auto& child : widget->getChildWidgets()) {
            if (glimmerix::ui::TextWidget* found = findText(child.get())) {
                return found;
            }
        }
        return nullptr;
    }
};

// The continue prompt a mouse player reads stands on the window's middle, whatever the widths of
// the gamepad's tip buttons at its sides, hidden for the mouse, in every language.
TEST_P(LoadingPromptGlTest, TheMousePromptStandsCentredOnTheWindowInEveryLanguage)
{
    const float centre = director()->getWinSize().width / 2.0f;
    qvutil::LanguageParserOSXStrings parser;
    for (const char* language : {"en", "de", "es", "fr", "ja"}) {
        SCOPED_TRACE(language);
        // Loaded before the view is created, so that its labels are written and measured in this
        // language.
        qvutil::Localization::load(parser, game::LanguageFolder, qvutil::Locale(language, ""));
        scenestest::ListLoadingScene* scene = scenestest::ListLoadingScene::create({});
        ASSERT_NE(scene, nullptr);
        auto* loading = vhui::DefaultLoadingSceneView::create(nullptr);
        ASSERT_NE(loading, nullptr);
        scene->setLoadingView(loading);
        loading->setLoadingFinished();
        renderer()->clear();
        // The label is measured after a visit with loading already finished, so its transform is
        // that of a drawn frame.
        scene->visit();
        // Asserted because the next line takes the third prompt by its index.
        ASSERT_EQ(loading->getContinuePrompts().size(), 3u);
        glimmerix::ui::TextWidget* text = findText(loading->getContinuePrompts()[2]);
        ASSERT_NE(text, nullptr);
        cocos2d::BitmapLabel* label = text->getLabel();
        ASSERT_NE(label, nullptr);
        // Takes the label's own box to world coordinates, so the offsets of all its parents count.
        // In a window 1280 wide, a label from 540 to 740 has its middle at 640 and passes; moved
        // by 2 it would exceed the tolerance of 1.
        const cocos2d::Rect written = cocos2d::RectApplyTransform(
            cocos2d::Rect(cocos2d::Vec2::ZERO, label->getContentSize()), label->getNodeToWorldTransform());
        // An empty label in the middle would pass the centring check, so a real width is required
        // first.
        EXPECT_GT(written.size.width, 100.0f) << "no prompt written";
        EXPECT_NEAR(written.getMidX(), centre, 1.0f)
            << label->getString() << " spans " << written.getMinX() << " to " << written.getMaxX();
        // Lets go of this round's scene and view before the next language is loaded, so they do
        // not pile up over the loop.
        drainPool();
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, LoadingPromptGlTest,
                         ::testing::Values(ViewSize{1280, 720}, ViewSize{1920, 1080}),
                         [](const ::testing::TestParamInfo<ViewSize>& info) {
                             // Test names may not contain dots, so the sizes are cast to int
                             // first: 1280x720, where the floats would give
                             // 1280.000000x720.000000.
                             return std::to_string(int(info.param.width)) + "x" +
                                    std::to_string(int(info.param.height));
                         });

} // namespace
