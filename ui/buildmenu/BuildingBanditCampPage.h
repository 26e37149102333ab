// The only tab ("bandit_camp") of a bandit camp's context menu: the camp's description, the
// town's soldiers (all, knocked out, available) and the bottom bar of the moment it was built:
// while no attack on the camp is under way, a slider choosing how many soldiers go (at most four
// at once, at most those available) and the attack button; during an attack, the retreat button.
// The attack or retreat button takes the focus at every layout; the slider moves while the
// button has it.
//
// Attack and retreat act on the camp the page knows then: a camp destroyed meanwhile only closes
// the window.
#pragma once

#include "ui/buildmenu/BuildingContextMenuBasePage.h"
#include "ui/framework/TableLayoutWidget.h"
#include "ui/framework/TextWidget.h"
#include "ui/toolkit/ButtonWidgets.h"
#include "ui/toolkit/controls/SliderWidget.h"

#include <string>

namespace vhui {

class BuildingBanditCampPage : public BuildingContextMenuBasePage {
public:
    static constexpr int TextStyle = 9;
    // Soldiers sent at once, at most.
    static constexpr int MaxSoldiersSent = 4;
    static constexpr const char* SoldierIcon = "icon_unitclass_soldier.png";
    static constexpr const char* ButtonIcon = "subcat_icon_military_s.png";
    static constexpr const char* DescriptionBackground = "selected_fade.png";
    static constexpr const char* ValueBackground = "short_lable_bg.png";
    static constexpr const char* AvailableText = "T_STATISTICS_MENU_MILITARY_OVERVIEW_SOLDIERS_AVAILABLE";
    static constexpr const char* SoldiersText = "T_STATISTICS_MENU_MILITARY_OVERVIEW_SOLDIERS";
    static constexpr const char* DazedText = "T_STATISTICS_MENU_MILITARY_OVERVIEW_SOLDIERS_DAZED";
    static constexpr const char* SendTitle = "T_CONTEXT_MENU_SEND_SOLDIERS";
    static constexpr const char* AttackText = "T_CONTEXT_MENU_ATTACK";
    static constexpr const char* SentTitle = "T_CONTEXT_MENU_SOLDIERS_SENT";
    static constexpr const char* RetreatText = "T_CONTEXT_MENU_SOLDIERS_RETREAT";
    static constexpr const char* BlockedSound = "sfx_ui_action_blocked";
    static constexpr const char* AttackSound = "sfx_ui_soldiers_attack_start";
    static constexpr const char* RetreatSound = "sfx_ui_soldiers_attack_retreat";
    static constexpr const char* ActionButtonId = "bandit_camp_action";
    static constexpr const char* SliderId = "bandit_camp_soldiers";

    // The slider's upper end for that many available soldiers: all of them up to four.
    static int sliderLimit(int available);
    // The slider's value as the value text shows it; "0" for a value that is no number.
    static std::string valueText(float value);

    void build() override;
    void onLayout(const cocos2d::Rect& rect) override;

    void onSoldierCountChanged(SliderWidget* slider, float value);
    void updateAttackButton();
    // Sends the chosen soldiers against the camp and closes the window.
    void attack();
    // Calls the soldiers back from the camp and closes the window.
    void retreat();

    int getSoldiersToSend() const { return soldiersToSend; }
    ContainerButtonWidget* getActionButton() const { return actionButton.get(); }
    SliderWidget* getSlider() const { return slider.get(); }
    glimmerix::ui::TextWidget* getValueText() const { return valueLabel.get(); }
    glimmerix::ui::LinearLayoutWidget* getSendBar() const { return sendBar.get(); }
    glimmerix::ui::LinearLayoutWidget* getSentBar() const { return sentBar.get(); }
    glimmerix::ui::TableLayoutWidget* getSoldierTable() const { return soldierTable.get(); }

protected:
    friend class glimmerix::ui::Widget;
    BuildingBanditCampPage() = default;
    ~BuildingBanditCampPage() override;

private:
    void addDescription();
    void addSoldierTable();
    void addTableRow(glimmerix::ui::TableLayoutWidget* table, const std::string& label,
                     const std::string& value);
    void buildSendSoldiersBar();
    void buildSoldiersSentBar();
    ContainerButtonWidget* makeActionButton(const char* text, glimmerix::ui::Widget* content,
                                            void (BuildingBanditCampPage::*handler)());
    glimmerix::ui::TextWidget* makeText(const std::string& text) const;
    void closeMenu();
    int countAvailable() const;

    glimmerix::ui::RefPtr<glimmerix::ui::LinearLayoutWidget> list;
    glimmerix::ui::RefPtr<glimmerix::ui::LinearLayoutWidget> sendBar;
    glimmerix::ui::RefPtr<glimmerix::ui::LinearLayoutWidget> sentBar;
    glimmerix::ui::RefPtr<glimmerix::ui::TextWidget> valueLabel;
    glimmerix::ui::RefPtr<ContainerButtonWidget> actionButton;
    glimmerix::ui::RefPtr<glimmerix::ui::Widget> description;
    glimmerix::ui::RefPtr<SliderWidget> slider;
    glimmerix::ui::RefPtr<glimmerix::ui::TableLayoutWidget> soldierTable;
    int soldiersToSend = 0;
};

} // namespace vhui
