// The strip above the save, load and scenario pages that warns when the saves take much disk
// space: "T_SAVEGAMES_WARNING_SIZE_NEW" with the megabytes in red over a red fade, shown from
// 48,000,000 bytes on and collapsed below. It hears every new total of the save-size watcher
// while it lives.
#pragma once

#include "game/instance/VarnholtSaveGameSpaceWatcher.h"
#include "ui/framework/RefPtr.h"
#include "ui/framework/Widget.h"

#include <cstdint>
#include <string>

namespace glimmerix::ui {
class FrameWidget;
class TextAreaWidget;
} // namespace glimmerix::ui

namespace vhui {

class SaveGameSpaceWarningWidget : public glimmerix::ui::Widget,
                                   public varnholt::VarnholtSaveGameSpaceListener {
public:
    static constexpr std::uint64_t WarningBytes = 48000000;
    static constexpr const char* WarningText = "T_SAVEGAMES_WARNING_SIZE_NEW";
    static constexpr int TextStyle = 15;

    static SaveGameSpaceWarningWidget* create();

    void build() override;
    cocos2d::Size computeSize(float maxWidth, float maxHeight) override;
    void onLayout(const cocos2d::Rect& rect) override;

    void onSaveGameSpaceChanged(std::uint64_t total) override;
    // Reads the watcher's total and shows it.
    void updateSaveSpaceWarning();
    void updateSaveSpaceWarning(std::uint64_t total);

    // The warning's text for a total: the megabytes with one decimal in the language's format.
    static std::string warningText(std::uint64_t total);

    glimmerix::ui::TextAreaWidget* getText() const { return text.get(); }

protected:
    friend class glimmerix::ui::Widget;
    SaveGameSpaceWarningWidget();
    ~SaveGameSpaceWarningWidget() override;

private:
    glimmerix::ui::RefPtr<glimmerix::ui::FrameWidget> frame;
    glimmerix::ui::RefPtr<glimmerix::ui::TextAreaWidget> text;
};

} // namespace vhui
