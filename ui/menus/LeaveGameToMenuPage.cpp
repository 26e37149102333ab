#include "ui/menus/LeaveGameToMenuPage.h"

#include "framework/l10n/Localization.h"
#include "scenes/mapscene/MapScene.h"
#include "ui/framework/LinearLayoutWidget.h"
#include "ui/framework/UiState.h"
#include "ui/menus/QuestionAsking.h"
#include "ui/toolkit/ButtonWidgets.h"
#include "ui/toolkit/MakeWidget.h"
#include "ui/toolkit/SelectorWidgets.h"

namespace vhui {

using namespace glimmerix::ui;

void LeaveGameToMenuPage::build()
{
    PageContentWidget::build();
    auto* column = makeWidget<LinearLayoutWidget>();
    column->setOrientation(0);
    column->setGap(12.0f);
    column->setHorizontalAlignment(AlignCentre);
    column->setVerticalAlignment(AlignCentre);
    column->setChildHorizontalAlignment(AlignFill);
    const std::pair<const char*, const char*> entries[] = {{SaveAndExitId, "{T_GAME_MENU_SAVE_AND_EXIT}"},
                                                           {ExitId, "{T_GAME_MENU_EXIT_WITHOUT_SAVING}"}};
    for (const auto& [id, text] : entries) {
        auto* button = makeWidget<UiButtonWidget>();
        button->setId(id);
        button->setText(text);
        button->getLabel()->setTextWidth(320.0f);
        const bool save = std::string(id) == SaveAndExitId;
        button->setOnAction([this, save]() {
            if (save) {
                askSaveAndExit();
            } else {
                exitWithoutSaving();
            }
        });
        column->addChild(button);
    }
    auto* selector = makeWidget<SubmenuSelectorWidget>();
    selector->setHorizontalAlignment(AlignCentre);
    selector->setVerticalAlignment(AlignCentre);
    selector->setContent(column);
    getContentBody()->setContent(selector);
}

void LeaveGameToMenuPage::askSaveAndExit()
{
    game::scenes::mapscene::MapScene* scene = getPageContext().scene;
    if (!scene) {
        return;
    }
    UiStack* stack = nullptr;
    for (Widget* w = this; w && !stack; w = w->getParentWidget()) {
        if (auto* state = dynamic_cast<UiState*>(w)) {
            stack = state->getStack();
        }
    }
    askQuestion(stack ? stack : scene->getUiStack(), qvutil::Localization::getTextRef(Question),
                [scene]() { scene->saveGame(); });
}

void LeaveGameToMenuPage::exitWithoutSaving()
{
    if (game::scenes::mapscene::MapScene* scene = getPageContext().scene) {
        scene->exitToMainMenu();
    }
}

} // namespace vhui
