/*
 * Builds the panel shown when a scenario ends and carries out the player's choice. create() stores
 * the info, show() then picks title, text, emblem and music, and build() turns all of it into
 * widgets, so that order must hold. The buttons lead to onNext(), onPlayOn() and onMenu(), and the
 * back command shares onPlayOn(). Once nextGame is set, all three handlers return without doing
 * anything. The emblem is no part of the panel's widget tree: it is retained by hand, and
 * computeSize() and onLayout() account for its height themselves.
 */
#include "ui/menus/LevelendMenu.h"

#include "audio/AudioList.h"
#include "engine/2d/Transition.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "framework/audio/BackgroundAudioController.h"
#include "framework/l10n/Localization.h"
#include "framework/resources/ResourceManager.h"
#include "framework/skeleton/CCSpine.h"
#include "game/instance/GameInstance.h"
#include "game/instance/Scenario.h"
#include "platform/mainthread/MainThreadQueue.h"
#include "ui/framework/BorderLayoutWidget.h"
#include "ui/framework/ImageWidget.h"
#include "ui/framework/StackLayoutWidget.h"
#include "ui/framework/TextWidget.h"
#include "ui/framework/UiStack.h"
#include "ui/menus/GameStart.h"
#include "ui/toolkit/BorderFrames.h"
#include "ui/toolkit/DecorationWidgets.h"
#include "ui/toolkit/MakeWidget.h"
#include "ui/toolkit/TextStyles.h"
#include "ui/toolkit/dialogs/QuestionPopupWidget.h"
#include "ui/window/MapSceneView.h"

