/*
 * Builds the root of a node tree, sized to the window or to a given size, and draws it by visiting
 * the tree and then running the renderer, with the default camera set as the visiting camera
 * throughout.
 */
#include "engine/core/Scene.h"

#include "engine/core/Camera.h"
#include "engine/core/Director.h"
#include "engine/renderer/Renderer.h"

#include <new>

namespace cocos2d {

Scene::Scene()
{
    _ignoreAnchorPointForPosition = true;
    setAnchorPoint(Vec2(0.5f, 0.5f));
}

Scene::~Scene() = default;

Scene* Scene::create()
{
    Scene* scene = new (std::nothrow) Scene();
    if (scene && scene->init()) {
        scene->autorelease();
        return scene;
    }
    // Reached with null when the allocation failed, which delete accepts, or with a scene whose
    // init returned false.
    delete scene;
    return nullptr;
}

Scene* Scene::createWithSize(const Size& size)
{
    Scene* scene = new (std::nothrow) Scene();
    if (scene && scene->initWithSize(size)) {
        scene->autorelease();
        return scene;
    }
    delete scene;
    return nullptr;
}

bool Scene::init()
{
    return initWithSize(_director->getWinSize());
}

bool Scene::initWithSize(const Size& size)
{
    setContentSize(size);
    return true;
}

void Scene::render(Renderer* renderer, const Mat4& eyeTransform)
{
    Camera::setVisitingCamera(Camera::getDefaultCamera());
    visit(renderer, eyeTransform, 0);
    renderer->render();
    // Cleared last, because the visit and the render both run with it set.
    Camera::setVisitingCamera(nullptr);
}

Camera* Scene::getDefaultCamera() const
{
    return Camera::getDefaultCamera();
}

std::string Scene::getDescription() const
{
    return "<Scene | tag = " + std::to_string(_tag) + ">";
}

} // namespace cocos2d
