/*
 * Decides whether a building may be repaired or demolished and runs the popups that ask the
 * player. askRepair and askDemolish first check whether the question makes sense and push a plain
 * message if it does not. Otherwise they push a question whose accept handler looks up the
 * building again and acts on it. The callers' callbacks are moved into that handler, so they run
 * after the answer and not during the call.
 */
#include "ui/buildmenu/BuildingQuestions.h"

#include "content/buildings/BuildingRules.h"
#include "content/townsfolk/FireAction.h"
#include "game/eco/GlobalStock.h"
#include "game/eco/Stock.h"
#include "game/instance/GameInstance.h"
#include "game/world/Building.h"
#include "game/world/BuildingClass.h"
#include "game/world/MapObject.h"
#include "ui/framework/AnimatedFrameWidget.h"
#include "ui/framework/RefPtr.h"
#include "ui/framework/UiStack.h"
#include "ui/hud/values/ResourceCostRows.h"
#include "ui/toolkit/dialogs/MessageBoxWidget.h"
#include "ui/toolkit/dialogs/QuestionPopupWidget.h"

#include <vector>

namespace vhui::buildingquestions {

namespace {

// Null without a game; the callers below either test for that or pass it on to the cost row.
game::eco::GlobalStock* stockOf(game::GameInstance* game)
{
    return game ? game->getGlobalStock() : nullptr;
}

void addCosts(MessageBoxBaseWidget* box, game::GameInstance* game, const game::eco::ResourceList& costs)
{
    game::widgets::addResourceCostsRow(box, costs.getEntries(), stockOf(game));
}

// The box is already on the stack when it is returned, so callers can still add to it but must not
// push it again.
MessageBoxWidget* pushMessage(glimmerix::ui::UiStack* stack, const std::string& text)
{
    MessageBoxWidget* box = MessageBoxWidget::create();
    if (!box) {
        return nullptr;
    }
    box->setText(text);
    stack->push(box);
    return box;
}

} // namespace

// Only an active fire in one of these two states counts; a fire in another state does not block a
// repair.
bool isBurning(const game::map::Building* building)
{
    const varnholt::FireAction* fire = building ? varnholt::FireAction::findActive(building) : nullptr;
    return fire &&
           (fire->state == varnholt::FireAction::Burning || fire->state == varnholt::FireAction::Spreading);
}

// A decay rate of exactly 0 marks a class that never needs repairs.
bool canBeRepaired(const game::map::Building* building)
{
    const game::map::BuildingClass* type = building ? building->getBuildingClass() : nullptr;
    return type && type->getDecayRate() != 0.0f && !isBurning(building);
}

bool canBeDemolished(const game::map::Building* building)
{
    return building && building->getBuildingClass() && building->isErasable();
}

bool needsRepair(const game::map::Building* building, float threshold)
{
    // Durability counts down from 1. At 0.9 the loss is 0.1, which reaches a threshold of 0.05; at
    // 0.97 it is 0.03 and does not. With a threshold of 0 an undamaged building passes too, as 0
    // >= 0.
    return building && 1.0f - building->getDurability() >= threshold;
}

bool storageAllowsDemolish(const game::map::Building* building, game::GameInstance* game)
{
    if (!building || !building->getBuildingClass()) {
        return true;
    }
    // A class that adds no storage takes no room away when it goes, so the stockyard need not be
    // looked at.
    if (building->getBuildingClass()->getStockyardCapacity(game) <= 0.0f) {
        return true;
    }
    game::eco::GlobalStock* stock = stockOf(game);
    std::shared_ptr<game::eco::Stockyard> stockyard = stock ? stock->getStockyard() : nullptr;
    if (!stockyard) {
        return true;
    }
    // With a capacity of 500 and 350 stored, 150 is free, so a building that provides 100 may go.
    // With 420 stored only 80 is free and the demolition is refused.
    const float freeCapacity = stockyard->getCapacity() - stockyard->getStoredAmount();
    return const_cast<game::map::Building*>(building)->getCapacity() <= freeCapacity;
}

MessageBoxBaseWidget* showNoMoney(glimmerix::ui::UiStack* stack, game::GameInstance* game,
                                  const game::eco::ResourceList& costs)
{
    if (!stack) {
        return nullptr;
    }
    MessageBoxWidget* box = pushMessage(stack, NoMoneyText);
    if (box) {
        box->setOkText(AbortText);
        addCosts(box, game, costs);
    }
    return box;
}

MessageBoxBaseWidget* askRepair(glimmerix::ui::UiStack* stack, game::GameInstance* game,
                                game::map::Building* building, float threshold,
                                BuildingGetter currentBuilding, std::function<void()> onRepaired)
{
    if (!stack || !building) {
        return nullptr;
    }
    // The threshold is tested before the costs, so a building in good repair gets the no-repairs
    // message even when the town has no money.
    if (!needsRepair(building, threshold)) {
        return pushMessage(stack, NoRepairsText);
    }
    game::eco::GlobalStock* stock = stockOf(game);
    const game::eco::ResourceList costs = building->getMissingRepairCosts();
    // A missing stock is treated like one that cannot pay.
    if (!stock || !stock->canAfford(costs)) {
        return showNoMoney(stack, game, costs);
    }
    QuestionPopupBuildingDependendWidget* question = QuestionPopupBuildingDependendWidget::create();
    if (!question) {
        return nullptr;
    }
    question->setBuilding(building);
    question->setText(RepairText);
    addCosts(question, game, costs);
    // The handler keeps its own reference to the stack, because it may have to push the no-money
    // message long after this function has returned.
    glimmerix::ui::RefPtr<glimmerix::ui::UiStack> heldStack(stack);
    question->setOnAccept([question, game, heldStack, currentBuilding = std::move(currentBuilding),
                           onRepaired = std::move(onRepaired)]() {
        // Without a getter the question's own building serves: it forgets a building that went.
        game::map::Building* target = currentBuilding ? currentBuilding() : question->getBuilding();
        if (!game || !target) {
            // Nothing left to repair: the caller's closing still applies.
            if (onRepaired) {
                onRepaired();
            }
            return;
        }
        // Paid at the durability of the moment of the answer.
        const game::eco::ResourceList now = target->getMissingRepairCosts();
        // The return value decides between the caller's callback and the no-money message;
        // onRepaired does not run when the payment fails.
        if (varnholt::repairBuilding(target, now)) {
            if (onRepaired) {
                onRepaired();
            }
            return;
        }
        // The stock fell since the question was asked. The question goes first: whatever lies
        // above it on the stack would go with it.
        question->close();
        showNoMoney(heldStack.get(), game, now);
    });
    stack->push(question);
    return question;
}

MessageBoxBaseWidget* askDemolish(glimmerix::ui::UiStack* stack, game::GameInstance* game,
                                  game::map::Building* building, bool boundToBuilding,
                                  BuildingGetter currentBuilding, std::function<void()> onAnswered)
{
    if (!stack || !building) {
        return nullptr;
    }
    // Refused before any question is made, so onAnswered does not run in this case.
    if (!storageAllowsDemolish(building, game)) {
        return pushMessage(stack, StorageFullText);
    }
    QuestionPopupWidget* question = nullptr;
    // Only the bound kind of question knows its building. The plain one relies entirely on the
    // caller's getter.
    if (boundToBuilding) {
        auto* bound = QuestionPopupBuildingDependendWidget::create();
        if (bound) {
            bound->setBuilding(building);
        }
        question = bound;
    } else {
        question = QuestionPopupWidget::create();
    }
    if (!question) {
        return nullptr;
    }
    question->setText(DemolishText);
    if (auto* overlay = question->getOverlayFrame()) {
        overlay->setColor(cocos2d::Color3B(255, 101, 0));
    }
    // The static cast holds because the same flag chose the bound type above.
    auto* bound = boundToBuilding ? static_cast<QuestionPopupBuildingDependendWidget*>(question) : nullptr;
    question->setOnAccept(
        [bound, currentBuilding = std::move(currentBuilding), onAnswered = std::move(onAnswered)]() {
            // A getter, if given, has the last word: when it returns null, the bound building is
            // not used instead. With neither a getter nor a binding nothing is demolished and only
            // onAnswered runs.
            game::map::Building* target = currentBuilding ? currentBuilding() : nullptr;
            if (!currentBuilding && bound) {
                target = bound->getBuilding();
            }
            if (target) {
                target->demolish(DemolishCause);
            }
            if (onAnswered) {
                onAnswered();
            }
        });
    stack->push(question);
    return question;
}

} // namespace vhui::buildingquestions
