// A vertical list whose items move smoothly when one is inserted or removed. Every item sits in
// its own animated frame (its wrapper) inside an inner linear layout; the list shifts each
// wrapper by an animated offset after the inner layout has placed it. An item inserted between
// others opens its space by sliding the following items down over 0.4 s and then fades in; a
// removed item fades out, then its space closes. The list's measured height follows the motion,
// so a scroll layer or frame around it grows and shrinks with it.
#pragma once

#include "ui/framework/Layout.h"
#include "ui/framework/Properties.h"

#include <vector>

namespace cocos2d {
class FiniteTimeAction;
}

namespace glimmerix::ui {

class AnimatedFrameWidget;
class LinearLayoutWidget;

class ListViewWidget : public Layout, public IGapProperty {
public:
    // Seconds for an offset to reach its target.
    static constexpr float SlideSeconds = 0.4f;

    struct Entry {
        Widget* item = nullptr;
        AnimatedFrameWidget* wrapper = nullptr;
        float offset = 0.0f;
        float offsetStart = 0.0f;
        float offsetTarget = 0.0f;
        float offsetProgress = 0.0f;
    };

    void build() override;
    cocos2d::Size computeSize(float maxWidth, float maxHeight) override;
    void onLayout(const cocos2d::Rect& rect) override;
    Widget* findEntryFocus(int direction) override;
    void onChildInserted(int index, Widget* child) override;
    void onChildRemoved(Widget* child) override;

    // What runs on a new item's wrapper (a fade in of 0.3 s); null runs nothing.
    virtual cocos2d::FiniteTimeAction* insertionAction();
    // What runs on a removed item's wrapper before its entry goes (a fade out of 0.3 s); null
    // removes the entry at once.
    virtual cocos2d::FiniteTimeAction* removalAction();

    // One frame of the offset animation.
    void stepOffsets(float dt);

    const std::vector<Entry>& getEntries() const { return entries; }
    float getListOffset() const { return listOffset; }
    LinearLayoutWidget* getInner() const { return inner; }

protected:
    ListViewWidget() = default;
    ~ListViewWidget() override;

    void onPropertyChanged(IGapProperty*, const float* value) override;
    // Each item goes straight into its wrapper.
    bool attachesChildren() const override { return false; }

private:
    float extentOf(const Entry& entry) const;
    void removeEntryOf(Widget* item);
    void scheduleOffsets();
    void restartListOffset(float value);
    static void restart(Entry& entry, float value);

    std::vector<Entry> entries;
    float listOffset = 0.0f;
    float listOffsetStart = 0.0f;
    float listOffsetTarget = 0.0f;
    float listOffsetProgress = 0.0f;
    LinearLayoutWidget* inner = nullptr;
};

} // namespace glimmerix::ui
