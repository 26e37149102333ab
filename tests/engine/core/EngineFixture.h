// A fresh director for each test, without a view: frames are driven by hand with a fixed dt.
#pragma once

#include "engine/base/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace enginetest {

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        director = cocos2d::Director::getInstance();
        director->updateWinSize(cocos2d::Size(1280, 720));
    }

    void TearDown() override
    {
        drainPool();
        cocos2d::Director::destroyInstance();
        drainPool();
    }

    static void drainPool() { cocos2d::PoolManager::getInstance()->getCurrentPool()->clear(); }

    // Runs a scene and its first frame, so that it is running and its nodes are entered.
    cocos2d::Scene* startScene()
    {
        cocos2d::Scene* scene = cocos2d::Scene::create();
        director->runWithScene(scene);
        director->mainLoop(0.0f);
        return scene;
    }

    cocos2d::Director* director = nullptr;
};

// A node that records its life and its visits into a shared log.
class ProbeNode : public cocos2d::Node {
public:
    static ProbeNode* create(const std::string& name, std::vector<std::string>* log, bool* deleted = nullptr)
    {
        auto* node = new ProbeNode();
        node->init();
        node->setName(name);
        node->_log = log;
        node->_deleted = deleted;
        node->autorelease();
        return node;
    }

    void draw(cocos2d::Renderer*, const cocos2d::Mat4&, uint32_t) override { record("draw " + getName()); }
    void onEnter() override
    {
        Node::onEnter();
        record("enter " + getName());
    }
    void onEnterTransitionDidFinish() override
    {
        Node::onEnterTransitionDidFinish();
        record("enterDone " + getName());
    }
    void onExitTransitionDidStart() override
    {
        Node::onExitTransitionDidStart();
        record("exitStart " + getName());
    }
    void onExit() override
    {
        Node::onExit();
        record("exit " + getName());
    }
    void cleanup() override
    {
        Node::cleanup();
        record("cleanup " + getName());
    }
    void update(float dt) override { record("update " + getName()); }

protected:
    ~ProbeNode() override
    {
        if (_deleted) {
            *_deleted = true;
        }
    }

private:
    void record(const std::string& entry)
    {
        if (_log) {
            _log->push_back(entry);
        }
    }

    std::vector<std::string>* _log = nullptr;
    bool* _deleted = nullptr;
};

} // namespace enginetest
