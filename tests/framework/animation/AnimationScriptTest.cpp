/*
 * Checks animation scripts from text to moving sprite. A script text is parsed into named
 * sequences of items such as frame lists, pauses and flips, and a sequence creates a runner action
 * that plays those items on a sprite. Most tests parse a string directly, while the cache and
 * timing tests write a file and fetch it by name through the global script cache. Runners are
 * mostly stepped by hand, so each check knows exactly how much time has passed. Sprite frames must
 * be registered before a script is parsed, because the parser drops frame lines whose name it
 * can't find.
 */
#include "framework/animation/AnimationScript.h"
#include "engine/2d/Animation.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrame.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/actions/ActionManager.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/textures/Image.h"
#include "engine/textures/TextureCache.h"
#include "framework/animation/AnimationScriptCache.h"
#include "framework/sprites/SpriteSheet.h"
#include "platform/files/FileRoots.h"
#include "tests/framework/sprites/EngineTestSupport.h"

#include <filesystem>

using namespace cocos2d;
using rendertest::Pixels;

namespace {

class AnimationScriptTest : public sheettest::EngineFixture {
protected:
    void SetUp() override
    {
        // The base fixture comes first, since the texture cache and sprite frame cache used below
        // belong to the engine it sets up.
        EngineFixture::SetUp();
        useScratchResources();
        // The script cache is global and remembers failed lookups as well as scripts, so leftovers
        // of an earlier test could change the result of this one.
        util::AnimationScriptCache::clear();
        // Six frames of 8 pixels fill x = 0 to 48 of the 64 pixel wide image. They all look the
        // same, as the tests tell frames apart by pointer and never by their pixels.
        const auto bytes = Pixels(64, 16, Color4B(255, 255, 255, 255)).png();
        auto* image = new Image();
        ASSERT_TRUE(image->initWithImageData(bytes.data(), ssize_t(bytes.size())));
        Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(image, "frames");
        // Gives up the reference from new; the texture is used from here on, not the image.
        image->release();
        int x = 0;
        // "endless.png" is there because it begins with the keyword "end", which makes a bare line
        // and a "frame:" line with this name parse differently.
        for (const char* name : {"a.png", "b.png", "walk_0.png", "walk_1.png", "endless.png", "c.png"}) {
            // The map takes no reference of its own. The pointers stay good only while the sprite
            // frame cache holds the frames.
            frames[name] = SpriteFrame::createWithTexture(texture, Rect(float(x), 0, 8, 8));
            SpriteFrameCache::getInstance()->addSpriteFrame(frames[name], name);
            x += 8;
        }
    }

    void TearDown() override
    {
        util::AnimationScriptCache::clear();
        EngineFixture::TearDown();
    }

    // Parses the text without a file or the cache. The caller owns the script, so it must outlive
    // the sequences and items read from it.
    std::unique_ptr<util::AnimationScript> parse(const std::string& text)
    {
        auto script = std::make_unique<util::AnimationScript>("test");
        script->parse(text);
        return script;
    }

    // The frames of an animation item, by name.
    std::vector<std::string> frameNames(const util::AnimationScriptItem* item)
    {
        std::vector<std::string> names;
        // A null item or one of another type fails the cast and gives an empty list, so a
        // comparison with the expected names fails instead of crashing.
        const auto* animation = dynamic_cast<const util::AnimationScript_Animation*>(item);
        if (!animation) {
            return names;
        }
        // Looks each frame up backwards, from its pointer to its name, and keeps the playing order
        // with repeats. A frame missing from the map adds nothing, so the list comes out shorter
        // than the animation.
        for (AnimationFrame* frame : animation->getAnimation()->getFrames()) {
            for (const auto& entry : frames) {
                if (entry.second == frame->getSpriteFrame()) {
                    names.push_back(entry.first);
                }
            }
        }
        return names;
    }

    std::map<std::string, SpriteFrame*> frames;
};

} // namespace

