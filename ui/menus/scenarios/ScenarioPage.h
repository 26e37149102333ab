// The page of one scenario in the new-game window: title, banner, description and a table of
// its map size, difficulty and (military scenarios) soldiers, with a start button. Starting a
// military sandbox map first asks whether bandits attack (the answer is kept in the profile as
// "sandbox.military.enabled"); closing that question starts nothing. A game that cannot be made
// leaves the window and the enabled button where they are and says why.
#pragma once

#include "framework/core/Properties.h"
#include "ui/window/PageContentWidget.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace game {
class Scenario;
}

namespace glimmerix::ui {
class TableLayoutWidget;
}

namespace vhui {

class QuestionPopupWidget;
class ToggleWidget;
class UiButtonWidget;

class ScenarioPage : public window::PageContentWidget {
public:
    static constexpr const char* StartText = "T_LEVELSELECTION_START_GAME";
    static constexpr const char* StartIcon = "subcat_icon_play_s.png";
    static constexpr const char* StartButtonId = "start_game";
    static constexpr const char* BanditQuestion = "T_LEVELSELECTION_ENABLE_BANDITS_QUESTION";
    static constexpr const char* BanditHint = "hint_banditattack.png";
    static constexpr const char* BanditsProfileKey = "sandbox.military.enabled";
    static constexpr const char* BannerPrefix = "images/banner_console/menu_banner_";

    // One row of the property table; a toggle (none on this page) follows the row's focus.
    class PropertyEntryWidget : public glimmerix::ui::Widget {
    public:
        void build() override;
        void onStateChanged(int state) override;
        glimmerix::ui::Command::Result dispatchCommand(const std::string& command,
                                                       glimmerix::ui::Event& event) override;

        ToggleWidget* toggle = nullptr;
        std::function<bool()> valueGetter;

    protected:
        friend class glimmerix::ui::Widget;
        PropertyEntryWidget() = default;
    };

    // What starts the game with the start properties; the default makes the loading scene and
    // fades to it. False when no game could be made.
    using Starter = std::function<bool(const std::shared_ptr<game::Scenario>&, const glimmerix::Properties&)>;

    void init(const window::PageContext& context, std::shared_ptr<game::Scenario> scenario);
    using glimmerix::ui::Widget::init;

    void build() override;
    void onPageShown() override;

    void addPropertyRow(glimmerix::ui::TableLayoutWidget* table, const std::string& icon,
                        const std::string& name, const std::string& value);
    // The start button's action; the bandit question when one is asked.
    QuestionPopupWidget* onStartPressed();
    void startScenario(glimmerix::Properties properties);

    // The difficulty's face.
    static std::string difficultyIcon(const std::string& difficulty);
    // The properties a new game of the scenario starts with, before the bandit answer.
    static glimmerix::Properties startProperties(const game::Scenario& scenario);

    void setStarter(Starter value) { starter = std::move(value); }
    const std::shared_ptr<game::Scenario>& getScenario() const { return scenario; }
    UiButtonWidget* getStartButton() const { return startButton; }
    const std::vector<PropertyEntryWidget*>& getEntries() const { return entries; }

protected:
    friend class glimmerix::ui::Widget;
    ScenarioPage() = default;

private:
    std::shared_ptr<game::Scenario> scenario;
    std::vector<PropertyEntryWidget*> entries;
    UiButtonWidget* startButton = nullptr;
    Starter starter;
};

} // namespace vhui
