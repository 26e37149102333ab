// The popup in which the player picks the resource of an empty automatic-trade slot: every
// resource the town keeps a stock of (not coins or prestige) with its unreserved amount, in
// sort-key order; those the caller refuses are greyed and cannot be chosen. A choice calls
// onSelect, then leaves the stack; onClosed runs once the popup has finished hiding, whether it
// was chosen from or cancelled.
#pragma once

#include "ui/framework/RefPtr.h"
#include "ui/framework/TableLayoutWidget.h"
#include "ui/toolkit/dialogs/MessageBoxWidget.h"

#include <functional>
#include <vector>

namespace cocos2d {
class GLProgramState;
}

namespace game::eco {
class GlobalStock;
class Resource;
} // namespace game::eco

namespace vhui {

class AutoTradeResourcePopupWidget : public MessageBoxBaseWidget {
public:
    using CanSelect = std::function<bool(const game::eco::Resource*)>;
    using OnSelect = std::function<void(const game::eco::Resource*)>;
    using OnClosed = std::function<void()>;

    class ResourceRowEntry : public glimmerix::ui::Widget {
    public:
        ResourceRowEntry(AutoTradeResourcePopupWidget* popup, const game::eco::Resource* resource,
                         bool selectable);
        void build() override;
        void select();
        const game::eco::Resource* getResource() const { return resource; }
        bool isSelectable() const { return selectable; }
        const glimmerix::ui::Action& getSelectAction() const { return selectAction; }

    protected:
        ~ResourceRowEntry() override = default;

    private:
        AutoTradeResourcePopupWidget* popup = nullptr;
        const game::eco::Resource* resource = nullptr;
        bool selectable = true;
        glimmerix::ui::Action selectAction;
    };

    // The program state that greys a refused resource's icon: the "grayscale" shader with define
    // bit 0; tests without a GL context put a stand-in here.
    using ShaderSource = std::function<cocos2d::GLProgramState*()>;
    static void setGrayscaleSource(ShaderSource source);

    static AutoTradeResourcePopupWidget* create(game::eco::GlobalStock* globalStock, CanSelect canSelect,
                                                OnSelect onSelect, OnClosed onClosed);

    void setup(game::eco::GlobalStock* globalStock, CanSelect canSelect, OnSelect onSelect,
               OnClosed onClosed);
    void build() override;
    void onHidden() override;

    const std::vector<glimmerix::ui::RefPtr<ResourceRowEntry>>& getRows() const { return rows; }
    glimmerix::ui::TableLayoutWidget* getTable() const { return table.get(); }

protected:
    friend class glimmerix::ui::Widget;
    AutoTradeResourcePopupWidget() = default;
    ~AutoTradeResourcePopupWidget() override = default;

private:
    void addResourceRow(const game::eco::Resource* resource);
    void choose(const game::eco::Resource* resource);

    game::eco::GlobalStock* globalStock = nullptr;
    CanSelect canSelect;
    OnSelect onSelect;
    OnClosed onClosed;
    glimmerix::ui::RefPtr<glimmerix::ui::TableLayoutWidget> table;
    std::vector<glimmerix::ui::RefPtr<ResourceRowEntry>> rows;
    glimmerix::ui::RefPtr<glimmerix::ui::FrameWidget> contentFrame;
};

} // namespace vhui