TEST_F(AnimationScriptTest, KeywordsAreRegisteredBeforeMain)
{
    // Nothing has been parsed yet and SetUp has just cleared the cache, so the commands must come
    // from static registration and survive clear().
    const auto& commands = util::AnimationScriptCache::getCommands();
    std::vector<std::string> keywords;
    for (const auto& command : commands) {
        keywords.push_back(command.first);
    }
    // The order is by character code: "frame-delay:" precedes "frame:" because '-' sorts before
    // ':'.
    EXPECT_EQ(keywords, (std::vector<std::string>{"delay:", "echo:", "end", "flip_x", "flip_y",
                                                  "frame-delay:", "frame:", "next:"}));
}

TEST_F(AnimationScriptTest, FramesAndADelayMakeOneDefaultSequence)
{
    // Mixes both line endings and leaves the last line without one. With no header in the text,
    // everything lands in the sequence "_default".
    auto script = parse("walk_0.png\nwalk_1.png\r\ndelay: 1 3");
    ASSERT_EQ(script->getSequences().size(), 1u);
    util::AnimationScriptSequence* sequence = script->getSequence("_default");
    ASSERT_NE(sequence, nullptr);
    EXPECT_EQ(script->getFirstSequence(), sequence);
    // Neighbouring frame lines join into one animation item, so three lines give two items.
    ASSERT_EQ(sequence->getItems().size(), 2u);
    EXPECT_EQ(frameNames(sequence->getItems()[0]), (std::vector<std::string>{"walk_0.png", "walk_1.png"}));
    const auto* animation = dynamic_cast<util::AnimationScript_Animation*>(sequence->getItems()[0]);
    // 0.05 s per frame applies when the script has no "frame-delay:" line.
    EXPECT_FLOAT_EQ(animation->getAnimation()->getDelayPerUnit(), 0.05f);
    const auto* delay = dynamic_cast<util::AnimationScript_Delay*>(sequence->getItems()[1]);
    ASSERT_NE(delay, nullptr);
    EXPECT_FLOAT_EQ(delay->minimum, 1.0f);
    EXPECT_FLOAT_EQ(delay->maximum, 3.0f);
}

TEST_F(AnimationScriptTest, FrameLinesRepeatToFillTheirSeconds)
{
    struct Case {
        const char* text;
        std::vector<std::string> frames;
        float delay;
    };
    // A frame is repeated seconds / delay times, with the fraction dropped: 0.35 / 0.1 gives 3.
    // The delay known at that line counts, so "a.png 0.3" before "frame-delay:" gives 0.3 / 0.05 =
    // 6 frames and "b.png 0.3" after it gives 3, yet the joined animation plays all nine at 0.1.
    // 0.01 / 0.05 is below one but still shows the frame once, an unknown frame is skipped, and
    // "frame:" takes a name that starts with a keyword.
    const Case cases[] = {
        {"frame-delay: 0.1\na.png 0.35\nb.png", {"a.png", "a.png", "a.png", "b.png"}, 0.1f},
        {"frame: a.png 0.3\nframe-delay: 0.1\nframe: b.png 0.3",
         {"a.png", "a.png", "a.png", "a.png", "a.png", "a.png", "b.png", "b.png", "b.png"},
         0.1f},
        {"a.png 0.01\nmissing.png 1\nb.png", {"a.png", "b.png"}, 0.05f},
        {"frame: endless.png", {"endless.png"}, 0.05f},
    };
    for (const Case& c : cases) {
        auto script = parse(c.text);
        util::AnimationScriptSequence* sequence = script->getFirstSequence();
        ASSERT_NE(sequence, nullptr) << c.text;
        ASSERT_EQ(sequence->getItems().size(), 1u) << c.text;
        EXPECT_EQ(frameNames(sequence->getItems()[0]), c.frames) << c.text;
        const auto* animation = dynamic_cast<util::AnimationScript_Animation*>(sequence->getItems()[0]);
        EXPECT_FLOAT_EQ(animation->getAnimation()->getDelayPerUnit(), c.delay) << c.text;
    }
}

