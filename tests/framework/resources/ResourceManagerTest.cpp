/*
 * Runs the resource manager against a live engine and GL context, from the text helpers that form
 * shader keys and file names up to a sprite drawn with a shader effect. Shaders are asked for by
 * name and flags; the manager builds a program, caches it under a key made of both, and hangs a
 * shared program state on it. Skeletons are cached likewise and bring their atlas with them, and
 * both can be dropped once no node uses them. The tests read either the generated resource tree or
 * a scratch tree they fill themselves. The manager is a singleton, so it is destroyed after each
 * fixture test to keep caches from leaking into the next.
 */
#include "framework/resources/ResourceManager.h"
#include "engine/2d/Sprite.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/gl/GLProgram.h"
#include "engine/gl/GLProgramState.h"
#include "engine/textures/Image.h"
#include "engine/textures/TextureCache.h"
#include "framework/skeleton/CCSpine.h"
#include "platform/files/FileRoots.h"
#include "tests/framework/sprites/EngineTestSupport.h"

#include <fstream>
#include <sstream>

using namespace cocos2d;
using rendertest::near;
using rendertest::Pixels;

namespace {

class ResourceManagerTest : public sheettest::EngineFixture {
protected:
    void TearDown() override
    {
        // Programs belong to this test's GL context.
        util::ResourceManager::destroyInstance();
        // The base teardown comes last, so that the manager lets go of its programs and textures
        // while the engine is still up.
        EngineFixture::TearDown();
    }

    // Fetched anew on each call, so no test keeps a pointer to an instance that TearDown has
    // destroyed.
    util::ResourceManager* manager() const { return util::ResourceManager::getInstance(); }

