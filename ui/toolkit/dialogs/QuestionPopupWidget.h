// A message box asking yes or no: Yes ("bt.accept") stands left of No ("bt.decline"), No has the
// focus, and each runs its own handler before the popup closes. The building-bound variant closes
// by itself when its building leaves the map or is demolished. The scenes make theirs in one call
// from a text key and the two answers; made without a yes answer it is a message whose one button
// ("T_UI_OK") answers no.
#pragma once

#include "game/world/Building.h"
#include "ui/toolkit/dialogs/MessageBoxWidget.h"

#include <functional>

namespace vhui {

class QuestionPopupWidget : public MessageBoxBaseWidget {
public:
    static constexpr const char* AcceptId = "bt.accept";
    static constexpr const char* DeclineId = "bt.decline";

    static constexpr const char* YesText = "T_UI_YES";
    static constexpr const char* NoText = "T_UI_NO";
    static constexpr const char* ConfirmText = "T_UI_OK";

    static QuestionPopupWidget* create() { return Widget::create<QuestionPopupWidget>(); }
    // The text key as the body, with an optional detail line under it. Autoreleased; null when it
    // cannot be built.
    static QuestionPopupWidget* create(const std::string& textKey, std::function<void()> onYes,
                                       std::function<void()> onNo, const std::string& detail = {});

    void build() override;

    void setOnAccept(std::function<void()> handler) { acceptHandler = std::move(handler); }
    void setOnDecline(std::function<void()> handler) { declineHandler = std::move(handler); }
    // Run the handler, if any, then close.
    virtual void onAccept();
    virtual void onDecline();
    // The answers as the buttons give them: the id recorded, then onAccept or onDecline.
    void answerYes();
    void answerNo();

    const std::string& getTextKey() const { return textKey; }
    const std::string& getDetail() const { return detail; }
    // False for the message made without a yes answer.
    bool isQuestion() const { return question; }

    glimmerix::ui::ButtonWidget* getYesButton() const { return yesButton; }
    glimmerix::ui::ButtonWidget* getNoButton() const { return noButton; }

protected:
    friend class glimmerix::ui::Widget;
    QuestionPopupWidget() = default;

private:
    glimmerix::ui::ButtonWidget* noButton = nullptr;
    glimmerix::ui::ButtonWidget* yesButton = nullptr;
    std::function<void()> declineHandler;
    std::function<void()> acceptHandler;
    std::string textKey;
    std::string detail;
    bool question = true;
};

class QuestionPopupBuildingDependendWidget : public QuestionPopupWidget, public game::map::BuildingListener {
public:
    static QuestionPopupBuildingDependendWidget* create()
    {
        return Widget::create<QuestionPopupBuildingDependendWidget>();
    }

    // Binds the popup to the building and listens to it (once).
    void setBuilding(game::map::Building* value);
    game::map::Building* getBuilding() const { return building; }

    void onRemovedFromMap() override;
    void onDemolished() override;

protected:
    friend class glimmerix::ui::Widget;
    QuestionPopupBuildingDependendWidget() = default;
    ~QuestionPopupBuildingDependendWidget() override;

private:
    void leaveBuilding();

    game::map::Building* building = nullptr;
};

} // namespace vhui
