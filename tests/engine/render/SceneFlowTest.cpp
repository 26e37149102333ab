/*
 * Runs whole frames through the director and checks what they lead to: animations, scene
 * transitions, batching, sprite sheets, touches, frame order and reset. Tests that need time to
 * pass call tick() with a fixed step, so elapsed times are exact and do not depend on the clock. A
 * scene change asked for between ticks takes effect during a later one. Autoreleased objects last
 * until a frame ends, so a test retains what it must look at afterwards or hands it to an owner
 * first.
 */
#include "engine/2d/Animation.h"
#include "engine/2d/LayerColor.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteBatchNode.h"
#include "engine/2d/SpriteFrame.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/2d/Transition.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListeners.h"
#include "engine/events/Touch.h"
#include "engine/gl/GLProgram.h"
#include "engine/gl/GLProgramCache.h"
#include "engine/renderer/Renderer.h"
#include "engine/textures/Texture2D.h"
#include "engine/textures/TextureAtlas.h"
#include "engine/textures/TextureCache.h"
#include "tests/engine/render/RenderTestSupport.h"

#include <GL/glew.h>

using namespace cocos2d;
using rendertest::near;
using rendertest::Pixels;

namespace {

const Color4B kBlack(0, 0, 0, 255);
const Color4B kRed(255, 0, 0, 255);
const Color4B kGreen(0, 255, 0, 255);
const Color4B kBlue(0, 0, 255, 255);

class SceneFlowTest : public rendertest::RenderFixture {
protected:
    // Runs one frame that is told `dt` seconds have passed, then waits for the GPU so that at()
    // sees that frame.
    void tick(float dt)
    {
        director()->mainLoop(dt);
        glFinish();
    }
    // The layer takes the default size, the whole window, so a probe anywhere shows the scene's
    // colour. The scene is autoreleased: give it to the director or a transition before the next
    // tick.
    Scene* coloured(const Color4B& color)
    {
        Scene* scene = Scene::create();
        scene->addChild(LayerColor::create(color));
        return scene;
    }
};

} // namespace

TEST_F(SceneFlowTest, AnimateShowsTheThirdFrameAtQuarterSecond)
{
    Vector<SpriteFrame*> frames;
    int n = 0;
    for (const Color4B& color : {kRed, kGreen, kBlue}) {
        // Each texture gets its own key, because the key is what identifies it in the cache.
        Texture2D* tex = texture(Pixels(4, 4, color), "frame" + std::to_string(n++));
        frames.pushBack(SpriteFrame::createWithTexture(tex, Rect(0, 0, 4, 4)));
    }
    Scene* scene = Scene::create();
    Sprite* sprite = Sprite::createWithSpriteFrame(frames.at(0));
    sprite->setAnchorPoint(Vec2(0, 0));
    sprite->setPosition(10, 10);
    // Scaled by 4, the 4 x 4 frame covers 10..25 on screen, so (12, 12) is well inside.
    sprite->setScale(4);
    scene->addChild(sprite);
    director()->runWithScene(scene);
    tick(0);
    Animation* animation = Animation::createWithSpriteFrames(frames, 0.1f);
    EXPECT_FLOAT_EQ(animation->getDelayPerUnit(), 0.1f);
    EXPECT_FLOAT_EQ(animation->getTotalDelayUnits(), 3.0f);
    EXPECT_EQ(animation->getFrames().size(), 3);
    sprite->runAction(Animate::create(animation));
    tick(0.05f); // the action's first step only starts it: elapsed 0
    EXPECT_TRUE(near(at(12, 12), kRed));
    tick(0.05f);
    tick(0.05f);
    tick(0.05f); // elapsed 0.15
    // With 0.1 s per frame, 0.15 s is in the middle of the second frame and 0.25 s in the middle
    // of the third. Probing mid-frame keeps rounding in the summed steps from deciding which one
    // shows.
    EXPECT_TRUE(near(at(12, 12), kGreen));
    tick(0.05f);
    tick(0.05f); // elapsed 0.25
    EXPECT_TRUE(near(at(12, 12), kBlue));
    EXPECT_EQ(sprite->getSpriteFrame(), frames.at(2));
}