TEST_F(AnimationScriptTest, HugeSecondsAddABoundedNumberOfFrames)
{
    // A broken seconds value must not make a frame list of millions of frames (or overflow the
    // frame count); the frame is still shown at least once.
    for (const char* text :
         {"a.png 100000", "frame-delay: 0.000001\nframe: a.png 50", "a.png 1e30", "a.png -1e30"}) {
        // Unbounded, the first text would give 100000 / 0.05 = 2 million frames and the second 50
        // million. 1e30 and -1e30 fit no integer type, and converting such a float to an integer
        // is undefined in C++, so the bound has to apply before the conversion.
        auto script = parse(text);
        util::AnimationScriptSequence* sequence = script->getFirstSequence();
        ASSERT_NE(sequence, nullptr) << text;
        ASSERT_EQ(sequence->getItems().size(), 1u) << text;
        const auto* animation = dynamic_cast<util::AnimationScript_Animation*>(sequence->getItems()[0]);
        ASSERT_NE(animation, nullptr) << text;
        const size_t count = animation->getAnimation()->getFrames().size();
        EXPECT_GE(count, 1u) << text;
        // This is a ceiling for the test; the parser may stop earlier.
        EXPECT_LE(count, 10000u) << text;
    }
}

TEST_F(AnimationScriptTest, CommandsFlagsCommentsAndHeaders)
{
    // The first three lines produce nothing, not even a "_default" sequence, and the spaces around
    // and inside the "idle" header are trimmed away.
    auto script = parse("# comment\n"
                        "// comment too\n"
                        "/\n"
                        "  [ idle ]  \n"
                        "[walk]\n"
                        "endless.png\n"
                        "flip_x 1\n"
                        "flip_x\n"
                        "flip_y 0\n"
                        "echo: hello there \n"
                        "next: walk 3\n"
                        "next: idle\n"
                        "[walk]\n"
                        "a.png\n"
                        "run]\n"
                        "b.png\n");
    // The three are "idle", "walk" and "un".
    ASSERT_EQ(script->getSequences().size(), 3u);
    // The first sequence stays although it has no item; the second "walk" is dropped.
    EXPECT_EQ(script->getFirstSequence(), script->getSequence("idle"));
    EXPECT_TRUE(script->getSequence("idle")->getItems().empty());
    const auto& items = script->getSequence("walk")->getItems();
    // Seven lines give six items because the two "next:" lines share one.
    ASSERT_EQ(items.size(), 6u);
    // The bare line "endless.png" matches the keyword "end" by its beginning, so it becomes an end
    // item although a frame of that name exists.
    EXPECT_NE(dynamic_cast<util::AnimationScript_End*>(items[0]), nullptr);
    EXPECT_TRUE(dynamic_cast<util::AnimationScript_FlipX*>(items[1])->flag);
    // A flip without an argument means on, the same as "flip_x 1".
    EXPECT_TRUE(dynamic_cast<util::AnimationScript_FlipX*>(items[2])->flag);
    EXPECT_FALSE(dynamic_cast<util::AnimationScript_FlipY*>(items[3])->flag);
    // The space at the end of the line is trimmed, while the one between the words stays.
    EXPECT_EQ(dynamic_cast<util::AnimationScript_Echo*>(items[4])->text, "hello there");
    const auto* next = dynamic_cast<util::AnimationScript_Next*>(items[5]);
    ASSERT_NE(next, nullptr);
    // Consecutive "next:" lines collect their targets in one item, in file order. The number after
    // the name is optional and defaults to 1.
    ASSERT_EQ(next->candidates.size(), 2u);
    EXPECT_EQ(next->candidates[0], std::make_pair(std::string("walk"), 3.0f));
    EXPECT_EQ(next->candidates[1], std::make_pair(std::string("idle"), 1.0f));
    // A line ending in "]" is a header too.
    ASSERT_NE(script->getSequence("un"), nullptr);
    // The header parser drops the first character whatever it is, so "run]" names the sequence
    // "un".
    EXPECT_EQ(frameNames(script->getSequence("un")->getItems()[0]), (std::vector<std::string>{"b.png"}));
}