    // Copies a file of the generated resource tree into the scratch tree.
    void copyResource(const std::string& from, const std::string& to)
    {
        // Binary mode matters because PNG files pass through here as well as text.
        std::ifstream in(resourceRoot + "/" + from, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        writeText(to, bytes.str());
    }
};

// The callback is empty because only registration is tested, which the base class does on
// construction and undoes on destruction.
class Listener : public util::ResourceListener {
public:
    void onResourcesChanged() override {}
};

} // namespace

// Flag 1 adds NO_MODELVIEW and flag 2 NO_COLOR_ATTRIBUTE, in that order. The first define follows
// "#" and later ones ";", so "blur#A" with flags 3 (1 + 2) continues its own list instead of
// opening a second one.
TEST(ResourceManagerKeys, ProgramKeysAndDefineLines)
{
    struct Case {
        int flags;
        const char* name;
        const char* key;
    };
    for (const Case& c : {Case{0, "grayscale", "grayscale"},
                          Case{3, "grayscale", "grayscale#NO_MODELVIEW;NO_COLOR_ATTRIBUTE"},
                          Case{2, "grayscale", "grayscale#NO_COLOR_ATTRIBUTE"},
                          Case{1, "blur#TAPS=5", "blur#TAPS=5;NO_MODELVIEW"},
                          Case{3, "blur#A", "blur#A;NO_MODELVIEW;NO_COLOR_ATTRIBUTE"}}) {
        EXPECT_EQ(util::makeProgramKey(c.flags, c.name), c.key);
    }
    // A bare name gets the value 1, "=" turns into a tab, and the empty piece between the two
    // semicolons yields no line.
    EXPECT_EQ(util::defineLines("A;B=2;;C"), "#define A 1\n#define B\t2\n#define C 1\n");
    EXPECT_EQ(util::defineLines(""), "");
    EXPECT_EQ(util::fragmentShaderFile("fx/glow"), "shaders/fx/glow.frag");
}

TEST_F(ResourceManagerTest, EveryShippedShaderBuildsWithItsVariants)
{
    const char* names[] = {"default",  "grayscale",   "coverage",     "background_blur",
                           "selector", "outline_out", "discard_alpha"};
    for (const char* name : names) {
        for (int flags : {0, 1}) {
            GLProgram* program = manager()->getShader(name, flags);
            ASSERT_NE(program, nullptr) << name << " " << flags;
            EXPECT_NE(program->getProgram(), 0u);
            // Asking again must return the same pointer: the program comes from the cache and is
            // not compiled twice.
            EXPECT_EQ(manager()->getShader(name, flags), program);
        }
    }
    EXPECT_NE(manager()->getShader("default", 3), nullptr);
    // The GLSL linker drops uniforms that a program does not use, so finding one shows that the
    // shader declares it and also reads it.
    EXPECT_NE(manager()->getShader("outline_out", 1)->getUniform("u_texture_steps"), nullptr);
    EXPECT_NE(manager()->getShader("background_blur", 1)->getUniform("u_shift"), nullptr);
    GLProgram* selector = manager()->getShader("selector", 1);
    for (const char* uniform : {"u_bounds", "u_power", "u_progress", "u_fade_start"}) {
        EXPECT_NE(selector->getUniform(uniform), nullptr) << uniform;
    }
    EXPECT_NE(manager()->getShader("coverage", 0)->getUniform("u_time"), nullptr);
}

TEST_F(ResourceManagerTest, ProgramsAndStatesAreCachedAndShared)
{
    GLProgram* program = manager()->getShader("grayscale", 0);
    GLProgramState* state = manager()->getGLProgramState("grayscale", 0);
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->getGLProgram(), program);
    EXPECT_EQ(manager()->getGLProgramState("grayscale", 0), state);
    EXPECT_EQ(manager()->getProgramState("grayscale", false), state);
    // Another flag means another key, "grayscale#NO_MODELVIEW", and so a separate program and
    // state.
    GLProgramState* sprites = manager()->getGLProgramState("grayscale", 1);
    ASSERT_NE(sprites, nullptr);
    EXPECT_NE(sprites->getGLProgram(), program);
    manager()->getGLProgramState("default", 1);
    // The state list stands in key order.
    const auto& states = manager()->getProgramStates();
    // The keys sort as "default#NO_MODELVIEW", "grayscale", "grayscale#NO_MODELVIEW", so the state
    // made last stands at index 0 and the two grayscale ones follow it.
    ASSERT_EQ(states.size(), 3u);
    EXPECT_EQ(states[1], state);
    EXPECT_EQ(states[2], sprites);
}

TEST_F(ResourceManagerTest, VertexFallbacksAndBrokenShaders)
{
    useScratchResources();
    const std::string vert =
        "attribute vec4 a_position;\nvoid main() { gl_Position = CC_MVPMatrix * a_position; }\n";
    const std::string frag = "void main() { gl_FragColor = vec4(1.0); }\n";
    writeText("shaders/default.vert", vert);
    writeText("shaders/fx/default.vert", vert);
    writeText("shaders/fx/own.vert", vert);
    // The search goes from the shader's own .vert to default.vert in its folder and then to the
    // top-level default.vert. "ui/glow" ends at the last because no shaders/ui/default.vert was
    // written.
    EXPECT_EQ(util::vertexShaderFile("fx/own"), "shaders/fx/own.vert");
    EXPECT_EQ(util::vertexShaderFile("fx/glow"), "shaders/fx/default.vert");
    EXPECT_EQ(util::vertexShaderFile("ui/glow"), "shaders/default.vert");
    EXPECT_EQ(util::vertexShaderFile("glow"), "shaders/default.vert");

    writeText("shaders/fx/glow.frag", frag);
    EXPECT_NE(manager()->getShader("fx/glow", 0), nullptr);

    // Defines reach the source, and "#line 1" keeps the file's line numbers.
    writeText("shaders/defined.frag",
              "#if !defined(NO_MODELVIEW) || TINT != 3\n#error wrong defines\n#endif\n"
              "void main() { gl_FragColor = vec4(1.0); }\n");
    // The #error goes away only when NO_MODELVIEW is defined and TINT is 3. Flags 0 leave
    // NO_MODELVIEW out, so compilation fails; flags 1 supply it and the same source builds.
    EXPECT_EQ(manager()->getShader("defined#TINT=3", 0), nullptr);
    EXPECT_NE(manager()->getShader("defined#TINT=3", 1), nullptr);

    writeText("shaders/broken.frag", "void main() { this is not glsl }\n");
    EXPECT_EQ(manager()->getShader("broken", 0), nullptr);
    EXPECT_EQ(manager()->getShader("missing", 0), nullptr);
    EXPECT_EQ(manager()->getGLProgramState("missing", 0), nullptr);
    EXPECT_EQ(manager()->getPrograms().get("broken"), nullptr);
    // Only "fx/glow" and "defined#TINT=3;NO_MODELVIEW" built; failed shaders leave no entry
    // behind.
    EXPECT_EQ(manager()->getPrograms().size(), 2u);
}

