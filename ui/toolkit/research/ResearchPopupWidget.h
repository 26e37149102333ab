// The detail popup of one research, opened from its card: name, level stars, description and a
// bottom area by state (duration and start button, unlocking town level, progress, or the note
// that it is researched). The start block frames the state's label with the game's button on its
// edge, which hands the research to the card's callback and closes the popup; "command.action" is
// among the popup's actions only when starting is possible.
#pragma once

#include "ui/framework/AnimatedFrameWidget.h"
#include "ui/framework/ButtonWidget.h"
#include "ui/framework/FrameWidget.h"
#include "ui/framework/RefPtr.h"
#include "ui/toolkit/ButtonWidgets.h"
#include "ui/toolkit/UiStates.h"

#include <functional>
#include <vector>

namespace game {
class GameInstance;
class Research;
} // namespace game

namespace vhui {

class ResearchPopupWidget : public UiStates::PopupDialogUiState {
public:
    using StartCallback = std::function<void(game::Research*)>;

    static ResearchPopupWidget* create(game::GameInstance* game, game::Research* research)
    {
        return Widget::create<ResearchPopupWidget>(game, research);
    }

    void build() override;
    cocos2d::Size computeSize(float maxWidth, float maxHeight) override;
    void onLayout(const cocos2d::Rect& rect) override;

    void setStartCallback(StartCallback callback) { startCallback = std::move(callback); }
    // The start button's action: the callback, if set, then close.
    void onStart();

    static constexpr const char* StartIcon = "subcat_icon_research_s.png";
    static constexpr const char* StartButtonId = "research_start";

    // The button of the start block (available, locked and in-progress states); null otherwise.
    glimmerix::ui::ButtonWidget* getStartButton() const;
    LineButtonWidget* getStartBlock() const { return startBlock.get(); }
    glimmerix::ui::Widget* getWarning() const { return warning.get(); }
    glimmerix::ui::Widget* getCloseFrame() const { return closeFrame.get(); }
    const std::vector<glimmerix::ui::RefPtr<glimmerix::ui::AnimatedFrameWidget>>& getFilledStars() const
    {
        return filledStars;
    }

protected:
    friend class glimmerix::ui::Widget;
    ResearchPopupWidget(game::GameInstance* game, game::Research* research) : game(game), research(research)
    {
    }

private:
    glimmerix::ui::Widget* buildDetails(int state);
    LineButtonWidget* makeStartBlock(const std::string& textKey, glimmerix::ui::Widget* content);

    glimmerix::ui::RefPtr<glimmerix::ui::FrameWidget> panel;
    glimmerix::ui::RefPtr<LineButtonWidget> startBlock;
    glimmerix::ui::RefPtr<glimmerix::ui::Widget> warning;
    glimmerix::ui::RefPtr<glimmerix::ui::FrameWidget> closeFrame;
    glimmerix::ui::Action confirmAction;
    glimmerix::ui::Action backAction;
    StartCallback startCallback;
    game::GameInstance* game = nullptr;
    game::Research* research = nullptr;
    std::vector<glimmerix::ui::RefPtr<glimmerix::ui::AnimatedFrameWidget>> filledStars;
};

} // namespace vhui