TEST_F(SceneFlowTest, TransitionFadeIsBlackHalfwayAndHandsOver)
{
    Scene* first = coloured(kRed);
    // Keeps the scene alive after the director has replaced it, for the isRunning() check near the
    // end.
    first->retain();
    director()->runWithScene(first);
    tick(0);
    EXPECT_TRUE(near(at(100, 100), kRed));
    // Created after the first frame: autoreleased objects live until the frame ends.
    Scene* second = coloured(kGreen);

    auto* fade = TransitionFade::create(1.0f, second);
    director()->replaceScene(fade);
    tick(0); // the transition becomes the running scene and starts its fade
    EXPECT_EQ(director()->getRunningScene(), fade);
    tick(0.125f); // first step of the fade: elapsed 0
    // Four steps of 0.125 s make exactly 0.5 s, the point where the old scene has faded out and
    // the new one has not begun to show. The step is a power of two, so the sum carries no
    // rounding error.
    for (int i = 0; i < 4; ++i) {
        tick(0.125f);
    }
    EXPECT_TRUE(near(at(100, 100), kBlack)) << "elapsed 0.5";
    for (int i = 0; i < 4; ++i) {
        tick(0.125f);
    }
    // After the fade's last step the switch to the new scene may need further frames. The limit of
    // three keeps the loop from running for ever if it does not happen.
    int ticks = 0;
    while (director()->getRunningScene() != second && ticks < 3) {
        tick(0.125f);
        ++ticks;
    }
    EXPECT_EQ(director()->getRunningScene(), second) << "within three ticks after 1.0 s";
    EXPECT_TRUE(second->isRunning());
    EXPECT_FALSE(first->isRunning());
    // One more frame, so that the probe sees the new scene drawn on its own.
    tick(0.125f);
    EXPECT_TRUE(near(at(100, 100), kGreen));
    first->release();
}

TEST_F(SceneFlowTest, FadeReplacedBeforeItEndsStopsWithIt)
{
    // A fade can be replaced while it runs (a quick click through a menu): by a scene, when it
    // exits, or by a transition made while the previous scene ran, which does not hold the fade,
    // so the fade is released without exiting. Either way the fade's actions, which call back
    // into the transition, must end with it.
    for (bool byTransition : {false, true}) {
        SCOPED_TRACE(byTransition ? "replaced by a transition" : "replaced by a scene");
        Scene* first = coloured(kRed);
        // The second pass begins with the first pass's scene still running, so it replaces that
        // scene instead of starting the director.
        if (director()->getRunningScene()) {
            director()->replaceScene(first);
        } else {
            director()->runWithScene(first);
        }
        tick(0);
        ASSERT_EQ(director()->getRunningScene(), first);
        Scene* last = coloured(kBlue);
        // The replacing transition is made here, while `first` is still running, and so before the
        // fade below takes over. Made later, it would take the fade as its outgoing scene and the
        // case without an exit would not be tested.
        Scene* replacement = byTransition ? static_cast<Scene*>(TransitionFade::create(1.0f, last)) : last;
        // The replacement waits unused through several ticks, which would otherwise release it at
        // the end of a frame.
        replacement->retain();
        auto* fade = TransitionFade::create(1.0f, coloured(kGreen));
        director()->replaceScene(fade);
        tick(0);
        tick(0.125f);
        ASSERT_EQ(fade->getChildrenCount(), 1);
        Node* fadeLayer = fade->getChildren().at(0);
        // Holding the layer allows its actions to be counted after the fade itself is gone.
        fadeLayer->retain();
        // Confirms that the fade is really under way; otherwise the count of 0 below would prove
        // nothing.
        ASSERT_EQ(fadeLayer->getNumberOfRunningActions(), 1);

        director()->replaceScene(replacement);
        tick(0.125f);
        ASSERT_EQ(director()->getRunningScene(), replacement);
        EXPECT_EQ(fadeLayer->getNumberOfRunningActions(), 0);
        // Twelve steps make 1.5 s, longer than the 1.0 s fade, so a leftover action would have
        // time to call back into the transition.
        for (int i = 0; i < 12; ++i) {
            tick(0.125f);
        }
        if (!byTransition) {
            EXPECT_EQ(director()->getRunningScene(), last);
            EXPECT_TRUE(near(at(100, 100), kBlue));
        }
        fadeLayer->release();
        replacement->release();
    }
}

