/*
 * Wraps each item in an animated frame inside an inner linear layout and slides the frames when an
 * insertion or removal changes their places. The inner layout decides the final places; entries
 * holds one offset per wrapper, and onLayout adds it to the wrapper's inner node. Insertion and
 * removal set starting offsets and schedule stepOffsets, which brings them to 0 frame by frame and
 * invalidates the layout each time. The order of entries matches the order of the inner layout's
 * children, so one index serves both. build must run before items arrive, as an insertion without
 * the inner layout does nothing.
 */
#include "ui/framework/ListViewWidget.h"

#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/core/Scheduler.h"
#include "ui/framework/AnimatedFrameWidget.h"
#include "ui/framework/LinearLayoutWidget.h"
#include "ui/framework/PropertyKeys.h"
#include "ui/framework/UiManager.h"

#include <algorithm>
#include <cmath>

namespace glimmerix::ui {

namespace {

const std::string OffsetKey = "update_offset";
constexpr float HalfPi = 1.5707964f;
// Matches SlideSeconds, so a row inserted between others shows up just as its space has finished
// opening. Change the two together.
constexpr float RevealDelay = 0.4f;
constexpr float FadeSeconds = 0.3f;

} // namespace

ListViewWidget::~ListViewWidget()
{
    // The scheduled step captures a raw this, so it has to go before the list does.
    unschedule(OffsetKey);
    if (inner) {
        inner->release();
    }
}

void ListViewWidget::build()
{
    declarative::WidgetBuilder<LinearLayoutWidget> builder(declarative::horizontalAlignment = int(AlignFill),
                                                           declarative::verticalAlignment = int(AlignFill),
                                                           declarative::orientation = 0);
    LinearLayoutWidget* created = builder.widgetPtr();
    if (!created) {
        return;
    }
    // The list keeps its own reference to the inner layout, given back in the destructor or when
    // build runs again.
    created->retain();
    if (inner) {
        inner->release();
    }
    inner = created;
    attachChild(inner, this);
}

void ListViewWidget::onPropertyChanged(IGapProperty*, const float* value)
{
    if (inner && inner->getGap() != *value) {
        inner->setGap(*value);
    }
}

// The length an entry takes along the axis, with one gap included. A row 40 high with margins of 2
// and 3 and a gap of 5 gives 50; a collapsed or missing wrapper gives just the gap.
float ListViewWidget::extentOf(const Entry& entry) const
{
    const float gap = inner ? inner->getGap() : 0.0f;
    const AnimatedFrameWidget* w = entry.wrapper;
    if (!w || w->getVisibility() == Collapsed) {
        return gap;
    }
    const int orientation = inner ? inner->getOrientation() : 0;
    if (orientation == LinearLayoutWidget::Horizontal) {
        return w->getMarginLeft() + w->getMarginRight() + w->getContentMeasuredSize().width + gap;
    }
    return w->getMarginTop() + w->getMarginBottom() + w->getContentMeasuredSize().height + gap;
}

cocos2d::Size ListViewWidget::computeSize(float maxWidth, float maxHeight)
{
    if (!inner) {
        return cocos2d::Size::ZERO;
    }
    cocos2d::Size size = inner->measure(maxWidth, maxHeight);
    // The largest offset is added to the inner size. When one of three rows of 40 with gap 10
    // goes, the inner height drops from 140 to 90, but the list offset starts at 50, so the list
    // still measures 140 and then shrinks as the offset runs out.
    float extra = listOffset;
    for (const Entry& entry : entries) {
        extra = std::max(extra, entry.offset);
    }
    const int orientation = inner->getOrientation();
    if (orientation == LinearLayoutWidget::Vertical) {
        size.height += extra;
    } else if (orientation == LinearLayoutWidget::Horizontal) {
        size.width += extra;
    }
    if (UiManager::getInstance()->hasFlag(UiManager::SnapFlag)) {
        size.width = std::ceil(size.width);
        size.height = std::ceil(size.height);
    }
    return size;
}

void ListViewWidget::onLayout(const cocos2d::Rect& rect)
{
    if (!inner) {
        return;
    }
    inner->layout(rect);
    const int orientation = inner->getOrientation();
    for (const Entry& entry : entries) {
        cocos2d::Node* node = entry.wrapper ? entry.wrapper->getInnerNode() : nullptr;
        if (!node) {
            continue;
        }
        // The y axis points up, so a positive offset moves a row down in a column, but to the
        // right in a row layout.
        if (orientation == LinearLayoutWidget::Vertical) {
            node->setPosition(0.0f, -entry.offset);
        } else if (orientation == LinearLayoutWidget::Horizontal) {
            node->setPosition(entry.offset, 0.0f);
        }
    }
}

Widget* ListViewWidget::findEntryFocus(int)
{
    return inner;
}

cocos2d::FiniteTimeAction* ListViewWidget::insertionAction()
{
    return cocos2d::FadeIn::create(FadeSeconds);
}

cocos2d::FiniteTimeAction* ListViewWidget::removalAction()
{
    return cocos2d::FadeOut::create(FadeSeconds);
}

// Starts a new slide from value to 0 with its full duration. Callers pass the current offset plus
// or minus an extent, so a slide interrupted halfway goes on from where the row is drawn instead
// of jumping.
void ListViewWidget::restart(Entry& entry, float value)
{
    entry.offset = value;
    entry.offsetStart = value;
    entry.offsetTarget = 0.0f;
    entry.offsetProgress = 0.0f;
}

void ListViewWidget::restartListOffset(float value)
{
    listOffset = value;
    listOffsetStart = value;
    listOffsetTarget = 0.0f;
    listOffsetProgress = 0.0f;
}

void ListViewWidget::onChildInserted(int index, Widget* item)
{
    if (!inner || !item) {
        return;
    }
    // Taking the item out of its old wrapper or parent may drop the last other reference to it.
    RefPtr<Widget> hold(item);
    // An item inserted again while its removal still plays leaves its old place at once: the old
    // wrapper would keep it, and the end of the removal would take the new entry away.
    for (const Entry& old : entries) {
        if (old.item == item) {
            RefPtr<AnimatedFrameWidget> oldWrapper(old.wrapper);
            oldWrapper->stopAnimation();
            removeEntryOf(item);
            oldWrapper->setContent(nullptr);
            // removeEntryOf has erased from entries, so the loop must not go on.
            break;
        }
    }
    if (item->getParentWidget() == this) {
        detachChild(item);
        // Without cleanup, the item's own actions and scheduled callbacks survive the move into
        // the wrapper.
        item->removeFromParentAndCleanup(false);
    }
    declarative::WidgetBuilder<AnimatedFrameWidget> builder(
        declarative::horizontalAlignment = item->getHorizontalAlignment(),
        declarative::verticalAlignment = item->getVerticalAlignment(), declarative::content = item);
    AnimatedFrameWidget* wrapper = builder.widgetPtr();
    if (!wrapper) {
        return;
    }
    Entry entry;
    entry.item = item;
    entry.wrapper = wrapper;

    cocos2d::FiniteTimeAction* reveal = nullptr;
    // A negative index or one past the end appends: nothing has to make room, so there is no slide
    // and no delay before the insertion action.
    if (index < 0 || size_t(index) >= entries.size()) {
        entries.push_back(entry);
        inner->addChild(wrapper);
    } else {
        inner->insertChild(index, wrapper);
        wrapper->setVisibility(Hidden);
        // The wrapper is owned by the inner layout, which outlives the action running on it.
        reveal = cocos2d::Sequence::create(cocos2d::DelayTime::create(RevealDelay),
                                           cocos2d::CallFunc::create([wrapper]() {
                                               if (wrapper->getVisibility() != Visible) {
                                                   wrapper->setVisibility(Visible);
                                               }
                                           }),
                                           nullptr);
        // The entry still at index is the one being pushed on, and its extent sets the distance.
        // With rows of 40 and gap 10, each entry from index on starts at -50, where it stood
        // before, and glides to 0.
        const float e = extentOf(entries[size_t(index)]);
        for (size_t i = size_t(index); i < entries.size(); ++i) {
            restart(entries[i], entries[i].offset - e);
        }
        restartListOffset(listOffset - e);
        if (e > 0.0f) {
            scheduleOffsets();
        }
        // Inserted after the loop above, so the new entry itself keeps offset 0.
        entries.insert(entries.begin() + index, entry);
    }
    cocos2d::FiniteTimeAction* action = insertionAction();
    if (action) {
        if (reveal) {
            wrapper->setAnimation(cocos2d::Sequence::create(reveal, action, nullptr));
        } else {
            wrapper->setAnimation(action);
        }
    }
    invalidateLayout();
}

void ListViewWidget::onChildRemoved(Widget* item)
{
    for (Entry& entry : entries) {
        if (entry.item != item) {
            continue;
        }
        cocos2d::FiniteTimeAction* action = removalAction();
        if (!action) {
            removeEntryOf(item);
            return;
        }
        // The list outlives its wrappers' actions: they stop when the wrapper leaves the inner layout.
        entry.wrapper->setAnimation(cocos2d::Sequence::create(
            action, cocos2d::CallFunc::create([this, item]() { removeEntryOf(item); }), nullptr));
        return;
    }
}

void ListViewWidget::removeEntryOf(Widget* item)
{
    float e = 0.0f;
    auto it = std::find_if(entries.begin(), entries.end(),
                           [item](const Entry& entry) { return entry.item == item; });
    if (it != entries.end()) {
        // Measured while the entry still has its wrapper. The followers then start this far from
        // their new places, which is where they were drawn until now.
        e = extentOf(*it);
        // This reference keeps the wrapper alive after the inner layout lets go of it; the call
        // may come from an action running on that very wrapper.
        RefPtr<AnimatedFrameWidget> wrapper(it->wrapper);
        const size_t index = size_t(it - entries.begin());
        entries.erase(it);
        if (inner) {
            inner->removeChild(wrapper.get());
        }
        // The item leaves its wrapper too, free to be inserted again (the notification area
        // reuses its rows).
        wrapper->setContent(nullptr);
        for (size_t i = index; i < entries.size(); ++i) {
            restart(entries[i], entries[i].offset + e);
        }
    }
    restartListOffset(listOffset + e);
    if (e > 0.0f) {
        scheduleOffsets();
    }
    invalidateLayout();
}

void ListViewWidget::scheduleOffsets()
{
    cocos2d::Scheduler* scheduler = getScheduler();
    // One callback serves every offset, so a second change during a slide joins the running one.
    // It starts paused while the list is not running.
    if (scheduler && !scheduler->isScheduled(OffsetKey, this)) {
        scheduler->schedule([this](float dt) { stepOffsets(dt); }, this, 0.0f, !isRunning(), OffsetKey);
    }
}

void ListViewWidget::stepOffsets(float dt)
{
    bool moved = false;
    for (Entry& entry : entries) {
        if (entry.offset != entry.offsetTarget) {
            // The sine makes the slide start fast and end softly. From -50, after 0.1 s progress
            // is 0.25, the sine about 0.38 and the offset about -31. At progress 1 the offset
            // equals the target exactly, which the comparison above relies on to stop.
            entry.offsetProgress = std::min(entry.offsetProgress + dt / SlideSeconds, 1.0f);
            entry.offset = entry.offsetStart +
                           std::sin(entry.offsetProgress * HalfPi) * (entry.offsetTarget - entry.offsetStart);
            moved = true;
        }
    }
    if (listOffset != listOffsetTarget) {
        listOffsetProgress = std::min(listOffsetProgress + dt / SlideSeconds, 1.0f);
        listOffset =
            listOffsetStart + std::sin(listOffsetProgress * HalfPi) * (listOffsetTarget - listOffsetStart);
    } else if (!moved) {
        // The frame that lands the last offset still counts as moved, so the callback goes one
        // frame later, once everything rests.
        unschedule(OffsetKey);
    }
    invalidateLayout();
}

} // namespace glimmerix::ui