TEST_F(ResourceManagerTest, ShaderEffectShowsOnScreen)
{
    const auto bytes = Pixels(8, 8, Color4B(255, 0, 0, 255)).png();
    auto* image = new Image();
    ASSERT_TRUE(image->initWithImageData(bytes.data(), ssize_t(bytes.size())));
    Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(image, "red");
    image->release();
    Sprite* sprite = Sprite::createWithTexture(texture);
    sprite->setAnchorPoint(Vec2::ZERO);
    sprite->setPosition(10, 10);
    // The renderer hands over sprite vertices already transformed, so a shader that applied the
    // model-view matrix would transform them twice.
    GLProgramState* grey = manager()->getGLProgramState("grayscale", util::SHADER_NO_MODELVIEW);
    ASSERT_NE(grey, nullptr);
    sprite->setGLProgramState(grey);
    drawNode(sprite);
    // The sprite covers 10 to 18 on both axes, so (12, 12) lies inside it. Pure red becomes 0.299
    // × 255, about 76, in each channel, with a tolerance of 3 for rounding.
    EXPECT_TRUE(near(at(12, 12), Color4B(76, 76, 76, 255), 3));
}

TEST_F(ResourceManagerTest, SkeletonDataIsLoadedOnceWithItsAtlas)
{
    spine::CCSpineSkeletonData* levelup = manager()->getSkeletonData("hud/levelup.json");
    ASSERT_NE(levelup, nullptr);
    EXPECT_EQ(manager()->getSkeletonData("hud/levelup.json"), levelup);
    // The short name "hud/levelup.json" is resolved below "images/", and the atlas is cached under
    // its full path with the ending swapped.
    EXPECT_NE(manager()->getAtlases().get("images/hud/levelup.atlas"), nullptr);
    ASSERT_NE(manager()->getSkeletonData("menu/menu_logo.json"), nullptr);
    ASSERT_NE(manager()->getSkeletonData("fx/ko_fx.json"), nullptr);
    spine::CCSpineSkeletonNode* logo = manager()->getSkeletonData("menu/menu_logo.json")->createNode();
    EXPECT_TRUE(logo->setSkin("win"));
    // Three distinct files were loaded; the repeated requests for levelup and menu_logo added
    // nothing.
    EXPECT_EQ(manager()->getSkeletons().size(), 3u);

    // The explicit form caches under the caller's key.
    spine::CCSpineSkeletonData* keyed =
        manager()->getSkeletonDataWithAtlas("ko", "images/fx/ko_fx.json", "images/fx/ko_fx.atlas");
    ASSERT_NE(keyed, nullptr);
    // A cached key is answered before the paths matter: "x" and "y" name no files, yet the
    // skeleton comes back.
    EXPECT_EQ(manager()->getSkeletonDataWithAtlas("ko", "x", "y"), keyed);
    EXPECT_EQ(manager()->getSkeletonDataWithAtlas("none", "images/fx/none.json", "images/fx/ko_fx.atlas"),
              nullptr);
    EXPECT_EQ(manager()->getSkeletonDataWithAtlas("none2", "images/fx/ko_fx.json", "images/fx/none.atlas"),
              nullptr);
}

