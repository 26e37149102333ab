/*
 * Loads the title menu's images and builds its selector, its buttons and the popup list of
 * languages. loadTitleMenuImages() comes first, since it registers the frames under the names the
 * widgets ask for. titleButton() makes the title's own buttons and the list's entries alike.
 * LanguageListState nests the entries in a selector, a scroll layer and a popup frame, then passes
 * size, layout and focus questions on to that tree.
 */
#include "platform/app/TitleMenu.h"

#include "engine-ext/sprites/Scale9Sprite.h"
#include "engine/2d/SpriteFrame.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/core/Director.h"
#include "engine/textures/TextureCache.h"
#include "framework/core/StringUtils.h"
#include "framework/l10n/choice/LanguageList.h"
#include "framework/sprites/SpriteSheet.h"
#include "platform/app/TitleState.h"
#include "platform/files/FilePath.h"
#include "ui/framework/FrameWidget.h"
#include "ui/framework/ImageWidget.h"
#include "ui/framework/PropertyKeys.h"
#include "ui/framework/StackLayoutWidget.h"
#include "ui/framework/TextWidget.h"
#include "ui/toolkit/BorderFrames.h"
#include "ui/toolkit/TextStyles.h"
#include "ui/toolkit/ToolkitImages.h"
#include "ui/toolkit/UiScrollLayerWidget.h"

