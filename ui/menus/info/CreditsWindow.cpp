/*
 * Scrolls the credits up the screen as one column and, after a delay, fades in a closing panel.
 * build() puts both into one stack and adds three black layers, with the panel and the layers
 * invisible at first. onLayout() fits the layers to the screen and starts the animations, with
 * times taken from the number of entries. Measuring and layout do nothing until build() has made
 * the stack. A click closes the window.
 */
#include "ui/menus/info/CreditsWindow.h"

#include "engine/actions/ActionInterval.h"
#include "engine/core/Director.h"
#include "ui/framework/FrameWidget.h"
#include "ui/framework/ImageWidget.h"
#include "ui/framework/LinearLayoutWidget.h"
#include "ui/framework/TextWidget.h"
#include "ui/framework/UiStack.h"
#include "ui/toolkit/DividerWidgets.h"
#include "ui/toolkit/MakeWidget.h"
#include "ui/toolkit/TextStyles.h"

namespace vhui {

using namespace glimmerix::ui;

namespace {

constexpr const char* CreditsOrnament = "popup_ornament_03.png";
// addCategory() fills its row by these two keys, so they must be the ones createTable() gives the
// columns.
constexpr const char* CategoryColumn = "category";
constexpr const char* NamesColumn = "names";
constexpr float HeaderWidth = 600.0f;
constexpr float FinalPanelWidth = 800.0f;

const cocos2d::FontStyle& creditsStyle(int index)
{
    return TextStyles::getInstance()->getStyle(index);
}

TextWidget* creditsText(const std::string& text, int style)
{
    auto* widget = makeWidget<TextWidget>();
    widget->setFontStyle(creditsStyle(style));
    widget->setText(text);
    return widget;
}

TextAreaWidget* creditsArea(const std::string& text, int style)
{
    auto* widget = makeWidget<TextAreaWidget>();
    widget->setFontStyle(creditsStyle(style));
    widget->setText(text);
    return widget;
}

LinearLayoutWidget* creditsColumn(int childAlignment)
{
    auto* column = makeWidget<LinearLayoutWidget>();
    column->setOrientation(LinearLayoutWidget::Vertical);
    if (childAlignment != AlignDefault) {
        column->setChildHorizontalAlignment(childAlignment);
    }
    return column;
}

ImageWidget* ornament(int transform)
{
    auto* image = makeWidget<ImageWidget>();
    image->setImage(CreditsOrnament);
    image->setHorizontalAlignment(AlignCentre);
    if (transform != ImageWidget::TransformNone) {
        image->setImageTransform(transform);
    }
    return image;
}

DividerHorizontalLargeWidget* largeDivider(float top, float bottom)
{
    auto* divider = makeWidget<DividerHorizontalLargeWidget>();
    divider->setHorizontalAlignment(AlignFill);
    divider->setMargins(0.0f, 0.0f, top, bottom);
    return divider;
}

FrameWidget* sizedFrame(Widget* content, float width)
{
    auto* frame = makeWidget<FrameWidget>();
    frame->setSize(width, 0.0f);
    frame->setContent(content);
    return frame;
}

} // namespace

CreditsWindow::CreditsWindow()
{
    setId(Id);
}

CreditsWindow::~CreditsWindow() = default;

int CreditsWindow::countNames(const std::vector<CreditsCategory>& categories)
{
    int count = 0;
    for (const CreditsCategory& category : categories) {
        count += int(category.entries.size());
    }
    return count;
}

void CreditsWindow::createTable()
{
    table = makeWidget<TableLayoutWidget>();
    table->setHorizontalAlignment(AlignCentre);
    table->setVGap(20.0f);
    table->setHGap(10.0f);
    table->addColumn(TableLayoutWidget::Column(CategoryColumn, 1, AlignLeft, AlignCentre));
    table->addColumn(TableLayoutWidget::Column(NamesColumn, 1, AlignLeft, AlignCentre));
}

void CreditsWindow::addCategory(const CreditsCategory& category)
{
    TextWidget* title = creditsText(category.title, 2);
    // Keeps the title level with the first name when the names run over several lines.
    title->setVerticalAlignment(AlignTop);
    LinearLayoutWidget* names = creditsColumn(AlignDefault);
    names->setHorizontalAlignment(AlignLeft);
    for (const std::string& entry : category.entries) {
        names->addChild(creditsText(entry, 1));
    }
    TableLayoutWidget::Row row;
    row.cells[CategoryColumn] = title;
    row.cells[NamesColumn] = names;
    table->addRow(row);
}

void CreditsWindow::build()
{
    WindowUiState::build();
    createTable();
    for (const CreditsCategory& category : creditsCategories) {
        addCategory(category);
    }
    auto* spacer = makeWidget<FrameWidget>();
    spacer->setMinSize(0.0f, 40.0f);

    LinearLayoutWidget* header = creditsColumn(AlignCentre);
    header->addChild(creditsArea("T_MENU_CREDITS", 25));
    header->addChild(largeDivider(0.0f, 0.0f));
    header->addChild(ornament(ImageWidget::TransformNone));
    TextAreaWidget* thanks = creditsArea("T_CREDITS_THANKS_02", 0);
    thanks->setMargins(0.0f, 0.0f, 20.0f, 0.0f);
    header->addChild(thanks);

    LinearLayoutWidget* scrolling = creditsColumn(AlignCentre);
    scrolling->addChild(sizedFrame(header, HeaderWidth));
    scrolling->addChild(spacer);
    scrolling->addChild(table.get());
    scrollFrame = makeWidget<AnimatedFrameWidget>();
    scrollFrame->setContent(scrolling);
    scrollFrame->getInnerNode()->setAnchorPoint(cocos2d::Vec2(0.5f, 1.0f));

    LinearLayoutWidget* panel = creditsColumn(AlignDefault);
    panel->addChild(ornament(ImageWidget::MirroredVertically));
    panel->addChild(largeDivider(0.0f, 30.0f));
    TextAreaWidget* acknowledgments = creditsArea("T_CREDITS_ACKNOWLEDGMENTS", 2);
    acknowledgments->setTextAlignment(3);
    panel->addChild(acknowledgments);
    panel->addChild(largeDivider(30.0f, 0.0f));
    panel->addChild(ornament(ImageWidget::TransformNone));
    finalFrame = makeWidget<AnimatedFrameWidget>();
    finalFrame->setHorizontalAlignment(AlignCentre);
    finalFrame->setVerticalAlignment(AlignCentre);
    finalFrame->setContent(sizedFrame(panel, FinalPanelWidth));
    finalFrame->getInnerNode()->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
    // Hidden until the delayed fade in onLayout() brings the panel up; otherwise it would show
    // together with the scrolling text from the start.
    finalFrame->getInnerNode()->setOpacity(0);

    rootStack = makeWidget<StackLayoutWidget>();
    rootStack->setHorizontalAlignment(AlignFill);
    rootStack->setVerticalAlignment(AlignFill);
    rootStack->addChild(scrollFrame.get());
    rootStack->addChild(finalFrame.get());
    attachChild(rootStack.get(), this);

    const cocos2d::Color4B black(0, 0, 0, 255);
    band = cocos2d::LayerColor::create(black);
    // Opaque black at the bottom thinning to nothing at the top, so the band has no hard upper
    // edge.
    bandGradient =
        cocos2d::LayerGradient::create(black, cocos2d::Color4B(0, 0, 0, 0), cocos2d::Vec2(0.0f, 1.0f));
    // Runs from opaque at the bottom to alpha 64 at the top, about a quarter, so the background
    // stays slightly darkened there.
    backgroundGradient =
        cocos2d::LayerGradient::create(black, cocos2d::Color4B(0, 0, 0, 64), cocos2d::Vec2(0.0f, 1.0f));
    // LayerGradient derives from LayerColor, so one loop serves both. They start at opacity 0 for
    // the fade in onLayout(), and z-order 1 draws them in front of siblings at 0; the background
    // gradient gets -1 to stay behind.
    for (cocos2d::LayerColor* layer : {static_cast<cocos2d::LayerColor*>(band.get()),
                                       static_cast<cocos2d::LayerColor*>(bandGradient.get())}) {
        if (layer) {
            layer->setOpacity(0);
            addChild(layer, 1);
        }
    }
    if (backgroundGradient) {
        backgroundGradient->setOpacity(0);
        addChild(backgroundGradient.get(), -1);
    }
}

cocos2d::Size CreditsWindow::computeSize(float maxWidth, float maxHeight)
{
    return rootStack ? rootStack->measure(maxWidth, maxHeight) : cocos2d::Size::ZERO;
}

void CreditsWindow::onLayout(const cocos2d::Rect& rect)
{
    if (!rootStack) {
        return;
    }
    rootStack->layout(rect);
    // m[0] is the horizontal scale from world to window units, which turns screen lengths into
    // local ones: in a window drawn at twice its size it is 0.5, and a screen 1920 wide measures
    // 960 here. It is used for heights as well, so the scaling must be uniform and without
    // rotation.
    const float scale = getWorldToNodeTransform().m[0];
    const cocos2d::Size& win = cocos2d::Director::getInstance()->getWinSize();
    const float screenWidth = win.width * scale;
    const float screenHeight = win.height * scale;
    const float w = rect.size.width;
    const float h = rect.size.height;
    // The screen's lower edge in window coordinates, given that the window sits centred on the
    // screen. With h 600 and a local screen height of 1000, bottom is -200, which lies below the
    // window.
    const float bottom = h / 2.0f - screenHeight / 2.0f;
    const float left = w / 2.0f - screenWidth / 2.0f;
    if (band) {
        band->setContentSize(cocos2d::Size(screenWidth, BandHeight * scale));
        band->setPosition(left, bottom);
    }
    if (bandGradient) {
        bandGradient->setContentSize(cocos2d::Size(screenWidth, BandGradientHeight * scale));
        // Sits directly on the band, whose height was set just above; without a band it starts at
        // the screen's bottom edge.
        bandGradient->setPosition(w / 2.0f - screenWidth / 2.0f,
                                  bottom + (band ? band->getContentSize().height : 0.0f));
    }
    if (backgroundGradient) {
        backgroundGradient->setContentSize(cocos2d::Size(screenWidth, screenHeight));
        backgroundGradient->setPosition(left, bottom);
    }

    cocos2d::Node* inner = scrollFrame ? scrollFrame->getInnerNode() : nullptr;
    // A layout while the scroll is running stops here, after refitting the layers; going on would
    // throw the column back to its start.
    if (!inner || inner->getNumberOfRunningActions() > 0) {
        return;
    }
    for (cocos2d::Node* layer :
         {static_cast<cocos2d::Node*>(band.get()), static_cast<cocos2d::Node*>(bandGradient.get()),
          static_cast<cocos2d::Node*>(backgroundGradient.get())}) {
        if (layer) {
            layer->runAction(cocos2d::FadeIn::create(LayerFade));
        }
    }
    const int names = countNames(creditsCategories);
    const float column = rootStack->getMeasuredSize().height;
    // Start and travel are symmetrical about 0: with a column of 2000 and a screen of 1000 the
    // column goes from -1500 to 1500. That distance, column plus screen height, is what the whole
    // column needs to cross the screen.
    inner->setPosition(0.0f, -(column + screenHeight) / 2.0f);
    // The two run side by side, so the fade takes place during the movement and the action lasts
    // as long as the longer one.
    cocos2d::Action* scroll = cocos2d::Spawn::createWithTwoActions(
        cocos2d::FadeIn::create(1.0f),
        cocos2d::MoveBy::create(scrollDuration(names), cocos2d::Vec2(0.0f, column + screenHeight)));
    if (scroll) {
        scroll->setTag(ScrollTag);
        scrollFrame->setAnimation(scroll);
    }
    if (finalFrame) {
        // The wait is worked out from the same count as the scroll, so a changed credits list
        // reaches both timings.
        finalFrame->setAnimation(cocos2d::Sequence::createWithTwoActions(
            cocos2d::DelayTime::create(panelDelay(names)), cocos2d::FadeIn::create(1.0f)));
    }
}

PointerEventHandler::Result CreditsWindow::onClick(PointerEvent&)
{
    // The window is not used after this call, so the handler does not depend on it outliving
    // close().
    close();
    return Taken;
}

} // namespace vhui
