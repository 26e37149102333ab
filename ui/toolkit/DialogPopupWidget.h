// One quest conversation over the running map: a sequence of statements, each a text that types
// itself out at 60 glyphs a second, optionally with the speaker's portrait at the left or right
// edge, an illustration below the text and a spoken line. The action command (or a click) first
// completes the typing, then advances, and closes after the last statement; the back command
// skips the rest. Input is ignored for half a second after each statement appears. A popup,
// modal and covering, queued by the HUD root so that conversations follow one another and never
// cut into an open window.
#pragma once

#include "game/quests/Quest.h"
#include "ui/framework/Action.h"
#include "ui/framework/FrameWidget.h"
#include "ui/framework/Properties.h"
#include "ui/framework/RefPtr.h"
#include "ui/framework/StackLayoutWidget.h"
#include "ui/framework/TextWidget.h"
#include "ui/toolkit/UiStates.h"

#include <map>
#include <vector>

namespace cocos2d {
class Action;
class Sprite;
class SpriteFrame;
class Texture2D;
} // namespace cocos2d

namespace vhui {

class DialogPopupWidget : public UiStates::PopupDialogUiState, public glimmerix::ui::ITextProperty {
public:
    static constexpr float GlyphsPerSecond = 60.0f;
    static constexpr float InputLockSeconds = 0.5f;
    static constexpr float PortraitFadeSeconds = 0.2f;
    static constexpr float PortraitInset = 150.0f;
    static constexpr float PlainInset = 10.0f;
    static constexpr float PortraitOffset = 75.0f;
    static constexpr const char* VoicePrefix = "sounds/townies/quest_dialogues/";
    static constexpr const char* ControllerPrefix = "CONTROLLER_DEPENDEND:";

    struct StatementView {
        int align = 0;
        glimmerix::ui::RefPtr<glimmerix::ui::FrameWidget> view;
        glimmerix::ui::RefPtr<glimmerix::ui::TextAreaWidget> textArea;
        cocos2d::SpriteFrame* avatarFrame = nullptr;
        std::string voice;
    };

    // The portrait texture of a speaker: "images/avatars/quest_" + avatar + "_new.png".
    static std::string portraitPath(const std::string& avatar);
    // The widget an image string names (skeleton, gamepad-dependent image or plain image); null
    // when it yields none.
    static glimmerix::ui::Widget* createImageWidget(const std::string& image);
    // The scale of a portrait this wide: a wider picture than its column beside the text (the
    // portrait inset less a plain inset on either side) is drawn smaller, so that it never covers
    // the text's first letters.
    static float portraitScale(float width);

    void build() override;
    cocos2d::Size computeSize(float maxWidth, float maxHeight) override;
    void onLayout(const cocos2d::Rect& rect) override;
    void onShown() override;
    Result onClickInside(glimmerix::ui::PointerEvent& event) override;
    Result onClickOutside(glimmerix::ui::PointerEvent& event) override;

    void setStatements(const game::QuestConversation& statements);
    void onContinue();
    void onSkip();

    const std::vector<StatementView>& getViews() const { return views; }
    int getCurrentIndex() const { return current; }
    bool isInputLocked() const { return locked; }
    bool isTyping() const;
    cocos2d::Sprite* getPortraitSprite() const { return portraitSprite; }
    cocos2d::SpriteFrame* getShownPortrait() const { return shownFrame; }
    int getShownSide() const { return shownSide; }
    glimmerix::ui::StackLayoutWidget* getStatementStack() const { return statementStack.get(); }

protected:
    friend class glimmerix::ui::Widget;
    DialogPopupWidget() = default;
    ~DialogPopupWidget() override;

private:
    StatementView createView(const game::QuestConversationStatement& statement);
    void addView(const StatementView& view);
    void showNext();
    void lockInput();
    void closeConversation();
    void showPortrait(cocos2d::SpriteFrame* frame, int side);
    void placePortrait();

    std::vector<StatementView> views;
    int current = -1;
    bool locked = false;
    cocos2d::Action* unlockAction = nullptr;
    std::map<cocos2d::Texture2D*, cocos2d::SpriteFrame*> portraitFrames;
    glimmerix::ui::RefPtr<glimmerix::ui::FrameWidget> panel;
    glimmerix::ui::RefPtr<glimmerix::ui::StackLayoutWidget> statementStack;
    cocos2d::SpriteFrame* shownFrame = nullptr;
    int shownSide = 0;
    cocos2d::Sprite* portraitSprite = nullptr;
    glimmerix::ui::Action continueAction;
    glimmerix::ui::Action skipAction;
};

} // namespace vhui
