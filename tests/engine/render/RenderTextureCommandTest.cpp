/*
 * Checks drawing into textures and the renderer's command queue, down to shader programs and their
 * uniforms. The render texture tests bracket drawing with beginWithClear and end, then render, and
 * look at the result on screen or through newImage. The command tests queue commands by address
 * and run them with render(), so those commands and the data they point to must live until that
 * call returns. Screen probes count rows from the bottom, image probes from the top.
 */
#include "engine/2d/LayerColor.h"
#include "engine/2d/RenderTexture.h"
#include "engine/2d/Sprite.h"
#include "engine/core/Director.h"
#include "engine/gl/GLProgram.h"
#include "engine/gl/GLProgramCache.h"
#include "engine/gl/GLProgramState.h"
#include "engine/gl/GLStateCache.h"
#include "engine/renderer/CustomCommand.h"
#include "engine/renderer/QuadCommand.h"
#include "engine/renderer/Renderer.h"
#include "engine/textures/Image.h"
#include "engine/textures/Texture2D.h"
#include "tests/engine/render/RenderTestSupport.h"

#include <GL/glew.h>

#include <cstdio>
#include <filesystem>

using namespace cocos2d;
using rendertest::near;
using rendertest::Pixels;

namespace {

const Color4B kBlack(0, 0, 0, 255);
const Color4B kRed(255, 0, 0, 255);

using RenderTextureTest = rendertest::RenderFixture;
using CommandTest = rendertest::RenderFixture;

// Reads one pixel from tightly packed rows, top row first. In a 32 pixel wide RGBA image, (5, 7)
// starts at byte (7 * 32 + 5) * 4 = 916. Images without alpha have three bytes per pixel and are
// reported as opaque, so the same expected colours fit both kinds.
Color4B imagePixel(Image* image, int x, int y)
{
    const int channels = image->hasAlpha() ? 4 : 3;
    const unsigned char* p = image->getData() + (size_t(y) * image->getWidth() + x) * channels;
    return Color4B(p[0], p[1], p[2], channels == 4 ? p[3] : 255);
}

} // namespace

TEST_F(RenderTextureTest, DrawnContentShowsInSpriteAndImage)
{
    RenderTexture* rt = RenderTexture::create(32, 32, Texture2D::PixelFormat::RGBA8888);
    ASSERT_NE(rt, nullptr);
    LayerColor* square = LayerColor::create(kRed, 8, 8);
    // The square covers x 4..11 and y 20..27 of the texture. It sits off centre on purpose: turned
    // upside down it would cover y 4..11, and the probe at (5, 5) would find red.
    square->setPosition(4, 20);

    // The window is cleared to blue and the texture to black, so a probe can tell the texture's
    // background from the window's.
    renderer()->setClearColor(Color4F(0, 0, 1, 1));
    renderer()->clear();
    // Drawn in the middle of a frame: everything queued so far is rendered at once.
    rt->beginWithClear(0, 0, 0, 1);
    square->visit(renderer(), Mat4::IDENTITY, 0);
    rt->end();
    renderer()->render();

    // A 32 x 32 sprite centred on (100, 100) has its lower left corner at (84, 84), hence the
    // offsets in the probes below.
    rt->setPosition(100, 100);
    rt->visit(renderer(), Mat4::IDENTITY, 0);
    renderer()->render();
    glFinish();
    // The sprite is centred on the render texture's position and upright.
    EXPECT_TRUE(near(at(84 + 5, 84 + 25), kRed));
    EXPECT_TRUE(near(at(84 + 5, 84 + 5), kBlack));
    EXPECT_TRUE(near(at(84 + 20, 84 + 25), kBlack));
    EXPECT_TRUE(near(at(80, 80), Color4B(0, 0, 255, 255)));

    // The caller owns the returned image and releases it at the end.
    Image* image = rt->newImage();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getWidth(), 32);
    // Rows top first, as on screen.
    EXPECT_TRUE(near(imagePixel(image, 5, 32 - 25), kRed));
    EXPECT_TRUE(near(imagePixel(image, 5, 32 - 5), kBlack));

    const auto dir = std::filesystem::temp_directory_path() / "vh_render_rt_test";
    std::filesystem::create_directories(dir);
    for (const char* name : {"thumb.jpg", "thumb.png"}) {
        const std::string path = (dir / name).string();
        ASSERT_TRUE(image->saveToFile(path)) << name;
        // The files are read with stdio because the engine's file delegate in these tests knows
        // only files held in memory.
        std::FILE* file = std::fopen(path.c_str(), "rb");
        ASSERT_NE(file, nullptr);
        std::vector<unsigned char> bytes(1 << 16);
        // The buffer starts at 65536 bytes, ample for a 32 x 32 picture, and is cut to the number
        // of bytes read.
        bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
        std::fclose(file);
        Image decoded;
        ASSERT_TRUE(decoded.initWithImageData(bytes.data(), ssize_t(bytes.size()))) << name;
        // The tolerance of 12 allows for JPEG's lossy compression, and the probes stay away from
        // the square's edges.
        EXPECT_TRUE(near(imagePixel(&decoded, 5, 32 - 25), kRed, 12)) << name;
        EXPECT_TRUE(near(imagePixel(&decoded, 5, 32 - 5), kBlack, 12)) << name;
    }
    image->release();
    std::filesystem::remove_all(dir);
}