TEST_F(AnimationScriptTest, CacheReadsOnceAndRemembersMissingFiles)
{
    EXPECT_EQ(util::AnimationScriptCache::get("later"), nullptr);
    writeText("animations/later.animation", "a.png\n");
    // The failure is remembered until the entry is dropped.
    EXPECT_EQ(util::AnimationScriptCache::get("later"), nullptr);
    util::AnimationScriptCache::remove("later");
    util::AnimationScript* script = util::AnimationScriptCache::get("later");
    ASSERT_NE(script, nullptr);
    // The same pointer comes back, so the file isn't parsed a second time.
    EXPECT_EQ(util::AnimationScriptCache::get("later"), script);
    writeText("animations/empty.animation", "");
    // An empty file counts as a failure, just like a missing one.
    EXPECT_EQ(util::AnimationScriptCache::get("empty"), nullptr);
}

TEST_F(AnimationScriptTest, RunnerPlaysWithTheScriptTiming)
{
    // "a.png 0.2" at 0.1 s per frame makes two frames and "b.png" one, so the first item lasts 0.3
    // s. The last "a.png" stands behind "end" and must never show.
    writeText("animations/timing.animation", "frame-delay: 0.1\n"
                                             "a.png 0.2\n"
                                             "b.png\n"
                                             "flip_x\n"
                                             "delay: 0.25\n"
                                             "echo: between\n"
                                             "flip_x 0\n"
                                             "c.png\n"
                                             "end\n"
                                             "a.png\n");
    util::AnimationScript* script = util::AnimationScriptCache::get("timing");
    ASSERT_NE(script, nullptr);
    Sprite* sprite = Sprite::createWithSpriteFrame(frames["c.png"]);
    util::AnimationScriptDelegateAction* runner = script->getFirstSequence()->createRunner(false);
    // The runner is autoreleased. This reference keeps it for the stepping by hand, which goes
    // around the action manager.
    runner->retain();
    runner->startWithTarget(sprite);

    // Frame list a, a, b at 0.1 s per frame. An interval action's first step starts its clock.
    runner->step(0.0f);
    EXPECT_TRUE(sprite->isFrameDisplayed(frames["a.png"]));
    runner->step(0.15f);
    EXPECT_TRUE(sprite->isFrameDisplayed(frames["a.png"]));
    // 0.25 s falls into the third slot, from 0.2 to 0.3 s.
    runner->step(0.1f);
    EXPECT_TRUE(sprite->isFrameDisplayed(frames["b.png"]));
    runner->step(0.1f); // 0.35 s: the list is done
    EXPECT_FALSE(sprite->isFlippedX());
    // The flip applies at once and the pause starts in the same step.
    runner->step(0.1f);
    EXPECT_TRUE(sprite->isFlippedX());
    // The step that started the pause counted no time, so these two reach only 0.2 s of the 0.25
    // s.
    runner->step(0.1f);
    runner->step(0.1f);
    EXPECT_FALSE(runner->isDone());
    runner->step(0.1f); // 0.3 s of pause: over
    // "echo:" takes one step of its own.
    runner->step(0.0f);
    // The second flip and "c.png" must still be waiting here, since the echo used up the step.
    EXPECT_TRUE(sprite->isFlippedX());
    EXPECT_FALSE(sprite->isFrameDisplayed(frames["c.png"]));
    // A flip takes no time, so this step applies it and goes on to start the next frame list.
    runner->step(0.0f);
    EXPECT_FALSE(sprite->isFlippedX());
    EXPECT_TRUE(sprite->isFrameDisplayed(frames["c.png"]));
    // The single frame of "c.png" has run its 0.1 s, but "end" is reached only by the following
    // step.
    runner->step(0.1f);
    EXPECT_FALSE(runner->isDone());
    runner->step(0.0f);
    EXPECT_TRUE(runner->isDone());
    // The sprite keeps the last frame shown; nothing restores an earlier one.
    EXPECT_TRUE(sprite->isFrameDisplayed(frames["c.png"]));
    runner->release();
}

