/*
 * Builds the picture buttons of a tabbed page and picks the entry that a quest marks.
 * addEntryTab() creates a button, gives it its tab and only then has it filled, because the
 * content is read from that tab. Afterwards the base button's callbacks drive it: a state change
 * sets the preview's opacity, a modifier change goes to the quest marker, and a layout places that
 * marker. The page looks for the same quest modifier on its entries, both for its opening index
 * and when it is asked to return to the marked one.
 */
#include "ui/buildmenu/BuildmenuTabbedWidget.h"

#include "ui/framework/AnimatedFrameWidget.h"
#include "ui/framework/FrameWidget.h"
#include "ui/framework/ImageWidget.h"
#include "ui/framework/LinearLayoutWidget.h"
#include "ui/framework/StackLayoutWidget.h"
#include "ui/framework/TextWidget.h"
#include "ui/toolkit/MakeWidget.h"
#include "ui/toolkit/TextStyles.h"
#include "ui/toolkit/ToolkitImages.h"

namespace vhui::window {

using namespace glimmerix::ui;

void BuildmenuTabbedWidget::addEntryTab(const Tab& tab)
{
    auto* button = vhui::makeWidget<BuildmenuTab>();
    if (!button) {
        return;
    }
    // setTab() has to come before buildContent(), which takes the title, icon and background from
    // getTab().
    button->setTab(this, tab);
    button->buildContent();
    button->setId(tab.getId() + "_tab");
    addTabButton(button, tab);
}

// The result is an index into getEntries(), and the first match wins: with marks on entries 2 and
// 4 it is 2. Without a mark the base class decides.
int BuildmenuTabbedWidget::firstShownIndex() const
{
    const auto& shown = getEntries();
    for (std::size_t i = 0; i < shown.size(); ++i) {
        if (shown[i].first.hasModifier(Tab::QuestModifier)) {
            return int(i);
        }
    }
    return PageContentTabbedWidget::firstShownIndex();
}

void BuildmenuTabbedWidget::showMarkedEntry()
{
    const auto& shown = getEntries();
    for (std::size_t i = 0; i < shown.size(); ++i) {
        if (shown[i].first.hasModifier(Tab::QuestModifier)) {
            // Selects by id rather than by index, and stops at the first marked entry so that
            // later marks cannot override it.
            selectTabById(shown[i].first.getId());
            return;
        }
    }
}

BuildmenuTab::~BuildmenuTab() = default;

void BuildmenuTab::build()
{
    PageTabMenuButtonWidget::build();
    setFocusable(true);
    setHorizontalAlignment(AlignFill);
}

void BuildmenuTab::buildContent()
{
    const Tab& tab = getTab();
    // A name too long for the button (French, Spanish) wraps onto a second line, its lines at the
    // right, rather than end in an ellipsis.
    title = vhui::makeWidget<TextAreaWidget>();
    title->setFontStyle(vhui::TextStyles::getInstance()->getStyle(TitleTextStyle));
    title->setTextOverflow(0);
    title->setHorizontalAlignment(AlignRight);
    title->setText(tab.getTitle());

    auto* column = vhui::makeWidget<LinearLayoutWidget>();
    column->setOrientation(0);
    column->setChildHorizontalAlignment(AlignRight);
    column->setHorizontalAlignment(AlignFill);
    auto* icon = vhui::makeWidget<ImageWidget>();
    icon->setImage(tab.getIcon());
    column->addChild(icon);
    column->addChild(title.get());
    auto* columnFrame = vhui::makeWidget<FrameWidget>();
    columnFrame->setHorizontalAlignment(AlignFill);
    columnFrame->setContent(column);

    preview = vhui::makeWidget<AnimatedFrameWidget>();
    auto* previewImage = vhui::makeWidget<ImageWidget>();
    previewImage->setImage(tab.getBackground());
    preview->setContent(previewImage);
    // A cocos2d node does not pass its opacity to its children by default. Both the frame and its
    // inner node must cascade, or setOpacity() on the preview would not reach the picture.
    preview->setCascadeOpacityEnabled(true);
    if (preview->getInnerNode()) {
        preview->getInnerNode()->setCascadeOpacityEnabled(true);
    }
    preview->setOpacity(PreviewRestingOpacity);

    auto* fade = vhui::makeWidget<ImageNinePatchWidget>();
    fade->setImage(FadeImage);
    fade->setHorizontalAlignment(AlignFill);
    fade->setVerticalAlignment(AlignFill);

    // The order of the children matters: the picture comes first, the fade over it, and the icon
    // and title last so that neither covers them.
    auto* stack = vhui::makeWidget<StackLayoutWidget>();
    stack->setHorizontalAlignment(AlignFill);
    stack->addChild(preview.get());
    stack->addChild(fade);
    stack->addChild(columnFrame);
    auto* inner = vhui::makeWidget<FrameWidget>();
    inner->setHorizontalAlignment(AlignFill);
    inner->setContent(stack);
    auto* outer = vhui::makeWidget<FrameWidget>();
    outer->setHorizontalAlignment(AlignFill);
    outer->setContent(inner);
    setLabel(outer);
}

void BuildmenuTab::onLayout(const cocos2d::Rect& rect)
{
    PageTabMenuButtonWidget::onLayout(rect);
    // Measured from the bottom left corner, so the marker stays 12 below the top edge: a height of
    // 100 gives y = 88. It depends on the height and is therefore set again at each layout.
    questMarker.setPosition(cocos2d::Vec2(20.0f, rect.size.height - 12.0f));
}

void BuildmenuTab::onStateChanged(int state)
{
    PageTabMenuButtonWidget::onStateChanged(state);
    // The preview is null until buildContent() has run; a state change before that is handled by
    // the base class alone.
    if (preview) {
        preview->setOpacity(state == StateNormal ? PreviewRestingOpacity : 255);
    }
}

void BuildmenuTab::onModifierAdded(const std::string& key)
{
    PageTabMenuButtonWidget::onModifierAdded(key);
    // When the marker reports true, a new layout is requested, since onLayout() is where it gets
    // its position.
    if (questMarker.modifierAdded(this, key)) {
        invalidateLayout();
    }
}

void BuildmenuTab::onModifierRemoved(const std::string& key)
{
    PageTabMenuButtonWidget::onModifierRemoved(key);
    questMarker.modifierRemoved(key);
}

} // namespace vhui::window