TEST_F(ResourceManagerTest, ReleasingUnusedSkeletonsKeepsWhatANodeStillShows)
{
    ASSERT_NE(manager()->getSkeletonData("hud/levelup.json"), nullptr);
    spine::CCSpineSkeletonNode* logo = manager()->getSkeletonData("menu/menu_logo.json")->createNode();
    ASSERT_NE(logo, nullptr);
    // Without this reference, clearing the pool below would destroy the node, and the logo's
    // skeleton would count as unused too.
    logo->retain();
    ASSERT_EQ(manager()->getSkeletons().size(), 2u);
    ASSERT_NE(manager()->getAtlases().get("images/hud/levelup.atlas"), nullptr);
    // What was made this frame waits in the autorelease pool until the frame ends.
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();

    // The level-up skeleton and its atlas were held by the cache alone; the logo's by its node.
    EXPECT_EQ(manager()->releaseUnusedSkeletons(), 2);
    EXPECT_EQ(manager()->getSkeletons().size(), 1u);
    EXPECT_EQ(manager()->getAtlases().get("images/hud/levelup.atlas"), nullptr);
    EXPECT_NE(manager()->getAtlases().get("images/menu/menu_logo.atlas"), nullptr);
    EXPECT_TRUE(logo->setSkin("win"));
    EXPECT_EQ(manager()->releaseUnusedSkeletons(), 0);
    // Asked again, the released skeleton is built anew.
    EXPECT_NE(manager()->getSkeletonData("hud/levelup.json"), nullptr);
    // Balances the retain above, while the manager still exists.
    logo->release();
}

TEST_F(ResourceManagerTest, SkeletonAtlasFallsBackToTheNumberedName)
{
    // An atlas names its page image, looked for beside the atlas, so the PNG keeps its own name
    // and is copied into both folders that get an atlas.
    copyResource("images/fx/ko_fx.png", "images/fx/ko_fx.png");
    // No "stars.atlas" is written, which forces the look-up on to the name with "1" appended.
    copyResource("images/fx/ko_fx.atlas", "images/fx/stars1.atlas");
    copyResource("images/fx/ko_fx.json", "images/fx/stars.json");
    copyResource("images/fx/ko_fx.atlas", "images/plain.atlas");
    copyResource("images/fx/ko_fx.png", "images/ko_fx.png");
    copyResource("images/fx/ko_fx.json", "images/plain");
    useScratchResources();
    EXPECT_EQ(manager()->getSkeletonData("fx/missing.json"), nullptr);
    // A failed load must not leave an empty entry in the cache.
    EXPECT_EQ(manager()->getSkeletons().size(), 0u);
    // "stars1.atlas" is used but not cached under any name.
    ASSERT_NE(manager()->getSkeletonData("fx/stars.json"), nullptr);
    EXPECT_EQ(manager()->getAtlases().size(), 0u);
    // A name without "." is its own atlas base.
    ASSERT_NE(manager()->getSkeletonData("plain"), nullptr);
    EXPECT_NE(manager()->getAtlases().get("images/plain.atlas"), nullptr);
}

TEST_F(ResourceManagerTest, ListenersEnterAndLeaveTheList)
{
    {
        Listener listener;
        ASSERT_EQ(manager()->getListeners().size(), 1u);
        EXPECT_EQ(manager()->getListeners()[0], &listener);
        // Adding a listener that is already registered changes nothing, so it would not be
        // notified twice.
        manager()->addListener(&listener);
        EXPECT_EQ(manager()->getListeners().size(), 1u);
    }
    // Leaving the scope destroyed the listener, and its entry must go with it, or the list would
    // hold a dangling pointer.
    EXPECT_TRUE(manager()->getListeners().empty());
}