TEST_F(AnimationScriptTest, RepeatAndJumps)
{
    // Without "frame-delay:" each frame lasts 0.05 s, so a step of 0.06 s is enough to finish one.
    auto script = parse("[one]\na.png\nnext: two\n[two]\nb.png\n[empty]\n");
    Sprite* sprite = Sprite::createWithSpriteFrame(frames["c.png"]);

    util::AnimationScriptDelegateAction* runner = script->getSequence("one")->createRunner(true);
    runner->retain();
    runner->startWithTarget(sprite);
    runner->step(0.0f);
    EXPECT_TRUE(sprite->isFrameDisplayed(frames["a.png"]));
    runner->step(0.06f); // the frame ends
    EXPECT_EQ(runner->getSequence(), script->getSequence("one"));
    runner->step(0.0f); // "next:" jumps and takes this step
    EXPECT_EQ(runner->getSequence(), script->getSequence("two"));
    runner->step(0.0f);
    EXPECT_TRUE(sprite->isFrameDisplayed(frames["b.png"]));
    // Repeating restarts the new sequence, never the old one.
    for (int i = 0; i < 10; ++i) {
        // Whether a step ends the frame or starts the pass again, "b.png" stays visible. A fall
        // back to sequence "one" would show "a.png".
        runner->step(0.06f);
        EXPECT_TRUE(sprite->isFrameDisplayed(frames["b.png"]));
    }
    EXPECT_FALSE(runner->isDone());
    runner->release();

    // An empty sequence is done at its first step, even when repeating.
    EXPECT_EQ(script->getSequence("empty"), nullptr); // not the first: dropped
    // As the first sequence, "idle" is kept although it has no items, which is the only way to get
    // a runner for an empty one.
    auto first = parse("[idle]\n[walk]\na.png\n");
    util::AnimationScriptDelegateAction* idle = first->getSequence("idle")->createRunner(true);
    idle->startWithTarget(sprite);
    idle->step(0.1f);
    EXPECT_TRUE(idle->isDone());
}

TEST_F(AnimationScriptTest, RepeatingInstantItemsAdvanceAtMostOnePassPerStep)
{
    // None of these items takes any time, so a repeating runner that kept going within one step
    // would never return from it.
    auto script = parse("flip_x 1\nflip_x 0\nflip_y 1\n");
    Sprite* sprite = Sprite::createWithSpriteFrame(frames["c.png"]);
    util::AnimationScriptDelegateAction* runner = script->getFirstSequence()->createRunner(true);
    runner->startWithTarget(sprite);
    runner->step(0.1f);
    EXPECT_FALSE(runner->isDone());
    // The flip in Y is the last item, so a single step got through the whole pass.
    EXPECT_TRUE(sprite->isFlippedY());
}

TEST_F(AnimationScriptTest, ShippedScriptsParse)
{
    // The generated sheets and the scripts of the resource tree.
    qvutil::setLocationRoot(qvutil::Resources, resourceRoot);
    // The sheets load before the scripts because the parser skips unknown frames, which would make
    // the frame counts below too small. The second value of each pair sets whether frame names
    // keep their ".png" and has to suit the names in the scripts.
    for (auto sheet : {std::make_pair("images/fx/sparkle", 0), std::make_pair("images/animals/chicken", 1),
                       std::make_pair("images/buildings/buildings_fields", 1)}) {
        qvutil::SpriteSheetRequest request(qvutil::FilePath(sheet.first, qvutil::Resources), nullptr);
        request.keepPngExtension = sheet.second;
        ASSERT_TRUE(qvutil::loadSpriteSheet(request)) << sheet.first;
    }
    for (const char* name : {"ani_sparkle", "ani_chicken", "ani_herbgarden_00"}) {
        util::AnimationScript* script = util::AnimationScriptCache::get(name);
        ASSERT_NE(script, nullptr) << name;
        EXPECT_NE(script->getFirstSequence(), nullptr) << name;
    }
    // The herb garden's gardener: one sequence per look of the farm's harvesters.
    util::AnimationScript* garden = util::AnimationScriptCache::get("ani_herbgarden_00");
    EXPECT_EQ(garden->getSequences().size(), 1u);
    ASSERT_NE(garden->getSequence("townie_farmer"), nullptr);
    EXPECT_EQ(util::AnimationScriptCache::get("ani_chicken")->getSequences().size(), 3u);
    const auto& gardening = garden->getSequence("townie_farmer")->getItems();
    ASSERT_EQ(gardening.size(), 1u);
    EXPECT_EQ(
        dynamic_cast<util::AnimationScript_Animation*>(gardening[0])->getAnimation()->getFrames().size(), 4u);
    const auto& sparkle = util::AnimationScriptCache::get("ani_sparkle")->getFirstSequence()->getItems();
    ASSERT_EQ(sparkle.size(), 2u);
    EXPECT_EQ(dynamic_cast<util::AnimationScript_Animation*>(sparkle[0])->getAnimation()->getFrames().size(),
              7u);
}

