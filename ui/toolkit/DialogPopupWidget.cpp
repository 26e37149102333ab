/*
 * Plays a conversation as a stack of prepared statement views of which one is visible at a time.
 * Setting the statements builds each view hidden, with its text, illustration, portrait frame and
 * voice already resolved; showing the popup starts the first, and the continue action or a click
 * moves on. An index that starts at -1 marks the current view, and a timed lock holds back input
 * after each step. The portrait is a separate sprite of the popup itself, so it has to be
 * positioned again whenever the panel is laid out.
 */
#include "ui/toolkit/DialogPopupWidget.h"

#include "audio/AudioController.h"
#include "audio/AudioList.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrame.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/core/Director.h"
#include "engine/textures/Texture2D.h"
#include "engine/textures/TextureCache.h"
#include "framework/l10n/Localization.h"
#include "framework/resources/ResourceManager.h"
#include "platform/files/FilePath.h"
#include "ui/framework/AreaWidgets.h"
#include "ui/framework/ImageWidget.h"
#include "ui/framework/LinearLayoutWidget.h"
#include "ui/toolkit/BorderFrames.h"
#include "ui/toolkit/ControlModeWidgets.h"
#include "ui/toolkit/MakeWidget.h"
#include "ui/toolkit/TextStyles.h"

#include <cmath>