TEST_F(RenderTextureTest, SpriteMovesIntoAnotherParentAndShowsTheTexture)
{
    // A widget takes the render texture's sprite as its own child (remove it from any parent
    // without cleanup, then addChild) and draws it, while the render texture itself is only
    // held, never visited.
    RenderTexture* rt = RenderTexture::create(16, 16, Texture2D::PixelFormat::RGBA8888);
    ASSERT_NE(rt, nullptr);
    rt->retain();
    Sprite* sprite = rt->getSprite();
    // The test holds its own reference, so that the sprite survives each removal from a parent.
    sprite->retain();
    // With the corner as anchor, the 16 x 16 sprite covers 40..55 on screen. Centred, it would
    // cover 32..47 and both probes below would fail.
    sprite->setAnchorPoint(Vec2(0, 0));
    sprite->removeFromParentAndCleanup(false);
    Node* widget = Node::create();
    widget->setPosition(40, 40);
    widget->addChild(sprite);
    EXPECT_EQ(sprite->getParent(), widget);
    ASSERT_EQ(widget->getChildrenCount(), 1);

    renderer()->setClearColor(Color4F(0, 0, 1, 1));
    renderer()->clear();
    rt->beginWithClear(1, 0, 0, 1);
    rt->end();
    // The texture is filled by this render, before the widget that shows it is visited.
    renderer()->render();
    widget->visit(renderer(), Mat4::IDENTITY, 0);
    renderer()->render();
    glFinish();
    EXPECT_TRUE(near(at(48, 48), kRed));
    EXPECT_TRUE(near(at(36, 36), Color4B(0, 0, 255, 255)));

    // The sprite outlives the render texture without pointing back at it.
    rt->release();
    EXPECT_EQ(sprite->getParent(), widget);
    sprite->removeFromParentAndCleanup(false);
    EXPECT_EQ(sprite->getParent(), nullptr);
    sprite->release();
}

TEST_F(RenderTextureTest, RgbWithDepthStencilAndPowerOfTwoSizes)
{
    RenderTexture* rgb = RenderTexture::create(50, 30, Texture2D::PixelFormat::RGB888, GL_DEPTH24_STENCIL8);
    ASSERT_NE(rgb, nullptr);
    // The width must stay 50 and not be rounded up to the next power of two, 64.
    EXPECT_EQ(rgb->getSprite()->getTexture()->getPixelsWide(), 50);
    RenderTexture* pot = RenderTexture::create(64, 64, Texture2D::PixelFormat::RGBA8888);
    ASSERT_NE(pot, nullptr);
    // GL stores the texture's rows bottom first, so the sprite flips them to appear upright.
    EXPECT_TRUE(pot->getSprite()->isFlippedY());

    rgb->beginWithClear(0, 1, 0, 1);
    rgb->end();
    renderer()->render();
    Image* image = rgb->newImage();
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(near(imagePixel(image, 10, 10), Color4B(0, 255, 0, 255)));
    image->release();
}

