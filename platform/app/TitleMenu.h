// The title screen's menu pieces: a column of framed buttons inside a selector that draws its
// frame around the focused button, and the covering list of languages the language button opens:
// a list view whose entries fade in, in a scroll layer of fixed height with a scroll bar that shows
// while there is something to scroll. Both are made through the declarative builder.
#pragma once

#include "framework/l10n/Locale.h"
#include "ui/framework/ButtonWidget.h"
#include "ui/framework/LinearLayoutWidget.h"
#include "ui/framework/ListViewWidget.h"
#include "ui/framework/ScrollLayerWidget.h"
#include "ui/framework/SelectorBaseWidget.h"
#include "ui/framework/UiState.h"
#include "ui/framework/WidgetBuilder.h"
#include "ui/toolkit/UiStates.h"

#include <functional>
#include <string>

namespace cocos2d {
class Scale9Sprite;
}

namespace varnholt {

// Nine-slice images of the menu, registered as sprite frames by loadTitleMenuImages.
constexpr const char* TitleButtonImage = "title_button.png";
constexpr const char* TitlePanelImage = "title_panel.png";
constexpr const char* TitleSelectorImage = "title_selector.png";

// The UI sheet of the scroll bar's track, knob and arrow.
constexpr const char* ScrollBarSheet = "images/ui/scroll_bar";

// Makes the menu's images and the scroll bar's sheet available as sprite frames under their file
// names; false when one is missing (the menu then draws without it).
bool loadTitleMenuImages();

// Keeps a frame around the focused button of its content.
class TitleMenuSelector : public glimmerix::ui::SelectorBaseWidget {
public:
    // How far the frame reaches beyond the button on each side.
    static constexpr float FrameOutset = 8.0f;

    void build() override;
    void onSelectorStateChanged(int state) override;
    void onSelectorRectChanged(const cocos2d::Rect& rect) override;

    cocos2d::Scale9Sprite* getFrame() const { return frame; }

protected:
    ~TitleMenuSelector() override;

private:
    cocos2d::Scale9Sprite* frame = nullptr;
};

// A menu button: a fixed-size nine-slice frame with a centred text. `textKey` is the button's id
// and, in braces, its text.
glimmerix::ui::declarative::WidgetBuilder<glimmerix::ui::ButtonWidget>
titleButton(const std::string& textKey, std::function<void()> onAction);
// The same with the text in a given style.
glimmerix::ui::declarative::WidgetBuilder<glimmerix::ui::ButtonWidget>
titleButton(const std::string& textKey, std::function<void()> onAction, const cocos2d::FontStyle& style);

// The list of the selectable languages, a popup in the game's popup frame over the title (which
// stays visible): a scroll layer of the game's with its scroll bar, entries in the UI's title
// style. Choosing one hands its locale to the handler; "command.back", or a click beside the
// popup, closes it.
class LanguageListState : public vhui::UiStates::PopupDialogUiState {
public:
    // The height of the list's view: three entries and a part of the fourth.
    static constexpr float ViewHeight = 250.0f;
    // Room around the entries for the selector's frame.
    static constexpr float EntryMargin = TitleMenuSelector::FrameOutset;
    // The popup frame's inner border on each side.
    static constexpr float FramePadding = 2.0f;
    // The text style of the entries in the UI's table.
    static constexpr int EntryTextStyle = 0;

    static LanguageListState* create(std::function<void(const qvutil::Locale&)> onChosen);

    cocos2d::Size computeSize(float maxWidth, float maxHeight) override;
    void onLayout(const cocos2d::Rect& rect) override;
    glimmerix::ui::Widget* findEntryFocus(int direction) override;

    glimmerix::ui::ListViewWidget* getList() const { return list; }
    glimmerix::ui::ScrollLayerWidget* getScrollLayer() const { return scrollLayer; }

protected:
    friend class glimmerix::ui::Widget;
    LanguageListState() = default;

private:
    glimmerix::ui::RefPtr<glimmerix::ui::Widget> root;
    glimmerix::ui::ListViewWidget* list = nullptr;
    glimmerix::ui::ScrollLayerWidget* scrollLayer = nullptr;
};

} // namespace varnholt