namespace varnholt {

namespace dk = glimmerix::ui::declarative;
using glimmerix::ui::AlignCentre;

namespace {

constexpr float ButtonWidth = 320.0f;
constexpr float ButtonHeight = 56.0f;
constexpr float ButtonGap = 16.0f;
constexpr float ButtonTextSize = 28.0f;
constexpr float PanelPadding = 28.0f;

// Uses the same text and outline colours as titleFontStyle() in the title state, so change both
// together.
cocos2d::FontStyle buttonFontStyle()
{
    cocos2d::FontStyle style(qvutil::FilePath(TitleState::FontFile, qvutil::Resources), int(ButtonTextSize),
                             true);
    style.color = cocos2d::Color3B(255, 246, 222);
    style.outlineColor = cocos2d::Color3B(34, 40, 66);
    return style;
}

// Registers one image file as a frame that covers its whole texture. The file lies under
// images/ui/, but the frame has the bare name: images/ui/title_button.png becomes
// "title_button.png". A frame already in the cache under that name is kept, so repeated calls are
// cheap.
bool loadFrame(const std::string& name)
{
    cocos2d::SpriteFrameCache* frames = cocos2d::SpriteFrameCache::getInstance();
    if (frames->hasSpriteFrame(name)) {
        return true;
    }
    const qvutil::FilePath file("images/ui/" + name, qvutil::Resources);
    cocos2d::Texture2D* texture =
        cocos2d::Director::getInstance()->getTextureCache()->addImage(qvutil::engineFileName(file));
    if (!texture) {
        return false;
    }
    const cocos2d::Size size = texture->getContentSize();
    cocos2d::SpriteFrame* frame =
        cocos2d::SpriteFrame::createWithTexture(texture, cocos2d::Rect(0, 0, size.width, size.height));
    if (!frame) {
        return false;
    }
    frames->addSpriteFrame(frame, name);
    return true;
}

} // namespace

bool loadTitleMenuImages()
{
    bool ok = true;
    for (const char* name : {TitleButtonImage, TitlePanelImage, TitleSelectorImage}) {
        // The load stands before "&& ok" so that it runs even after an earlier failure; the other
        // way round, one missing image would keep the rest from loading.
        ok = loadFrame(name) && ok;
    }
    ok = vhui::loadToolkitImages() && ok;
    qvutil::SpriteSheetRequest sheet(qvutil::FilePath(ScrollBarSheet, qvutil::Resources), nullptr);
    sheet.keepPngExtension = 1;
    return qvutil::loadSpriteSheet(sheet) && ok;
}

// --- Selector ---

TitleMenuSelector::~TitleMenuSelector()
{
    // Gives back the reference taken in build(); there is none when the sprite could not be made.
    if (frame) {
        frame->release();
    }
}

void TitleMenuSelector::build()
{
    SelectorBaseWidget::build();
    frame = cocos2d::Scale9Sprite::create(TitleSelectorImage);
    if (!frame) {
        return;
    }
    // The selector holds its own reference, so the pointer stays valid until the destructor,
    // whatever happens to the child list.
    frame->retain();
    // With the anchor at the lower left corner, the position set in onSelectorRectChanged() is
    // that corner and not the centre.
    frame->setAnchorPoint(cocos2d::Vec2(0.0f, 0.0f));
    frame->setVisible(false);
    addChild(frame, 10);
}

void TitleMenuSelector::onSelectorStateChanged(int state)
{
    if (frame) {
        // Every state other than Shown hides the frame.
        frame->setVisible(state == Shown);
    }
}

void TitleMenuSelector::onSelectorRectChanged(const cocos2d::Rect& rect)
{
    if (frame) {
        // Moves the corner out by the outset and adds it twice to each dimension. A button of 320
        // by 56 at (100, 50) gets a frame of 336 by 72 at (92, 42).
        frame->setPosition(cocos2d::Vec2(rect.origin.x - FrameOutset, rect.origin.y - FrameOutset));
        frame->setContentSize(
            cocos2d::Size(rect.size.width + 2 * FrameOutset, rect.size.height + 2 * FrameOutset));
    }
}

// --- Buttons ---

dk::WidgetBuilder<glimmerix::ui::ButtonWidget> titleButton(const std::string& textKey,
                                                           std::function<void()> onAction)
{
    return titleButton(textKey, std::move(onAction), buttonFontStyle());
}

dk::WidgetBuilder<glimmerix::ui::ButtonWidget>
titleButton(const std::string& textKey, std::function<void()> onAction, const cocos2d::FontStyle& style)
{
    // Size and minimum size are equal, which gives buttons with short and long texts the same
    // measure. The text shares the stack with the image and is centred over it.
    return dk::WidgetBuilder<glimmerix::ui::ButtonWidget>(
        dk::id = textKey, dk::onAction = std::move(onAction),
        dk::WidgetBuilder<glimmerix::ui::FrameWidget>(
            dk::size = cocos2d::Size(ButtonWidth, ButtonHeight),
            dk::minSize = cocos2d::Size(ButtonWidth, ButtonHeight),
            dk::WidgetBuilder<glimmerix::ui::StackLayoutWidget>(
                dk::WidgetBuilder<glimmerix::ui::ImageNinePatchWidget>(dk::image = TitleButtonImage),
                dk::WidgetBuilder<glimmerix::ui::TextWidget>(
                    dk::horizontalAlignment = AlignCentre, dk::verticalAlignment = AlignCentre,
                    dk::fontStyle = style, dk::text = "{" + textKey + "}"))));
}

// --- Language list ---

LanguageListState* LanguageListState::create(std::function<void(const qvutil::Locale&)> onChosen)
{
    LanguageListState* state = glimmerix::ui::Widget::create<LanguageListState>();
    if (!state) {
        return nullptr;
    }
    // Entries are appended, so each fades in at once. Their texts take the UI's title style.
    const cocos2d::FontStyle entryStyle = vhui::TextStyles::getInstance()->getStyle(EntryTextStyle);
    // The margin of 8 equals the selector frame's outset, so the frame around an outer entry still
    // fits. The gap of 16 leaves 8 between that frame and the next entry.
    dk::WidgetBuilder<glimmerix::ui::ListViewWidget> list(
        dk::gap = ButtonGap,
        dk::margins = glimmerix::ui::Borders{EntryMargin, EntryMargin, EntryMargin, EntryMargin});
    for (const qvutil::Locale& locale : game::getAvailableLocales()) {
        // Only the language part of the locale goes into the key: "de" gives "T_LANGUAGE_DE". The
        // lambda keeps copies of the handler and the locale, because both outlive this loop only
        // that way.
        list.apply(titleButton(
            "T_LANGUAGE_" + qvutil::toUpper(locale.language),
            [onChosen, locale]() {
                if (onChosen) {
                    onChosen(locale);
                }
            },
            entryStyle));
    }
    // The selector scrolls with the entries, so its frame is clipped with them.
    dk::WidgetBuilder<vhui::UiScrollLayerWidget> scroller(
        dk::horizontalAlignment = int(glimmerix::ui::AlignFill),
        dk::verticalAlignment = int(glimmerix::ui::AlignFill),
        dk::content = dk::WidgetBuilder<TitleMenuSelector>(dk::content = list));
    // The popup frame pads its content by its own inner border; the rest is the panel's padding.
    const float padding = PanelPadding - EntryMargin - FramePadding;
    // The padding is 28 - 8 - 2 = 18, so border, padding and list margin again add up to 28. In
    // the view of 250, the top margin and three entries with their gaps take 8 + 3 * (56 + 16) =
    // 224, which leaves 26 for the fourth.
    dk::WidgetBuilder<vhui::FramePopupBorderWidget> root(
        dk::content = dk::WidgetBuilder<glimmerix::ui::FrameWidget>(
            dk::size = cocos2d::Size(0.0f, ViewHeight), dk::minSize = cocos2d::Size(0.0f, ViewHeight),
            dk::margins = glimmerix::ui::Borders{padding, padding, padding, padding},
            dk::content = scroller));
    // Plain pointers into the tree; root holds the reference that keeps them valid.
    state->list = list.widgetPtr();
    state->scrollLayer = scroller.widgetPtr();
    state->root = root.widgetPtr();
    state->attachChild(root.widgetPtr(), state);
    return state;
}

cocos2d::Size LanguageListState::computeSize(float maxWidth, float maxHeight)
{
    // root is set only after Widget::create() has returned, so this and the two methods below must
    // cope with a state that has no content yet.
    return root ? root->measure(maxWidth, maxHeight) : cocos2d::Size::ZERO;
}

void LanguageListState::onLayout(const cocos2d::Rect& rect)
{
    if (root) {
        root->layout(rect);
    }
}

glimmerix::ui::Widget* LanguageListState::findEntryFocus(int direction)
{
    // Hands out the root and not a button; null means that nothing inside takes focus from this
    // direction.
    return root && root->canTakeFocus(direction) ? root.get() : nullptr;
}

} // namespace varnholt
