// One card of the research lists: the research's icon, name and first effect, its level in its
// chain as stars, and a status line by state (duration, unlocking town level, progress, done).
// Focusing the card makes its newest star pulse and records the research as seen; selecting it
// opens the research popup, from which the research can be started. While it shows a locked
// research it follows the town level. It leaves the game's listeners in its destructor.
#pragma once

#include "game/instance/GameListeners.h"
#include "ui/framework/AnimatedFrameWidget.h"
#include "ui/framework/LinearLayoutWidget.h"
#include "ui/framework/RefPtr.h"

#include <string>
#include <vector>

namespace game {
class GameInstance;
class Research;
} // namespace game

namespace glimmerix::ui {
class UiStack;
}

namespace vhui {

class ResearchPopupWidget;

class ResearchItemWidget : public glimmerix::ui::Widget, public game::GameListener {
public:
    static constexpr float PulseSeconds = 0.8f;
    static constexpr int PulseOpacity = 111;

    // The game whose research it shows and the stack its popup goes on (the map scene's).
    static ResearchItemWidget* create(game::GameInstance* game, glimmerix::ui::UiStack* stack,
                                      game::Research* research)
    {
        return Widget::create<ResearchItemWidget>(game, stack, research);
    }

    void build() override;
    cocos2d::Size computeSize(float maxWidth, float maxHeight) override;
    void onLayout(const cocos2d::Rect& rect) override;
    void onStateChanged(int state) override;
    Result onClick(glimmerix::ui::PointerEvent& event) override;

    void refresh();
    // Opens the research popup; the handler of "command.action".
    ResearchPopupWidget* onSelect();
    void onResearchStarted(game::Research* research);
    void onTownLevelChanged(int previousLevel, int newLevel) override;

    int getShownState() const { return shownState; }
    game::Research* getResearch() const { return research; }
    const std::vector<glimmerix::ui::RefPtr<glimmerix::ui::AnimatedFrameWidget>>& getFilledStars() const
    {
        return filledStars;
    }
    glimmerix::ui::Widget* getNewIndicator() const { return newIndicator.get(); }
    glimmerix::ui::LinearLayoutWidget* getContent() const { return content.get(); }
    // The first effect's text and the status line of the current card.
    glimmerix::ui::Widget* getEffectText() const { return effectText.get(); }
    glimmerix::ui::Widget* getStatus() const { return status.get(); }

    // The first effect as a percentage: "+25%" for 1.25, "-20%" for 0.8; empty without effects.
    static std::string firstEffectText(const game::Research& research);

protected:
    friend class glimmerix::ui::Widget;
    ResearchItemWidget(game::GameInstance* game, glimmerix::ui::UiStack* stack, game::Research* research);
    ~ResearchItemWidget() override;

private:
    void startPulse();
    void stopPulse();
    glimmerix::ui::Widget* buildCard();
    glimmerix::ui::Widget* buildStars();
    glimmerix::ui::Widget* buildStatus();

    glimmerix::ui::RefPtr<glimmerix::ui::LinearLayoutWidget> content;
    glimmerix::ui::RefPtr<glimmerix::ui::Widget> newIndicator;
    glimmerix::ui::RefPtr<glimmerix::ui::Widget> effectText;
    glimmerix::ui::RefPtr<glimmerix::ui::Widget> status;
    std::vector<glimmerix::ui::RefPtr<glimmerix::ui::AnimatedFrameWidget>> filledStars;
    game::GameInstance* game = nullptr;
    glimmerix::ui::UiStack* stack = nullptr;
    game::Research* research = nullptr;
    glimmerix::ui::Action selectAction;
    int shownState = -1;
    bool listening = false;
};

} // namespace vhui
