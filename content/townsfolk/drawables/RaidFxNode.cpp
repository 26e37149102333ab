/*
 * Shows a running raid on the building's drawable. The maker set by installRaidPresentation
 * creates a node, adds it to the drawable and returns a holder, through which the raid then passes
 * its states, progress and party changes. setState switches between three displays, each with its
 * own shown flag: status indicator, fight and effect. Cloud and effect hang under this node at the
 * gate, while indicator and fight icon share m_root, which is lent to the drawable as an icon and
 * taken back once neither is shown. Most show methods return early when their flag is set, so
 * repeated states are harmless.
 */
#include "content/townsfolk/drawables/RaidFxNode.h"

#include "content/townsfolk/BanditTasks.h"
#include "content/townsfolk/RaidAction.h"
#include "content/townsfolk/RaidParty.h"
#include "engine/2d/Sprite.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "framework/resources/ResourceManager.h"
#include "framework/skeleton/CCSpine.h"
#include "game/drawables/BuildingDrawable.h"
#include "game/drawables/BuildingEffects.h"
#include "game/drawables/DrawableFrames.h"
#include "game/drawables/ProgressSprite.h"
#include "game/instance/GameInstance.h"
#include "game/instance/SoundComponent.h"
#include "game/world/Building.h"
#include "game/world/TicketEntryHolder.h"
#include "game/world/Unit.h"

#include <algorithm>
#include <cmath>