TEST_F(RenderTextureTest, AClearWithDepthAndStencilLeavesTheWriteMasksAndClearValuesAsTheyWere)
{
    RenderTexture* rt = RenderTexture::create(16, 16, Texture2D::PixelFormat::RGBA8888, GL_DEPTH24_STENCIL8);
    ASSERT_NE(rt, nullptr);
    // These values differ both from GL's defaults and from the arguments of beginWithClear below.
    // Depth, for example, is 0.25 here, 1 by default and 0.75 in the call, so a value left behind
    // or reset to the default is noticed.
    glDepthMask(GL_FALSE);
    glStencilMask(0x0F);
    glClearDepth(0.25);
    glClearStencil(3);
    glClearColor(0.0f, 0.0f, 1.0f, 1.0f);

    rt->beginWithClear(0, 1, 0, 1, 0.75f, 7);
    rt->end();
    renderer()->render();

    // The variables start with values other than the expected ones, so a query that writes nothing
    // fails the test.
    GLboolean depthMask = GL_TRUE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
    GLint stencilMask = 0;
    glGetIntegerv(GL_STENCIL_WRITEMASK, &stencilMask);
    GLfloat depth = 0.0f;
    glGetFloatv(GL_DEPTH_CLEAR_VALUE, &depth);
    GLint stencil = 0;
    glGetIntegerv(GL_STENCIL_CLEAR_VALUE, &stencil);
    GLfloat colour[4] = {};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, colour);
    EXPECT_EQ(depthMask, GL_FALSE);
    // Just the low eight bits are compared, the ones that matter for an 8-bit stencil buffer.
    EXPECT_EQ(stencilMask & 0xFF, 0x0F);
    EXPECT_FLOAT_EQ(depth, 0.25f);
    EXPECT_EQ(stencil, 3);
    // The texture is cleared to green, with blue at 0, so a blue of 1 shows that the window's
    // clear colour is back.
    EXPECT_FLOAT_EQ(colour[2], 1.0f);
    // The texture itself was cleared.
    Image* image = rt->newImage();
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(near(imagePixel(image, 8, 8), Color4B(0, 255, 0, 255)));
    image->release();
    // Puts back GL's default masks and clear values.
    glDepthMask(GL_TRUE);
    glStencilMask(0xFF);
    glClearDepth(1.0);
    glClearStencil(0);
}

TEST_F(CommandTest, CustomCommandsRunInQueueOrderAtEqualZ)
{
    std::vector<int> order;
    // The vector gets its full size up front; growing it later would move the commands whose
    // addresses the renderer holds.
    std::vector<CustomCommand> commands(6);
    const float zs[6] = {0, 0, 1, 0, -1, 0};
    for (int i = 0; i < 6; ++i) {
        commands[size_t(i)].init(zs[i]);
        commands[size_t(i)].func = [&order, i]() { order.push_back(i); };
        renderer()->addCommand(&commands[size_t(i)]);
    }
    renderer()->render();
    // Lower z runs first: command 4 at -1, then 0, 1, 3 and 5 at 0 in the order they were added,
    // then 2 at 1.
    EXPECT_EQ(order, (std::vector<int>{4, 0, 1, 3, 5, 2}));
}

TEST_F(CommandTest, QuadCommandDrawsEveryQuadPastTheSplitSize)
{
    const int count = 10922 + 1;
    Texture2D* white = texture(Pixels(1, 1, Color4B::WHITE), "white");
    std::vector<V3F_C4B_T2F_Quad> quads(count);
    for (int i = 0; i < count; ++i) {
        // Lays the quads out as 1 x 1 squares, 128 to a row, starting at the bottom left. The last
        // one, index 10922, lands at (42, 85), since 85 * 128 = 10880.
        const float x = float(i % 128);
        const float y = float(i / 128);
        V3F_C4B_T2F_Quad& q = quads[size_t(i)];
        q.tl.vertices = Vec3(x, y + 1, 0);
        q.bl.vertices = Vec3(x, y, 0);
        q.tr.vertices = Vec3(x + 1, y + 1, 0);
        q.br.vertices = Vec3(x + 1, y, 0);
        for (V3F_C4B_T2F* v : {&q.tl, &q.bl, &q.tr, &q.br}) {
            v->colors = kRed;
            // Sampling the middle of a one-pixel white texture leaves the vertex colour unchanged.
            v->texCoords = Tex2F(0.5f, 0.5f);
        }
    }
    QuadCommand command;
    GLProgramState* state =
        GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP);
    command.init(0, white, state, BlendFunc::ALPHA_PREMULTIPLIED, quads.data(), count, Mat4::IDENTITY, 0);
    renderer()->setClearColor(Color4F(0, 0, 0, 1));
    renderer()->clear();
    renderer()->addCommand(&command);
    renderer()->render();
    glFinish();
    const int last = count - 1;
    EXPECT_TRUE(near(at(0, 0), kRed));
    // (127, 84) is index 10879, the end of the last full row. The next two probes check the final
    // quad and the empty place right after it.
    EXPECT_TRUE(near(at(127, 84), kRed));
    EXPECT_TRUE(near(at(last % 128, last / 128), kRed));
    EXPECT_TRUE(near(at(last % 128 + 1, last / 128), kBlack));
    // Six vertices are counted per quad, so 10923 quads give 65538.
    EXPECT_EQ(renderer()->getDrawnVertices(), count * 6);
}

TEST_F(CommandTest, SpritesOfOneMaterialShareADrawCall)
{
    Texture2D* tex = texture(Pixels(2, 2, kRed), "red");
    Node* root = Node::create();
    for (int i = 0; i < 5; ++i) {
        Sprite* s = Sprite::createWithTexture(tex);
        s->setPosition(10.0f + 10 * i, 10);
        root->addChild(s);
    }
    // The counters are reset so that they describe this one drawing.
    renderer()->clearDrawStats();
    drawNode(root);
    EXPECT_EQ(renderer()->getDrawnBatches(), 1);
    // The fifth sprite is centred here, so the single batch must contain the last one as well.
    EXPECT_TRUE(near(at(50, 10), kRed));
}