namespace vhui {

using namespace glimmerix::ui;

namespace {

constexpr int DialogMessageStyle = 9;
constexpr int DialogPortraitZ = 1;

bool dialogEndsWith(const std::string& text, const std::string& suffix)
{
    // The size test comes first because the subtraction is unsigned and would wrap for a text
    // shorter than the suffix.
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

bool dialogStartsWith(const std::string& text, const std::string& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

} // namespace

DialogPopupWidget::~DialogPopupWidget()
{
    // Each cached frame was retained once in createView. The avatarFrame pointers in the views and
    // shownFrame only borrow from this map.
    for (auto& entry : portraitFrames) {
        entry.second->release();
    }
}

std::string DialogPopupWidget::portraitPath(const std::string& avatar)
{
    return "images/avatars/quest_" + avatar + "_new.png";
}

Widget* DialogPopupWidget::createImageWidget(const std::string& image)
{
    const bool controller = dialogStartsWith(image, ControllerPrefix);
    // Cuts everything up to and including the first colon, so "CONTROLLER_DEPENDEND:a.json"
    // becomes "a.json". The suffix test below gives the same answer on the full string, since the
    // prefix does not touch its end.
    const std::string named = controller ? image.substr(image.find(':') + 1) : image;
    if (dialogEndsWith(image, ".json")) {
        spine::CCSpineSkeletonData* data = util::ResourceManager::getInstance()->getSkeletonData(named);
        if (!data) {
            return nullptr;
        }
        if (controller) {
            auto* widget = vhui::makeWidget<ControllerDependendSpineAnimationWidget>();
            widget->setSpineData(data);
            widget->setSpineSkin("xbox");
            widget->setSpineAnimation("xbox");
            return widget;
        }
        auto* widget = vhui::makeWidget<SpineAnimationWidget>();
        widget->setSpineData(data);
        widget->setSpineSkin("default");
        widget->setSpineAnimation("animation");
        return widget;
    }
    if (controller) {
        auto* widget = vhui::makeWidget<ControllerDependendImageWidget>();
        widget->setImage(named);
        return widget;
    }
    auto* widget = vhui::makeWidget<ImageWidget>();
    const qvutil::FilePath file(image, qvutil::Resources);
    // An existing resource file wins; otherwise the string is handed over as an image name.
    if (file.exists()) {
        widget->setFile(file);
    } else {
        widget->setImage(image);
    }
    return widget;
}

void DialogPopupWidget::build()
{
    PopupDialogUiState::build();
    statementStack = vhui::makeWidget<StackLayoutWidget>();
    statementStack->setChildHorizontalAlignment(AlignCentre);
    statementStack->setChildVerticalAlignment(AlignCentre);
    statementStack->setHorizontalAlignment(AlignFill);
    statementStack->setVerticalAlignment(AlignFill);
    statementStack->setMargins(5.0f, 5.0f, 5.0f, 5.0f);
    // Statements set before the build are only held in views and join the stack here; those set
    // afterwards are added by addView directly. Either way each view enters the stack once.
    for (const StatementView& view : views) {
        statementStack->addChild(view.view.get());
    }
    auto* border = vhui::makeWidget<FrameWindowBorderWidget>();
    border->setContent(statementStack.get());
    panel = vhui::makeWidget<FrameWidget>();
    panel->setSize(650.0f, 500.0f);
    panel->setMinSize(400.0f, 50.0f);
    panel->setContent(border);
    attachChild(panel.get(), this);

    // The inherited back action goes first, because the skip action added below takes over the
    // back command.
    removeAction(getBackAction());
    continueAction = Action(Command::Action);
    continueAction.setText("T_MENU_ACTIONS_CONTINUE");
    continueAction.setHandler([this]() { onContinue(); });
    addAction(continueAction);
    skipAction = Action(Command::Back);
    skipAction.setText("T_MENU_ACTIONS_SKIP");
    skipAction.setHandler([this]() { onSkip(); });
    addAction(skipAction);
    // A window opened over it (a toolbar button) lets the conversation go on after it closes.
    setStateFlags(ModalFlag | CoveringFlag | ReturningFlag);
}

cocos2d::Size DialogPopupWidget::computeSize(float maxWidth, float maxHeight)
{
    return panel ? panel->measure(maxWidth, maxHeight) : cocos2d::Size::ZERO;
}

void DialogPopupWidget::onLayout(const cocos2d::Rect& rect)
{
    if (panel) {
        panel->layout(rect);
    }
    // Has to follow the panel's layout, as it reads the rectangle the statement stack has just
    // been given.
    placePortrait();
}

DialogPopupWidget::StatementView
DialogPopupWidget::createView(const game::QuestConversationStatement& statement)
{
    StatementView view;
    view.align = statement.align;
    if (!statement.avatar.empty() && statement.avatar != "none") {
        cocos2d::Texture2D* texture =
            cocos2d::Director::getInstance()->getTextureCache()->addImage(portraitPath(statement.avatar));
        if (texture) {
            // One frame is kept per texture, so statements by the same speaker share a frame
            // pointer. showPortrait relies on this to recognise an unchanged portrait by comparing
            // pointers.
            auto found = portraitFrames.find(texture);
            if (found == portraitFrames.end()) {
                cocos2d::SpriteFrame* frame = cocos2d::SpriteFrame::createWithTexture(
                    texture, cocos2d::Rect(cocos2d::Vec2::ZERO, texture->getContentSize()));
                if (frame) {
                    frame->retain();
                    found = portraitFrames.emplace(texture, frame).first;
                }
            }
            view.avatarFrame = found != portraitFrames.end() ? found->second : nullptr;
        }
    }
    // The text is inset by 10 on both sides; a portrait widens its own side to 150. Alignment 1
    // puts it on the right, any other value on the left. Without an avatar, or if its texture
    // fails to load, both sides stay at 10.
    float left = PlainInset;
    float right = PlainInset;
    if (view.avatarFrame) {
        (view.align == 1 ? right : left) = PortraitInset;
    }
    auto* column = vhui::makeWidget<LinearLayoutWidget>();
    column->setOrientation(LinearLayoutWidget::Vertical);
    column->setChildHorizontalAlignment(AlignFill);
    column->setGap(10.0f);
    view.textArea = vhui::makeWidget<TextAreaWidget>();
    view.textArea->setFontStyle(TextStyles::getInstance()->getStyle(DialogMessageStyle));
    view.textArea->setVerticalAlignment(AlignTop);
    view.textArea->setHorizontalAlignment(AlignLeft);
    view.textArea->setTextAlignment(AlignLeft);
    view.textArea->setText(qvutil::Localization::getTextRef(statement.message));
    // Keeps the text blank until showNext starts the typewriter.
    view.textArea->setVisibleGlyphs(0);
    column->addChild(view.textArea.get());
    if (!statement.image.empty()) {
        if (Widget* image = createImageWidget(statement.image)) {
            image->setHorizontalAlignment(AlignCentre);
            column->addChild(image);
        }
    }
    view.view = vhui::makeWidget<FrameWidget>();
    view.view->setHorizontalAlignment(AlignFill);
    view.view->setInnerBorder(left, right, 0.0f, 0.0f);
    if (view.avatarFrame) {
        // As tall as the portrait that stands on its foot, so that a short text does not leave the
        // portrait rising out of the frame.
        const cocos2d::Size picture = view.avatarFrame->getOriginalSize();
        // A picture 260 wide and 300 high is scaled by 0.5, which gives a minimum height of 150.
        // Rounding up keeps the frame from ending a fraction below the portrait's top.
        view.view->setMinSize(0.0f, std::ceil(picture.height * portraitScale(picture.width)));
    }
    view.view->setContent(column);
    // A sound named by the statement takes precedence over one picked at random for the avatar and
    // mood. The pick happens here, once per view; with neither source the voice stays empty and
    // showNext plays nothing.
    if (!statement.sound.empty()) {
        view.voice = statement.sound;
    } else if (!statement.avatar.empty() && !statement.mood.empty()) {
        view.voice = audio::pickRandomSound(audio::AudioList::getInstance()->getNamesWithPrefix(
            VoicePrefix + statement.avatar + "/" + statement.mood));
    }
    return view;
}

void DialogPopupWidget::addView(const StatementView& view)
{
    view.view->setVisibility(Hidden);
    if (statementStack) {
        statementStack->addChild(view.view.get());
    }
    views.push_back(view);
}

void DialogPopupWidget::setStatements(const game::QuestConversation& statements)
{
    for (const game::QuestConversationStatement& statement : statements) {
        addView(createView(statement));
    }
}

bool DialogPopupWidget::isTyping() const
{
    // The index is -1 until the first statement is shown, which counts as not typing.
    if (current < 0 || current >= static_cast<int>(views.size())) {
        return false;
    }
    return views[size_t(current)].textArea->getTypewriter() != nullptr;
}

void DialogPopupWidget::lockInput()
{
    // Calling this while a lock is running restarts the full half second: the old timer is stopped
    // and released first, so it cannot unlock early.
    locked = true;
    if (unlockAction) {
        stopAction(unlockAction);
        unlockAction->release();
        unlockAction = nullptr;
    }
    unlockAction = cocos2d::Sequence::createWithTwoActions(cocos2d::DelayTime::create(InputLockSeconds),
                                                           cocos2d::CallFunc::create([this]() {
                                                               // Drops the reference taken below once the delay has
                                                               // run out, so that a later lockInput does not stop
                                                               // and release a finished action.
                                                               if (unlockAction) {
                                                                   unlockAction->release();
                                                                   unlockAction = nullptr;
                                                               }
                                                               locked = false;
                                                           }));
    unlockAction->retain();
    runAction(unlockAction);
}

// Callers must make sure a further statement exists, because the incremented index is used
// unchecked. Starting from -1, the first call has no earlier view to hide and shows view 0.
void DialogPopupWidget::showNext()
{
    if (current >= 0 && current < static_cast<int>(views.size())) {
        views[size_t(current)].view->setVisibility(Hidden);
    }
    ++current;
    const StatementView& view = views[size_t(current)];
    view.view->setVisibility(Visible);
    view.textArea->playTypewriter(GlyphsPerSecond);
    showPortrait(view.avatarFrame, view.align);
    if (!view.voice.empty()) {
        audio::AudioController::getInstance().playVoice(view.voice);
    }
    lockInput();
}

void DialogPopupWidget::onShown()
{
    PopupDialogUiState::onShown();
    lockInput();
    // Only the first show starts the conversation: uncovered again (a window above it closed),
    // the popup goes on from the statement it showed, not from the next one.
    if (current < 0 && !views.empty()) {
        // showNext locks again, so the half second counts from the first statement. When the popup
        // is merely uncovered, the lock set above is the one that applies.
        showNext();
    }
}

void DialogPopupWidget::closeConversation()
{
    // The qualified name calls UiState's own close directly, without virtual dispatch.
    UiState::close();
}

void DialogPopupWidget::onContinue()
{
    // The order of the tests matters: a locked popup ignores the input, a typing text is only
    // completed, and the next statement or the close comes with a later input. With three
    // statements, continuing at index 2 finds 3 < 3 false and closes.
    if (locked) {
        return;
    }
    if (isTyping()) {
        views[size_t(current)].textArea->stopTypewriter();
        return;
    }
    if (current + 1 < static_cast<int>(views.size())) {
        showNext();
        return;
    }
    closeConversation();
}

void DialogPopupWidget::onSkip()
{
    // Only the lock delays skipping; a text that is still typing does not.
    if (!locked) {
        closeConversation();
    }
}

PointerEventHandler::Result DialogPopupWidget::onClickInside(PointerEvent&)
{
    onContinue();
    // The click counts as taken even when the lock made onContinue ignore it.
    return Taken;
}

PointerEventHandler::Result DialogPopupWidget::onClickOutside(PointerEvent&)
{
    onContinue();
    return Taken;
}

void DialogPopupWidget::showPortrait(cocos2d::SpriteFrame* frame, int side)
{
    // The same portrait on the same side carries over to the next statement without fading out and
    // in again. A change of side alone still replaces the sprite, since its mirroring and position
    // depend on it.
    if (frame == shownFrame && side == shownSide) {
        return;
    }
    if (portraitSprite) {
        // Ends a fade-in that may still be running, which would otherwise work against the
        // fade-out on the same opacity. The old sprite stays a child until RemoveSelf takes it
        // out; clearing the pointer means placePortrait no longer moves it.
        portraitSprite->stopAllActions();
        portraitSprite->runAction(cocos2d::Sequence::createWithTwoActions(
            cocos2d::FadeOut::create(PortraitFadeSeconds), cocos2d::RemoveSelf::create()));
        portraitSprite = nullptr;
    }
    shownFrame = frame;
    shownSide = side;
    if (!frame) {
        return;
    }
    portraitSprite = cocos2d::Sprite::createWithSpriteFrame(frame);
    // Anchored at the middle of its foot, so scaling keeps the portrait standing on the stack's
    // lower edge and centred in its column.
    portraitSprite->setAnchorPoint(cocos2d::Vec2(0.5f, 0.0f));
    portraitSprite->setScale(portraitScale(portraitSprite->getContentSize().width));
    portraitSprite->setOpacity(0);
    portraitSprite->setFlippedX(side == 1);
    portraitSprite->runAction(cocos2d::FadeIn::create(PortraitFadeSeconds));
    addChild(portraitSprite, DialogPortraitZ);
    placePortrait();
}

float DialogPopupWidget::portraitScale(float width)
{
    // Centred in its column, the portrait keeps the plain inset's gap on both sides.
    const float room = PortraitInset - 2.0f * PlainInset;
    // The room is 150 - 2 * 10 = 130. A width of 260 gives 0.5, while 100 gives 1, as small
    // pictures are never enlarged.
    return width > room ? room / width : 1.0f;
}

void DialogPopupWidget::placePortrait()
{
    // Nothing to do without a portrait or before the build; a portrait created earlier is placed
    // by the next layout.
    if (!portraitSprite || !statementStack || !panel) {
        return;
    }
    // The stack's rectangle in this popup's space.
    const cocos2d::Rect s = statementStack->getLayoutRect();
    // The stack's rectangle is relative to its parent, while the portrait is a child of the popup,
    // so the origin goes through world space. The offset of 75 is half the 150 inset, the middle
    // of the portrait's column: in a stack 600 wide, the centre lies at 75 on the left or 525 on
    // the right.
    const cocos2d::Vec2 origin =
        convertToNodeSpace(statementStack->getParent()->convertToWorldSpace(s.origin));
    portraitSprite->setPosition(shownSide == 1
                                    ? cocos2d::Vec2(origin.x + s.size.width - PortraitOffset, origin.y)
                                    : cocos2d::Vec2(origin.x + PortraitOffset, origin.y));
}

} // namespace vhui
