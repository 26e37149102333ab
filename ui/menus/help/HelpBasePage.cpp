/*
 * Builds a scrolling column of framed blocks and brings a requested section into view. build()
 * must run first, because appendBlock() drops whatever arrives before the column exists.
 * openPath() searches the blocks already added, so the content has to be in place by then, and it
 * only stores the widget found. onLayout() does the scrolling, since block positions are known
 * only after the layout.
 */
#include "ui/menus/help/HelpBasePage.h"

#include "platform/files/FilePath.h"
#include "ui/framework/FrameWidget.h"
#include "ui/framework/ImageWidget.h"
#include "ui/framework/TextWidget.h"
#include "ui/toolkit/DividerWidgets.h"
#include "ui/toolkit/MakeWidget.h"
#include "ui/toolkit/TextStyles.h"

namespace vhui {

using namespace glimmerix::ui;

namespace {

FrameWidget* makeBlockFrame(Widget* content, float left, float top, float bottom)
{
    auto* frame = makeWidget<FrameWidget>();
    frame->setHorizontalAlignment(AlignFill);
    frame->setMargins(left, 0.0f, top, bottom);
    frame->setContent(content);
    return frame;
}

LinearLayoutWidget* makeFilledColumn()
{
    auto* column = makeWidget<LinearLayoutWidget>();
    column->setOrientation(LinearLayoutWidget::Vertical);
    column->setHorizontalAlignment(AlignFill);
    column->setGap(0.0f);
    return column;
}

} // namespace

HelpBasePage::~HelpBasePage() = default;

void HelpBasePage::build()
{
    PageContentWidget::build();
    rootLayout = makeWidget<LinearLayoutWidget>();
    rootLayout->setId(RootId);
    rootLayout->setGap(ColumnGap);
    scrollLayer = makeWidget<UiScrollLayerWidget>();
    scrollLayer->setId(ScrollLayerId);
    scrollLayer->setContent(rootLayout.get());
    getContentBody()->setContent(scrollLayer.get());
    scrollLayer->setFocusable(true);
    scrollLayer->setFocusContainer(true);
    setFocusable(true);
}

// A null block, or one added before build() has made the column, is ignored without a message.
void HelpBasePage::appendBlock(Widget* block)
{
    if (rootLayout && block) {
        rootLayout->addChild(block);
    }
}

void HelpBasePage::addTitle(std::string text)
{
    auto* label = makeWidget<TextWidget>();
    label->setFontStyle(TextStyles::getInstance()->getStyle(TitleStyle));
    label->setText(text);
    label->setHorizontalAlignment(AlignCentre);
    auto* divider = makeWidget<DividerHorizontalLargeWidget>();
    divider->setHorizontalAlignment(AlignFill);
    LinearLayoutWidget* column = makeFilledColumn();
    column->addChild(label);
    column->addChild(divider);
    appendBlock(makeBlockFrame(column, 0.0f, 0.0f, 5.0f));
}

void HelpBasePage::addSection(std::string anchor, std::string title)
{
    auto* label = makeWidget<TextWidget>();
    label->setFontStyle(TextStyles::getInstance()->getStyle(SectionStyle));
    label->setText(title);
    FrameWidget* frame = makeBlockFrame(label, 5.0f, 10.0f, 0.0f);
    // The id goes on the frame, not the label: the frame is the column's direct child, and
    // onLayout() takes the parent of the widget found to be the column.
    frame->setId(anchor);
    appendBlock(frame);
}

void HelpBasePage::addText(std::string text)
{
    auto* area = makeWidget<TextAreaWidget>();
    area->setFontStyle(TextStyles::getInstance()->getStyle(TextStyle));
    area->setText(text);
    appendBlock(makeBlockFrame(area, 5.0f, 0.0f, 0.0f));
}

void HelpBasePage::addImage(std::string image)
{
    auto* picture = makeWidget<ImageWidget>();
    picture->setHorizontalAlignment(AlignCentre);
    // rfind from position 0 can match only at the very start: images/a.png is loaded as a file,
    // prefix included, while a/images/b.png counts as a frame name.
    if (image.rfind(ImagePrefix, 0) == 0) {
        picture->setFile(qvutil::FilePath(image, qvutil::Resources));
    } else {
        picture->setImage(image);
    }
    auto* above = makeWidget<DividerHorizontalSoftWidget>();
    above->setHorizontalAlignment(AlignFill);
    auto* below = makeWidget<DividerHorizontalSoftWidget>();
    below->setHorizontalAlignment(AlignFill);
    LinearLayoutWidget* column = makeFilledColumn();
    column->addChild(above);
    column->addChild(picture);
    column->addChild(below);
    appendBlock(makeBlockFrame(column, 0.0f, 0.0f, 0.0f));
}

void HelpBasePage::openPath(window::PageReference path)
{
    // An empty path leaves an earlier request standing; a path with an unknown or empty id clears
    // it.
    if (path.empty()) {
        return;
    }
    // Only a section carries an id; an empty id would match any block.
    Widget* found = (rootLayout && !path.front().empty()) ? rootLayout->findById(path.front()) : nullptr;
    // The column's own id would find the column itself, which is no section, so that counts as not
    // found.
    pendingAnchor = found != rootLayout.get() ? found : nullptr;
}

void HelpBasePage::onLayout(const cocos2d::Rect& rect)
{
    PageContentWidget::onLayout(rect);
    if (!pendingAnchor) {
        return;
    }
    Widget* column = pendingAnchor->getParentWidget();
    if (column && scrollLayer) {
        const cocos2d::Rect& block = pendingAnchor->getLayoutRect();
        const float height = column->getLayoutRect().size.height;
        // y grows upwards, so the block's top edge is origin.y plus its height. In a column 1000
        // high, a block at y 600 and 40 high has its top 360 below the column's top; with the
        // target at 0, 360 is the offset asked for.
        scrollLayer->scrollTo(height - (block.origin.y + block.size.height) + scrollLayer->getTarget());
        scrollLayer->snapToTarget();
    }
    pendingAnchor = nullptr;
}

} // namespace vhui