TEST_F(SceneFlowTest, PushedTransitionLeavesTheOutSceneUncleaned)
{
    Scene* first = coloured(kRed);
    director()->runWithScene(first);
    tick(0);
    Scene* second = coloured(kGreen);
    int fired = 0;
    first->schedule([&fired](float) { ++fired; }, 0.0f, "probe");
    // Pushing keeps `first` on the director's stack to be returned to, so the transition must not
    // clean it up as it would a replaced scene.
    director()->pushScene(TransitionFade::create(0.25f, second));
    // Stops as soon as the new scene runs, and after ten ticks at the latest, so a stuck
    // transition fails the assertion below instead of hanging.
    for (int i = 0; i < 10 && director()->getRunningScene() != second; ++i) {
        tick(0.125f);
    }
    ASSERT_EQ(director()->getRunningScene(), second);
    EXPECT_TRUE(first->isScheduled("probe")) << "a pushed scene keeps its timers";
    director()->popScene();
    tick(0.125f);
    tick(0.125f);
    EXPECT_EQ(director()->getRunningScene(), first);
    // The scene is drawn again with its layer intact after the pop.
    EXPECT_TRUE(near(at(100, 100), kRed));
}

TEST_F(SceneFlowTest, SpriteBatchNodeDrawsItsChildrenInOneCall)
{
    Texture2D* tex = texture(Pixels(2, 2, kBlue), "batch");
    SpriteBatchNode* batch = SpriteBatchNode::createWithTexture(tex);
    for (int i = 0; i < 3; ++i) {
        Sprite* s = Sprite::createWithTexture(tex);
        s->setAnchorPoint(Vec2(0, 0));
        // The sprites start at x = 10, 30 and 50. The third covers 50..51 by 10..11, so (51, 11)
        // is its top right pixel.
        s->setPosition(10.0f + 20 * i, 10);
        batch->addChild(s);
    }
    Sprite* stray = Sprite::createWithTexture(texture(Pixels(2, 2, kRed), "stray"));
    // A batch draws with one texture, so a sprite that uses another is refused and the count stays
    // at three.
    batch->addChild(stray);
    EXPECT_EQ(batch->getChildrenCount(), 3);
    // The counters are reset so that they cover just the batch's drawing.
    renderer()->clearDrawStats();
    drawNode(batch);
    EXPECT_EQ(renderer()->getDrawnBatches(), 1);
    EXPECT_TRUE(near(at(51, 11), kBlue));
    // Removing the third sprite must also take its quad out of the atlas, or it would still be
    // drawn at (51, 11).
    batch->removeChild(batch->getChildren().at(2), true);
    drawNode(batch);
    EXPECT_TRUE(near(at(51, 11), kBlack));
    EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), 2);
}

