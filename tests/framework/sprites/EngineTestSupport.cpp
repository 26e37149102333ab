/*
 * Builds the engine around one test and takes it down again. SetUp() gives the director a view,
 * records the resource root and installs the platform's file delegate; TearDown() undoes these.
 * The write helpers put files into the scratch folder, which becomes the resource root once
 * useScratchResources() is called. drawNode() leaves its picture in the framebuffer, where at()
 * reads it.
 */
#include "tests/framework/sprites/EngineTestSupport.h"

#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/gl/GLStateCache.h"
#include "engine/renderer/Renderer.h"
#include "engine/textures/FileDelegate.h"
#include "platform/enginefiles/EngineFileDelegate.h"
#include "platform/files/FileRoots.h"

#include <GL/glew.h>

#include <filesystem>
#include <fstream>

namespace sheettest {

void EngineFixture::SetUp()
{
    ASSERT_TRUE(context.ok());
    // The cached state may describe an earlier test's context, and a call skipped on its word
    // would leave this one unset.
    cocos2d::GL::invalidateStateCache();
    auto* view = new rendertest::TestView(float(kSize), float(kSize));
    cocos2d::Director::getInstance()->setOpenGLView(view);
    // Gives up the reference from new, so the view lives as long as the director holds it.
    view->release();
    qvutil::initPlatformDirectories();
    resourceRoot = qvutil::getLocationRoot(qvutil::Resources);
    qvutil::installEngineFileDelegate();
}

void EngineFixture::TearDown()
{
    cocos2d::Director::destroyInstance();
    cocos2d::FileDelegate::setInstance(nullptr);
    qvutil::setLocationRoot(qvutil::Resources, resourceRoot);
}

void EngineFixture::useScratchResources()
{
    qvutil::setLocationRoot(qvutil::Resources, scratch.path());
}

void EngineFixture::writeText(const std::string& relPath, const std::string& text)
{
    const std::filesystem::path path = std::filesystem::path(scratch.path()) / relPath;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

void EngineFixture::writePng(const std::string& relPath, const rendertest::Pixels& pixels)
{
    const auto bytes = pixels.png();
    writeText(relPath, std::string(bytes.begin(), bytes.end()));
}

void EngineFixture::drawNode(cocos2d::Node* node, cocos2d::Color4F clear)
{
    cocos2d::Renderer* renderer = cocos2d::Director::getInstance()->getRenderer();
    renderer->setClearColor(clear);
    renderer->clear();
    node->visit(renderer, cocos2d::Mat4::IDENTITY, 0);
    renderer->render();
    // Waits for the drawing to end, so that pixels read next are the finished ones.
    glFinish();
}

} // namespace sheettest