namespace vhui {

using namespace glimmerix::ui;

namespace {

// The borders go in the order left, right, top, bottom: the title's 0, 0, 0, 5 leaves room only
// below the text.
FrameWidget* levelendFrame(Widget* content, float left, float right, float top, float bottom)
{
    auto* frame = makeWidget<FrameWidget>();
    frame->setInnerBorder(left, right, top, bottom);
    frame->setContent(content);
    return frame;
}

} // namespace

LevelendMenu* LevelendMenu::create(game::scenes::mapscene::MapSceneView* scene,
                                   const game::LevelendInfo& info, bool won)
{
    if (!scene) {
        return nullptr;
    }
    class Made : public LevelendMenu {};
    Made* menu = new (std::nothrow) Made();
    if (!menu) {
        return nullptr;
    }
    // After a loss the info stays as default-constructed, so the caller's message, labels and
    // button flags have no effect then.
    if (won) {
        menu->info = info;
    }
    // This has to come before init(), because build() reads the title, the description and the
    // emblem that show() sets.
    menu->show(scene, won ? Won : Lost);
    if (!menu->init()) {
        // The menu is not autoreleased yet at this point, so it is deleted directly; the
        // destructor then gives back the emblem.
        delete menu;
        return nullptr;
    }
    menu->autorelease();
    return menu;
}

// Gives up the reference taken in prepare(). The scene graph holds one of its own once build() has
// added the emblem.
LevelendMenu::~LevelendMenu()
{
    if (emblem) {
        emblem->release();
    }
}

// A face other than Won or Lost is stored but prepares nothing, so title, description, emblem and
// music stay as they were.
void LevelendMenu::show(game::scenes::mapscene::MapSceneView* value, int face)
{
    scene = value;
    result = face;
    if (face == Won) {
        prepareWon();
    } else if (face == Lost) {
        prepareLost();
    }
}

// Title and description are set before prepare() is called, since prepare() may replace the
// description with the message from the info.
void LevelendMenu::prepareWon()
{
    titleKey = "T_LEVELENDSCENE_COMPLETE_TITLE";
    description = "T_LEVELENDSCENE_COMPLETE_DESC";
    prepare(WonSkeleton, "win", WonMusic);
}

void LevelendMenu::prepareLost()
{
    titleKey = "T_LEVELENDSCENE_FAILED_TITLE";
    description = "T_LEVELENDSCENE_FAILED_DESC";
    prepare(LostSkeleton, "default", LostMusic);
}

void LevelendMenu::prepare(const char* skeleton, const char* skin, const char* music)
{
    // When show() is called again, the earlier emblem is taken off its parent before its reference
    // is dropped; otherwise the old one would stay on screen beside the new one.
    if (emblem) {
        emblem->removeFromParent();
        emblem->release();
        emblem = nullptr;
    }
    // Without skeleton data or a node the emblem stays null, and the menu still works:
    // getEmblemReach() gives 0 and the panel takes the whole height.
    if (spine::CCSpineSkeletonData* data = util::ResourceManager::getInstance()->getSkeletonData(skeleton)) {
        emblem = data->createNode();
        if (emblem) {
            // Keeps the node alive until build() adds it to the menu. The matching release is in
            // the destructor, or above when another face is prepared.
            emblem->retain();
            emblem->setSkin(skin);
            emblem->playAnimation("start", false);
            emblem->queueAnimation("idle", 0.0f);
        }
    }
    if (!info.message.empty()) {
        description = info.message;
    }
    const std::shared_ptr<glimmerix::BackgroundAudioController> player =
        glimmerix::BackgroundAudioController::getInstance();
    if (player) {
        // A fade time above zero fades the running track out; otherwise it is stopped at once.
        // Either way play() below is called straight after, not when the fade ends.
        if (player->fadeTime > 0.0f) {
            player->fadeOut(0.0f, player->fadeTime);
        } else {
            player->stop();
        }
        // If the audio list has no entry of this name, nothing new is played, though the earlier
        // track has been ended already.
        if (const audio::SoundEntry* entry = audio::AudioList::getInstance()->findEntry(music)) {
            player->play(entry->id, glimmerix::Keep);
        }
    }
}

// Puts the panel together from the inside out: title row, text and button column go into one
// content column, which is stacked over the window border. The buttons are added last, into the
// column that already has its place.
void LevelendMenu::build()
{
    HudViewUiState::build();
    auto* border = makeWidget<FrameWindowBorderWidget>();
    border->setContent(makeWidget<window::WindowOuterDecorationsWidget>());

    auto* divider = makeWidget<ImageNinePatchWidget>();
    divider->setImage("menu_devider_normal.png");
    divider->setHorizontalAlignment(AlignFill);
    divider->setVerticalAlignment(AlignBottom);
    auto* title = makeWidget<TextWidget>();
    title->setFontStyle(TextStyles::getInstance()->getStyle(1));
    title->setText(titleKey);
    auto* titleStack = makeWidget<StackLayoutWidget>();
    titleStack->setVerticalAlignment(AlignBottom);
    titleStack->addChild(divider);
    titleStack->addChild(levelendFrame(title, 0.0f, 0.0f, 0.0f, 5.0f));
    auto* leftOrnament = makeWidget<ImageWidget>();
    leftOrnament->setImage("menu_devider_ornament.png");
    leftOrnament->setVerticalAlignment(AlignBottom);
    auto* rightOrnament = makeWidget<ImageWidget>();
    rightOrnament->setImage("menu_devider_ornament.png");
    rightOrnament->setVerticalAlignment(AlignBottom);
    // Both ends use the same picture; mirroring the right one makes the row symmetrical.
    rightOrnament->setImageTransform(ImageWidget::MirroredHorizontally);
    auto* titleRow = makeWidget<BorderLayoutWidget>();
    titleRow->setCenter(titleStack);
    titleRow->setLeft(leftOrnament);
    titleRow->setRight(rightOrnament);

    auto* text = makeWidget<TextAreaWidget>();
    text->setFontStyle(TextStyles::getInstance()->getStyle(9));
    text->setText(description);

    // Kept as a member because addButton() fills it and findButton() and onShown() search it
    // later.
    buttonColumn = makeWidget<LinearLayoutWidget>();
    buttonColumn->setOrientation(0);
    buttonColumn->setChildHorizontalAlignment(AlignCentre);
    buttonColumn->setGap(6.0f);

    auto* content = makeWidget<LinearLayoutWidget>();
    content->setOrientation(0);
    content->setHorizontalAlignment(AlignCentre);
    content->setVerticalAlignment(AlignTop);
    content->setChildHorizontalAlignment(AlignCentre);
    content->setGap(10.0f);
    content->addChild(titleRow);
    content->addChild(text);
    content->addChild(levelendFrame(buttonColumn.get(), 0.0f, 0.0f, 20.0f, 0.0f));

    auto* stack = makeWidget<StackLayoutWidget>();
    stack->addChild(border);
    // These borders keep the content clear of the window's decorations. Of the 500 x 300 panel
    // they leave 500 - 40 - 40 = 420 in width and 300 - 55 - 40 = 205 in height.
    stack->addChild(levelendFrame(content, 40.0f, 40.0f, 55.0f, 40.0f));
    panel = makeWidget<FrameWidget>();
    panel->setSize(PanelWidth, PanelHeight);
    panel->setMinSize(PanelWidth, PanelHeight);
    panel->setContent(stack);

    // The button appears only if the id names a scenario now; onNext() looks it up again when
    // pressed. For this and the two buttons below, an empty label in the info falls back to a
    // stock text key. The order of the three blocks is also the order in which onShown() offers
    // the focus.
    if (!info.nextScenario.empty() && game::Scenario::find(info.nextScenario)) {
        addButton(NextId, info.nextText.empty() ? "T_LEVELENDSCENE_BUTTON_NEXT" : info.nextText,
                  &LevelendMenu::onNext);
    }
    if (info.continueButton) {
        addButton(PlayOnId, info.continueText.empty() ? "T_GAME_SCENARIONEXT_PLAYON" : info.continueText,
                  &LevelendMenu::onPlayOn);
    }
    if (info.exitButton) {
        addButton(MenuId, info.exitText.empty() ? "T_GAME_SCENARIONEXT_MENU" : info.exitText,
                  &LevelendMenu::onMenu);
    }
    attachChild(panel.get(), this);
    // The emblem is an engine node and not a widget, so it goes in through addChild(), with
    // z-order 1, and onLayout() has to place it by hand.
    if (emblem) {
        addChild(emblem, 1);
    }
    // Only its own buttons end it: a window opened over it hands it back when it closes.
    setStateFlags(static_cast<uint8_t>(getStateFlags() | ModalFlag | CoveringFlag | ReturningFlag));
}

// Needs buttonColumn to exist already, as it is used here without a check. The member pointer lets
// one helper serve all three handlers.
void LevelendMenu::addButton(const std::string& id, const std::string& label, void (LevelendMenu::*action)())
{
    auto* text = makeWidget<TextWidget>();
    text->setFontStyle(TextStyles::getInstance()->getStyle(9));
    text->setText(label);
    auto* button = makeWidget<ButtonWidget>();
    button->setId(id);
    button->setFocusable(true);
    button->setContent(levelendFrame(text, 15.0f, 15.0f, 2.0f, 2.0f));
    button->setOnAction([this, action]() { (this->*action)(); });
    buttonColumn->addChild(button);
}

// Gives null before build(), for a button the info did not ask for, and for a child that is not a
// button.
ButtonWidget* LevelendMenu::findButton(const std::string& id) const
{
    if (!buttonColumn) {
        return nullptr;
    }
    for (const auto& child : buttonColumn->getChildrenWidgets()) {
        if (child->getId() == id) {
            return dynamic_cast<ButtonWidget*>(child.get());
        }
    }
    return nullptr;
}

// With a skeleton 120 high the reach is 25 + 120 = 145. Measuring and layout both use this value,
// so they always agree on the emblem's share.
float LevelendMenu::getEmblemReach() const
{
    // The emblem stands on its origin, as tall as its skeleton.
    const spine::SkeletonData* data = emblem ? emblem->getSkeletonData() : nullptr;
    return data ? EmblemLift + data->height : 0.0f;
}

// Only the height grows: a panel measured at 300 with a reach of 145 asks for 445. onLayout()
// takes the same amount off again, so a change to one needs the same change in the other.
cocos2d::Size LevelendMenu::computeSize(float maxWidth, float maxHeight)
{
    if (!panel) {
        return cocos2d::Size::ZERO;
    }
    // The emblem counts to the menu's height: the stack centres panel and emblem together, so the
    // emblem stays below the top bar.
    cocos2d::Size size = panel->measure(maxWidth, maxHeight);
    size.height += getEmblemReach();
    return size;
}

// Gives the panel the lower part of the rectangle and leaves the reach free above it. From a
// height of 445 with a reach of 145 the panel gets 300.
void LevelendMenu::onLayout(const cocos2d::Rect& rect)
{
    if (!panel) {
        return;
    }
    const float reach = getEmblemReach();
    panel->layout(cocos2d::Rect(rect.origin.x, rect.origin.y, rect.size.width, rect.size.height - reach));
    if (emblem) {
        // Read only after layout(), since the emblem is placed by where the panel really ended up:
        // centred on it, with its origin 25 above the top edge.
        const cocos2d::Rect& laid = panel->getLayoutRect();
        emblem->setPosition(cocos2d::Vec2(laid.getMidX(), laid.getMaxY() + EmblemLift));
        emblem->setContentSize(rect.size);
    }
}

// Focuses the first button that accepts it, so next comes before play on and play on before the
// menu button. If none accepts, the focus is left as it is.
void LevelendMenu::onShown()
{
    HudViewUiState::onShown();
    if (!buttonColumn) {
        return;
    }
    for (const auto& child : buttonColumn->getChildrenWidgets()) {
        if (child->canTakeFocus(FocusNone)) {
            child->focusAncestors();
            child->focus(FocusNone);
            return;
        }
    }
}

// The command's name is not looked at. It counts as handled even while the next game is starting,
// when onPlayOn() returns without closing the menu.
Command::Result LevelendMenu::onBackCommand(const std::string& command)
{
    onPlayOn();
    return Command::HandledNoRepeat;
}

void LevelendMenu::onNext()
{
    if (nextGame) {
        // The next scenario is starting already.
        return;
    }
    // A scenario that can no longer be found yields an empty result, which goes through the same
    // check as a load that went wrong.
    const std::shared_ptr<game::Scenario> next = game::Scenario::find(info.nextScenario);
    const window::GameLoading loading = next ? window::loadScenario(next) : window::GameLoading();
    if (!loading.scene || !loading.hasGame) {
        // The menu stays; the player may play on or leave.
        if (getStack()) {
            if (QuestionPopupWidget* message = QuestionPopupWidget::create(window::FailedLoadingText, nullptr,
                                                                           nullptr, loading.failure)) {
                getStack()->push(message);
            }
        }
        return;
    }
    // Set only after a successful load, so a failed attempt can be repeated. From here on the
    // handlers are locked.
    nextGame = loading.scene;
    for (const char* id : {NextId, PlayOnId, MenuId}) {
        // Which buttons exist depends on the info, so an id may have none.
        if (ButtonWidget* button = findButton(id)) {
            button->setEnabled(false);
        }
    }
    // The queued call holds its own reference, so the scene survives until then even if the menu
    // and its nextGame are gone first.
    RefPtr<cocos2d::Scene> kept(loading.scene);
    qvutil::runOnMainThread([kept]() {
        cocos2d::Director::getInstance()->replaceScene(
            cocos2d::TransitionFade::create(NextFadeSeconds, kept.get()));
    });
}

// Runs for the back command too, so it must work without a play-on button. With no scene or game
// only the dismissal is skipped; the menu closes all the same.
void LevelendMenu::onPlayOn()
{
    if (nextGame) {
        return;
    }
    // Played on, the level end does not come back with a later save.
    if (game::GameInstance* game = scene ? scene->getGameInstance() : nullptr) {
        game->dismissLevelEnd();
    }
    close();
}

// Only asks the scene to save; the menu is not closed from here. Without a scene, or once the next
// game is starting, it does nothing.
void LevelendMenu::onMenu()
{
    if (scene && !nextGame) {
        scene->saveGame();
    }
}

} // namespace vhui