TEST_F(SceneFlowTest, PlistSheetFormatsAndAliases)
{
    // The sheet's metadata names this key. The in-memory delegate has no such image file, so the
    // texture must already be in the cache when the sheet is loaded.
    texture(Pixels(64, 64, kRed), "sheet.png");
    // The lambda is called on the spot and turns the text into the bytes the delegate will hand
    // out.
    files->files["sheet.plist"] = [] {
        const std::string text = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>frames</key><dict>
  <key>a.png</key><dict>
    <key>aliases</key><array><string>alias_a</string></array>
    <key>spriteOffset</key><string>{1,-1}</string>
    <key>spriteSize</key><string>{10,12}</string>
    <key>spriteSourceSize</key><string>{14,16}</string>
    <key>textureRect</key><string>{{2,3},{10,12}}</string>
    <key>textureRotated</key><true/>
  </dict>
</dict>
<key>metadata</key><dict><key>format</key><integer>3</integer>
<key>textureFileName</key><string>sheet.png</string></dict>
</dict></plist>)";
        return std::vector<unsigned char>(text.begin(), text.end());
    }();
    // The oldest layout stores plain numbers and names no texture, so one is passed in when it is
    // loaded. Its originalHeight of -4 is deliberate: the frame must report 4.
    files->files["old.plist"] = [] {
        const std::string text = R"(<plist><dict><key>frames</key><dict>
  <key>c</key><dict><key>x</key><real>1</real><key>y</key><real>2</real><key>width</key><real>3</real>
  <key>height</key><real>4</real><key>offsetX</key><real>0</real><key>offsetY</key><real>0</real>
  <key>originalWidth</key><real>3</real><key>originalHeight</key><real>-4</real></dict>
</dict><key>metadata</key><dict><key>format</key><integer>0</integer></dict></dict></plist>)";
        return std::vector<unsigned char>(text.begin(), text.end());
    }();
    const std::string format2 = R"(<plist><dict><key>frames</key><dict>
  <key>b</key><dict><key>frame</key><string>{{4,4},{8,8}}</string><key>offset</key><string>{0,0}</string>
  <key>rotated</key><false/><key>sourceSize</key><string>{8,8}</string></dict>
</dict><key>metadata</key><dict><key>format</key><integer>2</integer></dict></dict></plist>)";

    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    cache->addSpriteFramesWithFile("sheet.plist");
    SpriteFrame* a = cache->getSpriteFrameByName("a.png");
    ASSERT_NE(a, nullptr);
    // An alias leads to the very same frame object, but hasSpriteFrame answers for real frame
    // names only.
    EXPECT_EQ(cache->getSpriteFrameByName("alias_a"), a);
    EXPECT_TRUE(cache->hasAlias("alias_a"));
    EXPECT_FALSE(cache->hasSpriteFrame("alias_a"));
    EXPECT_TRUE(a->isRotated());
    // The size stays 10 x 12 as written in the sheet; the rotation is reported separately and does
    // not swap the sides.
    EXPECT_TRUE(a->getRectInPixels().equals(Rect(2, 3, 10, 12)));
    EXPECT_EQ(a->getOriginalSizeInPixels(), Size(14, 16));
    EXPECT_EQ(a->getOffsetInPixels(), Vec2(1, -1));
    EXPECT_EQ(cache->findSpriteFrame("missing"), nullptr);

    // A separate cache, so that the counts below cover only `b` and `c` and not the frame loaded
    // into the shared one.
    SpriteFrameCache own;
    own.addSpriteFramesWithFile("old.plist", director()->getTextureCache()->getTextureForKey("sheet.png"));
    // This sheet is passed as text instead of a file name, so no file is read for it.
    own.addSpriteFramesWithFileContent(format2, director()->getTextureCache()->getTextureForKey("sheet.png"));
    EXPECT_TRUE(own.getSpriteFrameByName("b")->getRect().equals(Rect(4, 4, 8, 8)));
    EXPECT_EQ(own.getSpriteFrameByName("c")->getOriginalSize(), Size(3, 4));
    EXPECT_EQ(own.getSpriteFrameCount(), 2u);
    // Frames are dropped by the texture they use; `b` and `c` share one, so both go.
    own.removeSpriteFramesFromTexture(director()->getTextureCache()->getTextureForKey("sheet.png"));
    EXPECT_EQ(own.getSpriteFrameCount(), 0u);

    // A missing sheet registers nothing and does not crash.
    own.addSpriteFramesWithFile("nothere.plist");
    EXPECT_EQ(own.getSpriteFrameCount(), 0u);
}