TEST_F(CommandTest, ProgramStateVec2UniformReachesTheShader)
{
    const char* vert = "attribute vec4 a_position;\n"
                       "void main() { gl_Position = CC_MVPMatrix * a_position; }\n";
    const char* frag = "uniform vec2 u_probe;\n"
                       "void main() { gl_FragColor = vec4(u_probe.x, u_probe.y, 0.0, 1.0); }\n";
    GLProgram* program = GLProgram::createWithByteArrays(vert, frag);
    ASSERT_NE(program, nullptr);
    // Attribute locations take effect when a program is linked, so they are bound before link(),
    // while uniforms can be looked up only after it.
    program->bindPredefinedVertexAttribs();
    ASSERT_TRUE(program->link());
    program->updateUniforms();
    ASSERT_NE(program->getUniform("u_probe"), nullptr);
    ASSERT_NE(program->getVertexAttrib("a_position"), nullptr);
    EXPECT_EQ(program->getVertexAttrib("a_position")->index, GLuint(GLProgram::VERTEX_ATTRIB_POSITION));
    GLProgramCache::getInstance()->addGLProgram(program, "test_probe");
    EXPECT_EQ(GLProgramCache::getInstance()->getGLProgram("test_probe"), program);

    // Two states of one program keep their own values.
    GLProgramState* left = GLProgramState::create(program);
    GLProgramState* right = GLProgramState::create(program);
    ASSERT_NE(left, right);
    // Both values are set before either state is applied. If they were kept in the shared program,
    // the second call would overwrite the first and both squares would come out green.
    left->setUniformVec2("u_probe", Vec2(1.0f, 0.5f));
    right->setUniformVec2("u_probe", Vec2(0.0f, 1.0f));

    static const GLfloat leftQuad[] = {0, 0, 50, 0, 0, 50, 50, 50};
    static const GLfloat rightQuad[] = {100, 0, 150, 0, 100, 50, 150, 50};
    CustomCommand drawLeft;
    CustomCommand drawRight;
    auto drawWith = [](GLProgramState* state, const GLfloat* quad) {
        state->apply(Mat4::IDENTITY);
        // Source times one plus destination times zero replaces the old pixel, so the window shows
        // exactly what the shader wrote.
        GL::blendFunc(GL_ONE, GL_ZERO);
        GL::enableVertexAttribs(VERTEX_ATTRIB_FLAG_POSITION);
        // With no buffer bound, the pointer in the next call is a memory address and not an offset
        // into a buffer. glDrawArrays reads the coordinates from there during render().
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 2, GL_FLOAT, GL_FALSE, 0, quad);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    };
    drawLeft.init(0);
    drawLeft.func = [&]() { drawWith(left, leftQuad); };
    drawRight.init(0);
    drawRight.func = [&]() { drawWith(right, rightQuad); };
    renderer()->clear();
    renderer()->addCommand(&drawLeft);
    renderer()->addCommand(&drawRight);
    renderer()->render();
    glFinish();
    // The probe's x goes to red and y to green, so (1.0, 0.5) reads back as (255, 128, 0).
    EXPECT_TRUE(near(at(25, 25), Color4B(255, 128, 0, 255)));
    EXPECT_TRUE(near(at(125, 25), Color4B(0, 255, 0, 255)));
}

TEST_F(CommandTest, BrokenShaderFailsCleanly)
{
    GLProgram program;
    // The vertex source does not compile, so initialisation must return false, keep the compiler's
    // message and leave the program id at 0.
    EXPECT_FALSE(program.initWithByteArrays("void main() { this is not glsl }", "void main() {}"));
    EXPECT_FALSE(program.getVertexShaderLog().empty());
    EXPECT_EQ(program.getProgram(), 0u);
    // Headers go first, so a #version line there is accepted.
    GLProgram versioned;
    // GLSL accepts #version only ahead of all other code, so the engine's own declarations must
    // follow the header. CC_MVPMatrix and CC_Texture0 are used here without being declared, which
    // shows that those declarations are still added.
    EXPECT_TRUE(versioned.initWithByteArrays(
        "attribute vec4 a_position; void main() { gl_Position = CC_MVPMatrix * a_position; }",
        "void main() { gl_FragColor = texture2D(CC_Texture0, vec2(0.0)); }",
        "#version 100\nprecision highp float;\n"))
        << versioned.getVertexShaderLog() << versioned.getFragmentShaderLog();
    EXPECT_TRUE(versioned.link());
}