TEST_F(AnimationScriptTest, NodeRunsTheRunnerUntilItIsDone)
{
    auto script = parse("frame-delay: 0.1\na.png\nb.png\n");
    Sprite* sprite = Sprite::createWithSpriteFrame(frames["c.png"]);
    // Actions of a node that isn't running are paused, and this sprite has no scene to enter it,
    // so the test does so by hand.
    sprite->onEnter();
    sprite->runAction(script->getFirstSequence()->createRunner(false));
    ActionManager* actions = Director::getInstance()->getActionManager();
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 1);
    // The first update only starts the clock, hence the zero.
    actions->update(0.0f);
    EXPECT_TRUE(sprite->isFrameDisplayed(frames["a.png"]));
    actions->update(0.15f);
    EXPECT_TRUE(sprite->isFrameDisplayed(frames["b.png"]));
    // This brings the time to 0.25 s, past the 0.2 s of the two frames. The further update leaves
    // the runner time to report that it is done and the manager to remove it.
    actions->update(0.1f);
    actions->update(0.016f);
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 0);
    EXPECT_TRUE(sprite->isFrameDisplayed(frames["b.png"]));
    sprite->onExit();
}

TEST_F(AnimationScriptTest, AClearedScriptLivesUntilTheLastRunnerPlayingItEnds)
{
    // A loading scene clears the cache while the scene it replaces still plays its buildings'
    // scripts through the fade.
    writeText("animations/fading.animation", "[one]\na.png\nnext: two\n[two]\nb.png\n");
    // A runner still waiting in the pool keeps its script alive. Without this, such scripts could
    // end in the middle of the test and spoil the count taken next.
    PoolManager::getInstance()->getCurrentPool()->clear(); // runners of earlier tests end
    const int before = util::AnimationScript::getLiveCount();
    util::AnimationScript* script = util::AnimationScriptCache::get("fading");
    ASSERT_NE(script, nullptr);
    Sprite* sprite = Sprite::createWithSpriteFrame(frames["c.png"]);
    util::AnimationScriptDelegateAction* runner = script->getSequence("one")->createRunner(true);
    runner->retain();
    runner->startWithTarget(sprite);
    runner->step(0.0f);

    util::AnimationScriptCache::clear();
    // The cache has let go, so the one extra script is held by the runner alone.
    EXPECT_EQ(util::AnimationScript::getLiveCount(), before + 1);
    // It plays on and jumps within its script.
    runner->step(0.06f);
    runner->step(0.0f);
    runner->step(0.0f);
    EXPECT_TRUE(sprite->isFrameDisplayed(frames["b.png"]));
    EXPECT_NE(util::AnimationScriptCache::get("fading"), nullptr); // read again, a script of its own
    util::AnimationScriptCache::clear();
    // The script read again had no runner, so clearing the cache ended it at once, while the old
    // one is still held.
    EXPECT_EQ(util::AnimationScript::getLiveCount(), before + 1);
    runner->release();
    // Both references must go, the test's own and the pool's, before the runner and its script
    // end.
    PoolManager::getInstance()->getCurrentPool()->clear(); // the runner is autoreleased too
    EXPECT_EQ(util::AnimationScript::getLiveCount(), before);
}
