// The HUD overlay: the UI stack's overlay state of the map scene, above every page. Today it holds
// the saving indicator, a short text in the lower right corner while a save runs that shows the
// save's result for a moment. The HUD's bars and the controller hint bar join it with the HUD.
#pragma once

#include "scenes/SceneBase.h"
#include "ui/framework/RefPtr.h"
#include "ui/framework/UiState.h"

namespace glimmerix::ui {
class TextWidget;
}

namespace game::scenes::mapscene {

class MapScene;

class Overlay : public glimmerix::ui::UiState {
public:
    static constexpr const char* SavingText = "T_SAVING";
    static constexpr const char* SavedText = "T_SAVED";
    static constexpr const char* SaveFailedText = "T_SAVE_FAILED";
    // How long the result stays after the save.
    static constexpr float ResultDuration = 1.5f;

    static Overlay* create(MapScene* scene);

    void playSavingAnimation();
    // 2 succeeded, 1 failed.
    void setSavingResult(int result);
    void setActions(const game::scenes::SceneBase::ActionSet& actions) {}

    void onLayout(const cocos2d::Rect& rect) override;
    cocos2d::Size computeSize(float maxWidth, float maxHeight) override;
    bool hitTest(const cocos2d::Vec2& worldPoint) override { return false; }

    bool isSavingShown() const;
    // 0 while none was shown, 3 while saving, else the last result.
    int getSavingState() const { return savingState; }

protected:
    friend class glimmerix::ui::Widget;
    Overlay();

private:
    void buildContent();

    MapScene* scene = nullptr;
    glimmerix::ui::RefPtr<glimmerix::ui::Widget> root;
    glimmerix::ui::TextWidget* savingLabel = nullptr;
    int savingState = 0;
};

} // namespace game::scenes::mapscene
