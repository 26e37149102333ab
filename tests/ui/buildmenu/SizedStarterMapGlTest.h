// The "starter" map drawn at the two window sizes the interface is checked at, in any language: a
// base for the parameterised tests of the build menu's pages and the context menu.
#pragma once

#include "engine/core/Director.h"
#include "engine/renderer/Renderer.h"
#include "framework/l10n/Localization.h"
#include "tests/scenes/mapscene/StarterMapGlTest.h"

#include <gtest/gtest.h>

#include <string>

namespace vhtest {

struct ViewSize {
    float width;
    float height;
};

class SizedStarterMapGlTest : public StarterMapGlTest, public ::testing::WithParamInterface<ViewSize> {
protected:
    SizedStarterMapGlTest() { viewSize = cocos2d::Size(GetParam().width, GetParam().height); }

    void TearDown() override
    {
        StarterMapGlTest::TearDown();
        qvutil::Localization::clear();
    }

    void frame()
    {
        cocos2d::Director::getInstance()->getRenderer()->clear();
        scene->visit();
    }
};

inline auto windowSizes()
{
    return ::testing::Values(ViewSize{1280, 720}, ViewSize{1920, 1080});
}

inline std::string windowSizeName(const ::testing::TestParamInfo<ViewSize>& info)
{
    return std::to_string(int(info.param.width)) + "x" + std::to_string(int(info.param.height));
}

} // namespace vhtest