namespace varnholt {

namespace {

constexpr int StatusIconRow = -9;
// Seconds for the fades and scalings by which displays appear and vanish; fighter icons that
// change opacity use it too.
constexpr float Fade = 0.2f;

cocos2d::Sprite* sprite(const std::string& name)
{
    return game::drawables::createSpriteOfFrame(name);
}

// The owner of a raid's effect node: takes it off the building's drawable when the raid lets go.
class RaidFxHolder : public RaidFx {
public:
    // The holder keeps its own reference because create returns an autoreleased node. m_node
    // therefore stays valid for every forwarded call, even if the drawable drops its child first.
    explicit RaidFxHolder(RaidFxNode* node) : m_node(node) { m_node->retain(); }
    ~RaidFxHolder() override
    {
        // Removal comes before the release: it runs onExit on a node that is in the scene, and
        // that needs the node alive. The reference given up afterwards is the one taken in the
        // constructor.
        m_node->removeFromParent();
        m_node->release();
    }
    void setState(int state) override { m_node->setState(state); }
    void setProgress(float progress) override { m_node->setProgress(progress); }
    void refresh() override { m_node->refresh(); }
    void showKnockedDown(game::map::Unit* unit) override { m_node->showKnockedDown(unit); }

private:
    RaidFxNode* m_node;
};

} // namespace

// Two-step construction: on success the node is autoreleased, so a caller that wants to keep it
// has to retain it or add it to a parent.
RaidFxNode* RaidFxNode::create(RaidAction* raid)
{
    auto* node = new RaidFxNode();
    if (!node->initWithRaid(raid)) {
        // A plain delete is enough, as nothing else refers to the node yet. m_root is still null
        // at this point, which is why the destructor checks it.
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

RaidFxNode::~RaidFxNode()
{
    if (m_root) {
        m_root->release();
    }
}

// Builds the sprites once, all hidden, so that the show methods mostly just start actions. A
// missing image leaves its pointer null and the rest still works, so later code tests each sprite
// before using it.
bool RaidFxNode::initWithRaid(RaidAction* raid)
{
    game::map::Building* building = raid ? raid->getBuilding() : nullptr;
    m_drawable =
        building ? dynamic_cast<game::drawables::BuildingDrawable*>(building->getDrawable()) : nullptr;
    // Checked before anything is created. Once create has returned a node, m_drawable is non-null,
    // which the maker and showKnockedDown rely on.
    if (!m_drawable || !init()) {
        return false;
    }
    m_raid = raid;
    // The facing is passed to getTileAnchor. A 1x1 building keeps -1. For larger ones gate A of 0
    // gives 5 and everything else 3, with gate B of 0 winning at the corner: gate (0, 2) gives 5,
    // (0, 0) and (1, 2) give 3.
    if (building->getWidth() > 1 || building->getHeight() > 1) {
        m_facing = raid->getGateA() == 0 ? 5 : 3;
        if (raid->getGateB() == 0) {
            m_facing = 3;
        }
    }

    m_indicator = sprite("burgler_indicator.png");
    m_root = cocos2d::Node::create();
    // The root has a parent only while it is shown as an icon, so this reference keeps it and its
    // children alive in between. The destructor gives it up.
    m_root->retain();
    // The 48x48 fallback lets the fight icon be centred even when the indicator image is missing.
    m_root->setContentSize(m_indicator ? m_indicator->getContentSize() : cocos2d::Size(48, 48));
    const cocos2d::Size size = m_root->getContentSize();

    m_cloudLayer = cocos2d::Node::create();
    // Gate coordinates count from the opposite end to the anchor's tiles: with a width of 3, gate
    // A of 0 becomes tile 2 and gate A of 2 becomes tile 0. showKnockedDown repeats this
    // calculation and has to stay in step with it.
    m_cloudLayer->setPosition(m_drawable->getTileAnchor(
        cocos2d::Vec2(static_cast<float>(building->getWidth() - 1 - raid->getGateA()),
                      static_cast<float>(building->getHeight() - 1 - raid->getGateB())),
        m_facing));
    // Halves everything below the layer, including child offsets. Cloud and effect are scaled by 2
    // to make up for it and end up at their natural size.
    m_cloudLayer->setScale(0.5f);
    addChild(m_cloudLayer);
    m_cloud = game::drawables::createAnimatedSprite("fighting_cloud_0", true, 0.1f);
    if (m_cloud) {
        m_cloud->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
        m_cloud->setPosition(cocos2d::Vec2::ZERO);
        m_cloud->setVisible(false);
        m_cloud->setScale(2.0f);
        m_cloud->setOpacity(0);
        m_cloudLayer->addChild(m_cloud);
    }

    // The overlay is a child of the fight icon, so without that image there is no overlay either
    // and playStrike falls back to showFight.
    m_fightIcon = sprite("bandit_indicator.png");
    if (m_fightIcon) {
        m_fightIcon->setVisible(false);
        // Only the first fight grows from half size. hideFight ends at scale 0, so later ones grow
        // from nothing.
        m_fightIcon->setScale(0.5f);
        m_fightIcon->setPosition(cocos2d::Vec2(size.width * 0.5f, size.height * 0.5f));
        m_root->addChild(m_fightIcon);
        spine::CCSpineSkeletonData* data =
            util::ResourceManager::getInstance()->getSkeletonData("hud/fighting_overlay.json");
        m_overlay = data ? data->createNode() : nullptr;
        // The listener keeps the plain building pointer, so the building has to live as long as
        // the overlay can still play.
        if (m_overlay) {
            // The overlay's events reach the building as its own animation events.
            m_overlay->setEventListener([building](spine::TrackEntry*, const spine::Event* event) {
                if (event && event->data) {
                    game::map::onAnimationEvent(building, event->data->name, event->stringValue);
                }
            });
            const cocos2d::Size iconSize = m_fightIcon->getContentSize();
            m_overlay->setPosition(cocos2d::Vec2(iconSize.width * 0.5f, iconSize.height * 0.5f));
            m_overlay->setVisible(false);
            // Order 2 puts the overlay in front of the fighter icons, which updatePartyIcons adds
            // at order 1.
            m_fightIcon->addChild(m_overlay, 2);
        }
    }

    if (m_indicator) {
        m_indicator->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
        m_indicator->setVisible(false);
        // Starts at scale 0 so that the first showStatus lets it grow.
        m_indicator->setScale(0.0f);
        m_indicator->setPosition(cocos2d::Vec2(size.width * 0.5f, size.height * 0.5f));
        m_root->addChild(m_indicator);
    }
    m_progress = raid->getProgress();
    return true;
}

void RaidFxNode::onEnter()
{
    cocos2d::Node::onEnter();
    scheduleUpdate();
}

// Leaving the scene clears the status and fight flags, so that showStatus and showFight pass their
// guards again if the node is entered anew.
void RaidFxNode::onExit()
{
    m_fightShown = false;
    m_statusShown = false;
    if (m_cloud) {
        m_cloud->stopAllActions();
        m_cloud->setVisible(false);
    }
    if (m_effect) {
        m_effect->runAction(cocos2d::FadeOut::create(Fade));
    }
    // The icon name is shared by all raids on the building. Only a root that has a parent is this
    // node's own icon; without the check another raid's icon would be removed.
    if (m_drawable && m_root && m_root->getParent()) {
        m_drawable->removeIcon(StatusIcon);
    }
    cocos2d::Node::onExit();
}

// Advances the bar between calls of setProgress by the share of the duration that has passed: with
// a duration of 20, a frame of 0.1 adds 0.005. Nothing advances before showStatus has made the
// bar, and a duration of 0 is excluded because it is the divisor.
void RaidFxNode::update(float dt)
{
    if (m_raid && m_raid->getState() == RaidAction::Raiding && m_raid->getDuration() > 0.0f &&
        m_progressBar) {
        m_progress += dt / m_raid->getDuration();
        m_progressBar->setProgress(std::clamp(m_progress, 0.0f, 1.0f));
    }
}

// Replaces the value that update has been counting up. The stored value is not clamped, only the
// one given to the bar, and it is kept even while there is no bar.
void RaidFxNode::setProgress(float value)
{
    m_progress = value;
    if (m_progressBar) {
        m_progressBar->setProgress(std::clamp(value, 0.0f, 1.0f));
    }
}

// Turns a raid state into a change of displays. States without a case leave everything as it is.
void RaidFxNode::setState(int state)
{
    switch (state) {
    case RaidAction::New:
        showEffect();
        break;
    case RaidAction::Waiting:
        showEffect();
        showStatus();
        break;
    case RaidAction::Raiding:
        showEffect();
        showStatus();
        hideFight();
        break;
    case RaidAction::BattleStart:
    case RaidAction::StrikePending:
        // The fight comes first because hideStatus drops the shared root when no display is left.
        // With m_fightShown already set the root stays in place and the indicator can be seen
        // shrinking.
        showFight();
        hideStatus();
        hideEffect();
        if (state == RaidAction::StrikePending) {
            // Loops until the outcome of the strike starts another animation or hideFight hides
            // the overlay.
            playStrike("prepare", true);
        }
        break;
    case RaidAction::Hit:
        playStrike("hit", false);
        break;
    case RaidAction::Missed:
        playStrike("miss", false);
        break;
    case RaidAction::Parried:
        playStrike("block", false);
        break;
    default:
        break;
    }
}

// Shared by status and fight; when one has already put the root on the drawable, the other finds a
// parent and does nothing.
void RaidFxNode::showRoot()
{
    if (m_drawable && !m_root->getParent()) {
        m_drawable->showIcon(StatusIcon, StatusIconRow, m_root, 0);
    }
}

// Tests both flags at the moment it runs, which matters for the delayed call from hideFight: a
// status shown in the meantime keeps the root.
void RaidFxNode::removeRootWhenIdle()
{
    if (!m_statusShown && !m_fightShown && m_drawable && m_root->getParent()) {
        m_drawable->removeIcon(StatusIcon);
    }
}

void RaidFxNode::showStatus()
{
    // A building that shows a raid status already (another raid's) keeps it.
    if (m_statusShown || !m_indicator || (m_drawable->hasIcon(StatusIcon) && !m_root->getParent())) {
        // The flag stays false here, so the next Waiting or Raiding state tries again.
        return;
    }
    m_statusShown = true;
    const std::string& side = m_raid->getAttackers().side;
    const int kind = m_raid->getKind();
    std::string icon;
    // An attacking side with neither name leaves the icon name empty, and the indicator then
    // appears without a new icon.
    if (side == "bandits") {
        icon = kind == RaidAction::KindFire || kind == RaidAction::KindDemolish
                   ? "notification_building_bandit_igniting.png"
                   : "notification_building_bandit_inhouse.png";
    } else if (side == "townies") {
        icon = "notification_building_soldier_attack.png";
    }
    const cocos2d::Size size = m_indicator->getContentSize();
    if (!m_progressBar) {
        // This sprite is only used to look up the frame; the progress bar built from it is what
        // joins the scene. The bar is made once and reused for later statuses.
        if (cocos2d::Sprite* bar = sprite("burgler_indicator_progress.png")) {
            m_progressBar = ::util::ProgressSprite::createWithSpriteFrame(bar->getSpriteFrame());
        }
        if (m_progressBar) {
            m_progressBar->setDirection(::util::ProgressSprite::FromTop);
            m_progressBar->setAnchorPoint(cocos2d::Vec2::ZERO);
            m_progressBar->setPosition(cocos2d::Vec2::ZERO);
            m_progressBar->setProgress(0.0f);
            m_indicator->addChild(m_progressBar);
        }
    }
    // The sprite's node name holds its image name, so an icon is rebuilt only when the image
    // changes. If loading fails the pointer is null and the next call tries again.
    if (!icon.empty() && (!m_statusIcon || m_statusIcon->getName() != icon)) {
        if (m_statusIcon) {
            m_statusIcon->removeFromParent();
        }
        m_statusIcon = sprite(icon);
        if (m_statusIcon) {
            m_statusIcon->setName(icon);
            // An anchor at 0.4 of the height lifts the icon above the centre by a tenth of its
            // height, so an icon 40 high sits 4 higher.
            m_statusIcon->setAnchorPoint(cocos2d::Vec2(0.5f, 0.4f));
            m_statusIcon->setPosition(cocos2d::Vec2(size.width * 0.5f, size.height * 0.5f));
            m_indicator->addChild(m_statusIcon);
        }
    }
    // Has to follow the creation of the bar, which starts at 0, and brings it up to the raid's
    // current progress.
    setProgress(m_raid->getProgress());
    // Cancels a hide still under way, whose final step would otherwise make the indicator
    // invisible again.
    m_indicator->stopAllActions();
    m_indicator->setVisible(true);
    m_indicator->runAction(cocos2d::ScaleTo::create(Fade, 1.0f));
    showRoot();
}

void RaidFxNode::hideStatus()
{
    if (!m_statusShown) {
        return;
    }
    m_statusShown = false;
    if (m_indicator) {
        m_indicator->stopAllActions();
        m_indicator->runAction(cocos2d::Sequence::createWithTwoActions(cocos2d::ScaleTo::create(Fade, 0.0f),
                                                                       cocos2d::Hide::create()));
    }
    removeRootWhenIdle();
}

// Called for battle states and by playStrike for every strike. The flag lets the sound play and
// the fades start once per fight.
void RaidFxNode::showFight()
{
    if (m_fightShown) {
        return;
    }
    m_fightShown = true;
    game::map::Building* building = m_raid->getBuilding();
    game::GameInstance* game = building ? building->getGame() : nullptr;
    if (game && game->getSoundComponent()) {
        game->getSoundComponent()->playSound("sfx_effect_battle_fightingcloud_appears", building);
    }
    if (m_cloud) {
        m_cloud->stopAllActions();
        m_cloud->setVisible(true);
        m_cloud->runAction(cocos2d::FadeIn::create(Fade));
    }
    if (m_fightIcon) {
        // Stops the sequence left by hideFight, including its delayed root check and its final
        // Hide.
        m_fightIcon->stopAllActions();
        m_fightIcon->setVisible(true);
        m_fightIcon->runAction(cocos2d::ScaleTo::create(Fade, 1.0f));
    }
    showRoot();
}

void RaidFxNode::hideFight()
{
    if (!m_fightShown) {
        return;
    }
    m_fightShown = false;
    if (m_cloud) {
        m_cloud->stopAllActions();
        m_cloud->runAction(
            cocos2d::Sequence::createWithTwoActions(cocos2d::FadeOut::create(Fade), cocos2d::Hide::create()));
    }
    if (m_overlay) {
        m_overlay->setVisible(false);
    }
    // The fight icon outlasts the cloud: it stays for 1 second so that the last knocked-away
    // fighters can be seen, then the root is checked and the icon shrinks in 0.2 seconds.
    if (m_fightIcon) {
        m_fightIcon->stopAllActions();
        cocos2d::Node* self = this;
        m_fightIcon->runAction(cocos2d::Sequence::create(
            cocos2d::DelayTime::create(1.0f),
            cocos2d::CallFunc::create([self]() { static_cast<RaidFxNode*>(self)->removeRootWhenIdle(); }),
            cocos2d::ScaleTo::create(Fade, 0.0f), cocos2d::Hide::create(), nullptr));
    }
}

void RaidFxNode::showEffect()
{
    // Only bandits have an effect, and only once one of them is present. A raid whose New state
    // finds nobody gets another chance at Waiting or Raiding.
    if (m_effectShown || m_raid->getAttackers().side != "bandits" || m_raid->getAttackers().present.empty()) {
        return;
    }
    const int kind = m_raid->getKind();
    if (kind == RaidAction::KindFire || kind == RaidAction::KindDemolish) {
        m_effect = game::drawables::createAnimatedSprite("bandit_ignite_1", true, 0.1f);
        if (m_effect) {
            // In the half-size layer this offset of 16 moves the effect down by 8.
            m_effect->setPosition(cocos2d::Vec2(0.0f, -16.0f));
            m_effect->setAnchorPoint(cocos2d::Vec2(0.5f, 0.0f));
            m_effect->setFlippedX(m_raid->getGateA() >= 1);
        }
    } else if (kind == RaidAction::KindLoot) {
        m_effect = game::drawables::createAnimatedSprite("robbing_fx_0", true, 0.1f);
        if (m_effect) {
            m_effect->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
        }
    }
    // Without a sprite m_effectShown stays false, so a later state tries again.
    if (!m_effect) {
        return;
    }
    m_effectShown = true;
    m_effect->setScale(2.0f);
    m_effect->setOpacity(0);
    m_cloudLayer->addChild(m_effect);
    m_effect->runAction(cocos2d::FadeIn::create(Fade));
}

void RaidFxNode::hideEffect()
{
    if (!m_effectShown || !m_effect) {
        return;
    }
    m_effectShown = false;
    m_effect->runAction(
        cocos2d::Sequence::createWithTwoActions(cocos2d::FadeOut::create(Fade), cocos2d::Hide::create()));
}

// Plays a strike of the party whose turn it is and makes sure the fight is visible around it. With
// no striking party or no overlay just the fight is shown.
void RaidFxNode::playStrike(const std::string& action, bool loop)
{
    RaidParty* striking = m_raid->getStrikingParty();
    if (!striking || !m_overlay) {
        showFight();
        return;
    }
    // Builds the animation name: side "townies" with action "hit" gives "soldier_hit", and any
    // other side uses the "bandit" prefix.
    const std::string side = striking->side == "townies" ? "soldier" : "bandit";
    // Needed for each strike, since hideFight hides the overlay separately from the fight icon.
    m_overlay->setVisible(true);
    m_overlay->playAnimation(side + "_" + action, loop);
    showFight();
}

// Attackers fill the first icon list and defenders the second, the one getIcons returns for party
// 2.
void RaidFxNode::refresh()
{
    updatePartyIcons(m_raid->getAttackers(), m_iconsA);
    updatePartyIcons(m_raid->getDefenders(), m_iconsB);
}

// Brings the number of icons in line with the number of fighters present: surplus icons go, kept
// ones get a new opacity, missing ones are added. Icons stand for a count, not for particular
// fighters, so the last ones go first. The list holds plain pointers; the sprites belong to the
// fight icon.
void RaidFxNode::updatePartyIcons(const RaidParty& party, std::vector<cocos2d::Sprite*>& icons)
{
    std::string image;
    cocos2d::Vec2 direction;
    // The two sides fan out from the middle in mirrored directions, townies to the left and
    // bandits to the right, both downwards.
    if (party.side == "townies") {
        image = "bandit_fight_soldier.png";
        direction = cocos2d::Vec2(-1.0f, -1.0f);
    } else if (party.side == "bandits") {
        image = "bandit_fight_bandit.png";
        direction = cocos2d::Vec2(1.0f, -1.0f);
    } else {
        return;
    }
    if (!m_fightIcon) {
        return;
    }
    const int n = static_cast<int>(party.present.size());
    // The last icon is opaque and each earlier one is 48 fainter: three fighters give 159, 207 and
    // 255. With seven the first would be -33, hence the clamp.
    auto opacity = [n](int i) {
        return static_cast<std::uint8_t>(std::clamp(255 - 48 * (n - 1 - i), 0, 255));
    };
    // Icons beyond the first n are knocked away.
    while (static_cast<int>(icons.size()) > n) {
        cocos2d::Sprite* icon = icons.back();
        // Leaves the list before its removal animation starts, so a refresh during those 0.4
        // seconds can't touch a sprite that is about to remove itself.
        icons.pop_back();
        const cocos2d::Size size = icon->getContentSize();
        game::drawables::playAnimationOnce(icon, cocos2d::Vec2(size.width * 0.5f, size.height * 0.5f),
                                           "fighting_hit_0", 1, 0.1f);
        icon->runAction(cocos2d::Sequence::create(
            cocos2d::Spawn::createWithTwoActions(cocos2d::ScaleTo::create(0.4f, 0.0f),
                                                 cocos2d::FadeOut::create(0.4f)),
            cocos2d::RemoveSelf::create(), nullptr));
    }
    for (int i = 0; i < static_cast<int>(icons.size()); ++i) {
        cocos2d::Sprite* icon = icons[static_cast<std::size_t>(i)];
        // The target depends on the party's size, so kept icons change as well: growing from two
        // fighters to three takes the first from 207 to 159.
        if (icon->getOpacity() != opacity(i)) {
            // A fade still running towards the old opacity would finish after this one.
            icon->stopAllActions();
            icon->runAction(cocos2d::FadeTo::create(Fade, opacity(i)));
        }
    }
    const float halfWidth = m_fightIcon->getContentSize().width * 0.5f;
    for (int i = static_cast<int>(icons.size()); i < n; ++i) {
        cocos2d::Sprite* icon = sprite(image);
        if (!icon) {
            // All icons of a party use the same image, so the remaining ones would fail too. The
            // list stays short and the next refresh tries again.
            return;
        }
        // Places the icons on an arc of radius 15 in steps of 20 degrees. For bandits icon 0 is 15
        // right of the middle at height 0, and icon 1 is about 14.1 right and 5.1 down. From icon
        // 5, at 100 degrees, the arc crosses to the other side.
        const float angle = 20.0f * static_cast<float>(i) * 3.14159265f / 180.0f;
        icon->setPosition(cocos2d::Vec2(std::cos(angle) * 15.0f * direction.x + halfWidth,
                                        std::sin(angle) * 15.0f * direction.y));
        icon->setAnchorPoint(cocos2d::Vec2(0.5f, 0.0f));
        icon->setOpacity(0);
        icon->runAction(cocos2d::FadeTo::create(0.3f, opacity(i)));
        m_fightIcon->addChild(icon, 1);
        icons.push_back(icon);
    }
}

// Lets a unit appear to be thrown out of the gate onto its tile. The unit's node must already
// stand at its final position, because that is where the jump ends. Without a node, a parent or a
// building node nothing moves.
void RaidFxNode::showKnockedDown(game::map::Unit* unit)
{
    game::drawables::IDrawable* unitDrawable = unit ? unit->peekDrawable() : nullptr;
    cocos2d::Node* node = unitDrawable ? unitDrawable->peekNode() : nullptr;
    cocos2d::Node* parent = node ? node->getParent() : nullptr;
    cocos2d::Node* buildingNode = m_drawable->peekNode();
    if (!parent || !buildingNode) {
        return;
    }
    game::map::Building* building = m_raid->getBuilding();
    const cocos2d::Vec2 gate = m_drawable->getTileAnchor(
        cocos2d::Vec2(static_cast<float>(building->getWidth() - 1 - m_raid->getGateA()),
                      static_cast<float>(building->getHeight() - 1 - m_raid->getGateB())),
        m_facing);
    // A node's position counts in its parent's space, and unit and building have different parents
    // as a rule, so the gate point goes through world space.
    const cocos2d::Vec2 start =
        parent->convertToNodeSpace(buildingNode->convertToWorldSpace(gate + cocos2d::Vec2(0.0f, 16.0f)));
    // Read before the next line overwrites it. The hop takes twice 0.15 seconds, as long as the
    // move, and its 8 up and 8 down cancel out, so the unit ends exactly here.
    const cocos2d::Vec2 target = node->getPosition();
    node->setPosition(start + cocos2d::Vec2(0.0f, 8.0f));
    // The jump: a move to the tile with a hop up and back down at the same time.
    node->runAction(cocos2d::Spawn::createWithTwoActions(
        cocos2d::MoveTo::create(0.3f, target),
        cocos2d::Sequence::createWithTwoActions(cocos2d::MoveBy::create(0.15f, cocos2d::Vec2(0.0f, 8.0f)),
                                                cocos2d::MoveBy::create(0.15f, cocos2d::Vec2(0.0f, -8.0f)))));
}

void installRaidPresentation()
{
    // A null result means the raid has no display. Otherwise the holder is newly allocated and
    // belongs to the caller; deleting it takes the node off the building.
    setRaidFxMaker([](RaidAction* raid) -> RaidFx* {
        RaidFxNode* node = RaidFxNode::create(raid);
        if (!node) {
            return nullptr;
        }
        node->getDrawable()->addEffectNode(node);
        auto* holder = new RaidFxHolder(node);
        // Fills in the fighters already present, since the node itself starts with empty icon
        // lists.
        node->refresh();
        return holder;
    });
    // The goods that bandits carry off rise over the robbed building as a loss.
    setLootShownHook([](game::map::Building* building, const game::eco::Resource* resource, float amount) {
        // The amount arrives positive and is negated for display, so 12 goods carried off show as
        // -12. Zero or negative amounts and a missing resource show nothing.
        if (resource && amount > 0.0f) {
            util::showResourceBubble({resource, -amount}, building, 1.0f);
        }
    });
}

} // namespace varnholt
