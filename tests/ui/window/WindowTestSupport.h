// Shared pieces of the window tests: a UI stack in a running scene, a sound recorder, a plain page
// and factories that count their calls.
#pragma once

#include "platform/mainthread/MainThreadQueue.h"
#include "tests/support/audio/RecordingSoundComponent.h"
#include "tests/ui/framework/UiTestSupport.h"
#include "ui/framework/UiStack.h"
#include "ui/toolkit/MakeWidget.h"
#include "ui/window/PageContentWidget.h"
#include "ui/window/Tab.h"

#include <algorithm>

namespace windowtest {

using namespace vhui::window;

// A plain page for the tests.
class TestPage : public PageContentWidget {
public:
    void onPageShown() override { ++shownCount; }
    void onPageHidden() override { ++hiddenCount; }
    int shownCount = 0;
    int hiddenCount = 0;

protected:
    friend class glimmerix::ui::Widget;
    TestPage() = default;
};

inline PageFactory plainFactory(int* calls = nullptr)
{
    return [calls](const Tab& tab, PageContext context) -> PageView* {
        if (calls) {
            ++*calls;
        }
        PageView* page = PageView::createPage<TestPage>(tab, context);
        page->setId(tab.getId() + "_page");
        return page;
    };
}

inline Tab plainTab(const std::string& id, int* calls = nullptr)
{
    return Tab(id, "", "T_" + id, plainFactory(calls));
}

class WindowTest : public uitest::UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        scene = startScene();
        stack = glimmerix::ui::UiStack::create();
        scene->addChild(stack);
        layoutStack();
    }
    void TearDown() override
    {
        // Reports queued for pages of windows that were not on a stack keep those pages.
        qvutil::processMainThreadQueue();
        UiTest::TearDown();
    }
    void layoutStack()
    {
        stack->measure(1280, 720);
        stack->layout(cocos2d::Rect(0, 0, 1280, 720));
    }
    int count(const std::string& sound) const
    {
        const auto& r = recorder.getRequests();
        return int(std::count_if(r.begin(), r.end(), [&](const auto& q) { return q.soundId == sound; }));
    }

    cocos2d::Scene* scene = nullptr;
    glimmerix::ui::UiStack* stack = nullptr;
    testsupport::ScopedSoundRecorder recorder;
};

} // namespace windowtest