TEST_F(SceneFlowTest, NinePatchFrameGetsCapInsetsFromItsBorder)
{
    // A 12x12 "*.9.png" frame whose top and left border mark pixels 4..7 as stretchable.
    Pixels pixels(12, 12, Color4B(255, 255, 255, 255));
    // Clears the top row and the left column first; the loop after it puts the opaque marks back
    // at 4..7.
    for (int i = 0; i < 12; ++i) {
        pixels.set(i, 0, Color4B(0, 0, 0, 0));
        pixels.set(0, i, Color4B(0, 0, 0, 0));
    }
    for (int i = 4; i < 8; ++i) {
        pixels.set(i, 0, Color4B(0, 0, 0, 255));
        pixels.set(0, i, Color4B(0, 0, 0, 255));
    }
    Texture2D* tex = texture(pixels, "patch.png");
    const std::string text = R"(<plist><dict><key>frames</key><dict>
  <key>button.9.png</key><dict><key>frame</key><string>{{0,0},{12,12}}</string><key>offset</key><string>{0,0}</string>
  <key>sourceSize</key><string>{12,12}</string></dict></dict>
  <key>metadata</key><dict><key>format</key><integer>1</integer></dict></dict></plist>)";
    SpriteFrameCache cache;
    // The \"*.9.png\" name belongs to the frame and not to the texture, whose key is
    // \"patch.png\".
    cache.addSpriteFramesWithFileContent(text, tex);
    SpriteFrame* frame = cache.getSpriteFrameByName("button.9.png");
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(tex->isContain9PatchInfo());
    // Insets are counted without the one-pixel border: marks at 4..7 start at 4 - 1 = 3 and are 4
    // pixels long, in both directions.
    EXPECT_TRUE(tex->getSpriteFrameCapInset(frame).equals(Rect(3, 3, 4, 4)));
}

TEST_F(SceneFlowTest, TouchesArriveInDesignCoordinates)
{
    // This view takes the place of the fixture's own in the director, so `view` must not be used
    // in the rest of this test.
    auto* wide = new rendertest::TestView(1280, 720);
    director()->setOpenGLView(wide);
    wide->release();
    EXPECT_FLOAT_EQ(wide->getScaleX(), 1.0f);
    std::vector<Vec2> began;
    std::vector<Vec2> ended;
    auto* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&began](Touch* touch, Event*) {
        began.push_back(touch->getLocation());
        // Returning true claims the touch; without that the listener would not be told of its end.
        return true;
    };
    listener->onTouchEnded = [&ended](Touch* touch, Event*) { ended.push_back(touch->getLocation()); };
    director()->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);

    intptr_t id = 0;
    float x = 100;
    float y = 50;
    wide->handleTouchesBegin(1, &id, &x, &y);
    x = 200;
    wide->handleTouchesEnd(1, &id, &x, &y);
    ASSERT_EQ(began.size(), 1u);
    // Window y grows downwards and design y upwards, so 50 from the top of a 720 high window is
    // 720 - 50 = 670.
    EXPECT_EQ(began[0], Vec2(100, 670));
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0], Vec2(200, 670));

    // A frame twice the design size halves window distances.
    wide->setDesignResolutionSize(640, 360, ResolutionPolicy::EXACT_FIT);
    EXPECT_FLOAT_EQ(wide->getScaleX(), 2.0f);
    EXPECT_EQ(director()->getWinSize(), Size(640, 360));
    x = 100;
    y = 50;
    wide->handleTouchesBegin(1, &id, &x, &y);
    // At scale 2, (100, 50) becomes (50, 25), and 25 from the top of a 360 high design is 335.
    EXPECT_EQ(began.back(), Vec2(50, 335));
    // A move for a touch that never began is dropped.
    intptr_t other = 7;
    wide->handleTouchesMove(1, &other, &x, &y);
}

