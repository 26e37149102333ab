// The switch from the game loading scene to the map scene of a scenario: the screen turns black
// within 1 s, the scenario's title (and its description, under a divider, when it has one) shows
// from 2.0 s to 3.5 s, the map scene enters at 3.5 s while the black cover fades out, and the
// switch completes at 4.75 s. Until the map scene enters, an empty scene stands in for it.
#pragma once

#include "engine/2d/Transition.h"

#include <memory>

namespace game {
class Scenario;
}

namespace glimmerix::ui {
class WidgetNode;
}

namespace vhui {

class LoadingSceneTransition : public cocos2d::TransitionScene {
public:
    static constexpr float Duration = 4.1f;
    static constexpr int TitleStyle = 23;
    static constexpr int DescriptionStyle = 24;

    // Autoreleased; null when it cannot be made.
    static LoadingSceneTransition* create(cocos2d::Scene* target,
                                          const std::shared_ptr<game::Scenario>& scenario);

    bool init(cocos2d::Scene* target, const std::shared_ptr<game::Scenario>& scenario);
    void onEnter() override;
    void onExit() override;
    // The map scene takes the place of the stand-in.
    void enterTargetScene();

    glimmerix::ui::WidgetNode* getTitleCard() const { return titleCard; }
    cocos2d::Scene* getTarget() const { return target; }

protected:
    LoadingSceneTransition() = default;
    ~LoadingSceneTransition() override;

private:
    std::shared_ptr<game::Scenario> scenario;
    cocos2d::Scene* target = nullptr;
    glimmerix::ui::WidgetNode* titleCard = nullptr;
};

} // namespace vhui
