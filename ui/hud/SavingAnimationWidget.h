// The HUD's save icon at the bottom left: while a save runs it pulses between full and half
// opacity, once the save has been written it fades out, and when writing failed it turns red,
// flickers and fades out. The save's outcome is read only at the end of each pulse, so the first
// pulse of a save always runs to its end.
#pragma once

#include "ui/framework/AnimatedFrameWidget.h"
#include "ui/framework/RefPtr.h"

namespace game::scenes::mapscene {

class SavingAnimationWidget : public glimmerix::ui::Widget {
public:
    enum State : int { Saving = 0, Failed = 1, Finished = 2 };

    static constexpr const char* FrameId = "savegame_animation_frame";
    static constexpr const char* IconImage = "save_icon.png";

    void build() override;
    cocos2d::Size computeSize(float maxWidth, float maxHeight) override;
    void onLayout(const cocos2d::Rect& rect) override;

    // Starts the icon for a new save (state Saving), from opacity 0 and white.
    void play();
    // Written by the save: Finished after writing, Failed when writing failed.
    void setState(int value) { state = value; }
    int getState() const { return state; }
    glimmerix::ui::AnimatedFrameWidget* getFrame() const { return frame.get(); }
    // Whether the icon is on screen.
    bool isShown() const;

protected:
    friend class glimmerix::ui::Widget;
    SavingAnimationWidget() = default;

private:
    // The end of a sequence: pulse again, fade out, or show the failure, by state.
    void step();

    int state = Finished;
    glimmerix::ui::RefPtr<glimmerix::ui::AnimatedFrameWidget> frame;
};

} // namespace game::scenes::mapscene