TEST_F(SceneFlowTest, BeginForAHeldTouchCancelsTheOldTouchFirst)
{
    // The end of a press can be lost (the window loses the focus); the next begin for that id
    // must not leave the old touch claimed by a listener.
    std::vector<std::string> log;
    auto* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&log](Touch* touch, Event*) {
        log.push_back("began " + std::to_string(int(touch->getLocation().x)));
        // The listener claims both touches, so moves, ends and cancellations are delivered to it
        // as well.
        return true;
    };
    listener->onTouchMoved = [&log](Touch* touch, Event*) {
        log.push_back("moved " + std::to_string(int(touch->getLocation().x)));
    };
    listener->onTouchEnded = [&log](Touch* touch, Event*) {
        log.push_back("ended " + std::to_string(int(touch->getLocation().x)));
    };
    listener->onTouchCancelled = [&log](Touch* touch, Event*) {
        log.push_back("cancelled " + std::to_string(int(touch->getLocation().x)));
    };
    director()->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);

    intptr_t id = 0;
    float x = 10;
    float y = 10;
    view->handleTouchesBegin(1, &id, &x, &y);
    x = 20;
    // The same id begins again with no end in between, as if the release had been lost.
    view->handleTouchesBegin(1, &id, &x, &y);
    x = 30;
    view->handleTouchesMove(1, &id, &x, &y);
    view->handleTouchesEnd(1, &id, &x, &y);
    // The cancellation comes before the new begin and carries the old touch's position, 10. The
    // move and the end then belong to the new touch alone.
    EXPECT_EQ(log,
              (std::vector<std::string>{"began 10", "cancelled 10", "began 20", "moved 30", "ended 30"}));
}

TEST_F(SceneFlowTest, FrameHookOrderAndPauseKeepsInterval)
{
    std::vector<std::string> log;
    // pollEvents writes into this list, so polling shows up in the same sequence as the hook and
    // the update event.
    view->log = &log;
    director()->setFrameHook([&log]() { log.push_back("hook"); });
    director()->getEventDispatcher()->addCustomEventListener(
        Director::EVENT_BEFORE_UPDATE, [&log](EventCustom*) { log.push_back("before"); });
    director()->setAnimationInterval(1.0f / 30.0f);
    director()->runWithScene(Scene::create());
    tick(0.1f);
    tick(0.1f);
    director()->pause();
    tick(0.1f);
    director()->resume();
    // Pausing must not leave a changed frame interval behind after resume().
    EXPECT_FLOAT_EQ(director()->getAnimationInterval(), 1.0f / 30.0f);
    tick(0.1f);
    // A running frame logs \"poll\", \"hook\", \"before\". The paused third frame logs only
    // \"poll\": input is still polled, but neither the hook nor the update event runs.
    EXPECT_EQ(log, (std::vector<std::string>{"poll", "hook", "before", "poll", "hook", "before", "poll",
                                             "poll", "hook", "before"}));
}

TEST_F(SceneFlowTest, ResetRunsHooksAndPurgesGLCaches)
{
    bool hookRan = false;
    director()->addResetHook([&hookRan]() { hookRan = true; });
    // The texture, the frame and the program name below put one entry into each cache, so the
    // checks after reset() have something to find gone.
    texture(Pixels(2, 2, kRed), "cached");
    SpriteFrameCache::getInstance()->addSpriteFrame(
        SpriteFrame::createWithTexture(director()->getTextureCache()->getTextureForKey("cached"),
                                       Rect(0, 0, 2, 2)),
        "frame");
    // Registers a built-in program under a second name. After the reset that added name must be
    // unknown, while built-in programs can still be fetched by their own names.
    GLProgramCache::getInstance()->addGLProgram(
        GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_COLOR), "custom");
    director()->reset();
    EXPECT_TRUE(hookRan);
    EXPECT_EQ(director()->getTextureCache()->getTextureCount(), 0u);
    EXPECT_FALSE(SpriteFrameCache::getInstance()->hasSpriteFrame("frame"));
    EXPECT_EQ(GLProgramCache::getInstance()->getGLProgram("custom"), nullptr);
    EXPECT_NE(GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR),
              nullptr);
}
