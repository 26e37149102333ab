/*
 * Shows the visible side of trading at a guild by reacting to game and building callbacks.
 * Creating the node registers the drawable as a trade listener, and both detaching and destruction
 * undo that. Visitor slot changes start or drop the animated stalls, while a trade fills a pending
 * list that a scheduler callback works through entry by entry. The list and its index belong
 * together and are reset together.
 */
#include "content/buildings/drawables/TradeGuildDrawable.h"

#include "engine/2d/Sprite.h"
#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"
#include "game/drawables/SelectionShape.h"
#include "game/instance/GameInstance.h"

namespace game::drawables {

using cocos2d::Node;
using cocos2d::Sprite;
using cocos2d::Vec2;

namespace {

struct Stall {
    const char* slot;
    const char* animation;
    int zOrder;
};

// The array index is also the index into m_stalls, so both must keep the same order and length.
const Stall Stalls[2] = {{"tradeguild1", "ani_market_03", TradeGuildDrawable::FirstStallZOrder},
                         {"tradeguild2", "ani_market_04", TradeGuildDrawable::SecondStallZOrder}};

cocos2d::Scheduler* scheduler()
{
    // Peeking does not insist on a director, so callers must handle null, for instance in a
    // destructor that runs during shutdown.
    cocos2d::Director* director = cocos2d::Director::peekInstance();
    return director ? director->getScheduler() : nullptr;
}

} // namespace

TradeGuildDrawable::TradeGuildDrawable(map::Building* building)
    : ProductionBuildingDrawable(building, "_00.0.png")
{
}

TradeGuildDrawable::~TradeGuildDrawable()
{
    stopListening();
    // The scheduled lambda holds a plain this pointer, so it must be gone before the object is.
    if (cocos2d::Scheduler* running = scheduler()) {
        running->unscheduleAllForTarget(this);
    }
}

void TradeGuildDrawable::stopListening()
{
    // m_game is non-null exactly while registered, which makes a second call, as from detach and
    // then the destructor, do nothing.
    if (m_game) {
        m_game->removeListener(static_cast<TradeListener*>(this));
        m_game = nullptr;
    }
}

void TradeGuildDrawable::onNodeCreated(Node* created)
{
    if (Sprite* picture = getPicture()) {
        picture->setLocalZOrder(1);
    }
    ProductionBuildingDrawable::onNodeCreated(created);
    // The node can be created more than once; the check on m_game keeps the listener registered
    // once.
    if (!m_game && building && building->getGame()) {
        m_game = building->getGame();
        m_game->addListener(static_cast<TradeListener*>(this));
    }
}

void TradeGuildDrawable::detach()
{
    stopListening();
    // The base's detach leaves the building and unschedules every callback of the drawable.
    ProductionBuildingDrawable::detach();
}

void TradeGuildDrawable::onVisitorSlotChanged(map::VisitorSlot* slot, int status, map::Unit* unit)
{
    ProductionBuildingDrawable::onVisitorSlotChanged(slot, status, unit);
    Node* main = getMainNode();
    const std::string name = slotName(slot);
    for (int i = 0; i < 2; ++i) {
        if (name != Stalls[i].slot) {
            continue;
        }
        if (status != 3) {
            drop(m_stalls[i]);
        } else if (!m_stalls[i] && main) {
            m_stalls[i] = makeAnimated(std::string(Stalls[i].animation) + ".0.png", Stalls[i].animation,
                                       0.05f, Vec2(0.5f, 0.0f));
            if (m_stalls[i]) {
                main->addChild(m_stalls[i], Stalls[i].zOrder);
            }
        }
    }
}

void TradeGuildDrawable::onAutoTradeExecuted(const eco::ResourceList& goods)
{
    m_pending = goods.getEntries();
    m_next = 0;
    cocos2d::Scheduler* running = scheduler();
    if (!running) {
        return;
    }
    // Scheduling again only sets the interval anew, so a new trade restarts the sequence.
    running->unschedule(ShowNextKey, this);
    running->schedule([this](float) { showNextResourceChange(); }, this, ShowInterval, false, ShowNextKey);
}

void TradeGuildDrawable::showNextResourceChange()
{
    // With three entries, calls one to three show them and the fourth unschedules. Losing the
    // building ends the sequence early.
    if (building && m_next < m_pending.size()) {
        const eco::ResourceAmount change = m_pending[m_next++];
        if (change.amount > 0.0f) {
            showResourceGain(change.resource, change.amount);
        } else {
            showResourceLoss(change.resource, change.amount);
        }
    } else if (cocos2d::Scheduler* running = scheduler()) {
        running->unschedule(ShowNextKey, this);
    }
}

SelectionShape* TradeGuildDrawable::getSelectionShape()
{
    // One static shape serves every guild, so callers share it and must not delete it.
    static PolygonShape shape({{64.25f, 46.5f},   {42.75f, 34.5f},   {-2.75f, 27.5f},  {-2.75f, 32.0f},
                               {-52.25f, 46.5f},  {-47.75f, 68.5f},  {-40.25f, 71.5f}, {-39.25f, 94.5f},
                               {-19.25f, 107.5f}, {-12.25f, 102.5f}, {-5.75f, 104.5f}, {-5.75f, 114.5f},
                               {-0.75f, 117.5f},  {3.25f, 115.0f},   {5.75f, 114.5f},  {26.75f, 126.5f},
                               {33.25f, 123.5f},  {48.75f, 97.0f},   {47.25f, 86.5f},  {49.25f, 59.0f},
                               {63.75f, 53.5f}});
    return &shape;
}

} // namespace game::drawables
