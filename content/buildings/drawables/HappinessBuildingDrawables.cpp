/*
 * Draws the church and the fairground on top of the shared service building drawable. The church's
 * update compares the current quarter hour with the last one it handled and, when a new one has
 * begun, runs one sequence of bell sounds on the node that ends by putting the still bell back.
 * The fairground's notifications lead to onBuildingChanged, which reads season, property and fire
 * and hands them to setFairState; that rebuilds the picture, fades the three layers in or out and
 * resets the timers by which update plays sounds. Picture and layers are retained here, so each
 * replacement or removal has to release them.
 */
#include "content/buildings/drawables/HappinessBuildingDrawables.h"

#include "audio/AudioController.h"
#include "audio/AudioList.h"
#include "content/buildings/BuildingHelpers.h"
#include "content/townsfolk/FireAction.h"
#include "engine/2d/Sprite.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "game/drawables/DrawableFrames.h"
#include "game/drawables/SelectionShape.h"
#include "game/eco/Economy.h"
#include "game/instance/GameInstance.h"
#include "game/instance/Season.h"
#include "game/world/Building.h"

#include <chrono>
#include <ctime>

namespace varnholt {

using cocos2d::Node;
using cocos2d::Sprite;
using cocos2d::Vec2;
using game::drawables::PolygonShape;

namespace {

// ---- The church's clock ----

std::int64_t systemSeconds()
{
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The hour follows the time zone of the process, whereas the quarters are counted from the clock's
// plain seconds. localtime_r fills the caller's own struct instead of a shared static one.
int systemLocalHour(std::int64_t seconds)
{
    const std::time_t time = static_cast<std::time_t>(seconds);
    std::tm local{};
    localtime_r(&time, &local);
    return local.tm_hour;
}

// The two functions belong together: update passes the seconds from clock on to localHour, so a
// replaced clock can come with a matching idea of the hour.
struct TimeSource {
    ChurchDrawable::Clock clock = systemSeconds;
    ChurchDrawable::LocalHour localHour = systemLocalHour;
};

// The static is built on the first call, so it is ready for a church created at any point, and
// every church reads the same source.
TimeSource& timeSource()
{
    static TimeSource source;
    return source;
}

// Has to agree with the constructor's division by 60 and then 15, because update compares its own
// quarter number with the one stored there.
constexpr std::int64_t SecondsPerQuarter = 900;

// The three denominations' bells, four variants each: "sfx_global_churchbell_" + denomination
// + infix + "_var0" + n.
std::string randomBell(const char* infix)
{
    static const char* const denominations[] = {"catholic", "evangelical", "presbyterian"};
    // One draw covers both choices. A draw of 6 gives 6 / 4 = 1, "evangelical", and 6 % 4 + 1 = 3,
    // so the infix "_fullhour" leads to "sfx_global_churchbell_evangelical_fullhour_var03".
    const std::size_t choice = randomIndex(12);
    return std::string("sfx_global_churchbell_") + denominations[choice / 4] + infix + "_var0" +
           std::to_string(choice % 4 + 1);
}

// ---- The fair ----

const std::vector<std::string>& accordionSounds()
{
    // The order counts: update steps through this list by index, while the crowd's list below is
    // drawn from at random.
    static const std::vector<std::string> sounds = {
        "sfx_chatter_miller_accordion_01", "sfx_chatter_miller_accordion_02",
        "sfx_chatter_miller_accordion_03", "sfx_chatter_miller_accordion_04"};
    return sounds;
}

const std::vector<std::string>& crowdSounds()
{
    static const std::vector<std::string> sounds = {
        "sfx_townies_chatter_male_tavern_1",     "sfx_building_fairground_cheering_var1",
        "sfx_building_fairground_laughing_var1", "sfx_townies_chatter_male_tavern_2",
        "sfx_building_fairground_cheering_var2", "sfx_building_fairground_laughing_var2",
        "sfx_townies_chatter_male_tavern_3",     "sfx_building_fairground_cheering_var3",
        "sfx_building_fairground_laughing_var3", "sfx_townies_chatter_male_tavern_4"};
    return sounds;
}

// The position in this list is the season code minus FirstSeasonCode. The same words are compared
// with the season's id and built into the frame names, so neither order nor spelling can change
// alone.
const char* const SeasonNames[] = {"spring", "summer", "autumn", "winter"};
constexpr int FirstSeasonCode = 301;
constexpr float FadeSeconds = 1.5f;

// Only these two exact spellings count as true; an empty or differently capitalised value is
// false.
bool isTrue(const std::string& value)
{
    return value == "1" || value == "true";
}

} // namespace

// ---- ChurchDrawable ----

void ChurchDrawable::setTimeSource(Clock clock, LocalHour localHour)
{
    // Replacing empty functions here lets update call both without a check. Churches that already
    // exist keep their stored quarter, so after a switch to an earlier clock they stay silent
    // until the time passes that quarter.
    timeSource().clock = clock ? std::move(clock) : Clock(systemSeconds);
    timeSource().localHour = localHour ? std::move(localHour) : LocalHour(systemLocalHour);
}

ChurchDrawable::ChurchDrawable(game::map::Building* building)
    : ServiceBuildingDrawable(
          building,
          [] {
              // Being static, the outline is built once, shared by every church, and outlives the
              // drawables that hold its address.
              static PolygonShape shape(
                  {{-6.5, 25},    {-31.5, 37}, {-31.5, 58.5}, {-34.5, 59.5}, {-22, 75.5}, {-21.5, 80.5},
                   {-22.5, 93.5}, {-12, 101},  {-11, 110.5},  {-9, 101},     {1.5, 93.5}, {0.5, 81.5},
                   {8, 87},       {9, 96},     {10.5, 87},    {28.5, 69.5},  {26, 60.5},  {26.5, 43.5},
                   {15.5, 36},    {15, 30.5},  {11.5, 29},    {6.5, 31.5}});
              return &shape;
          }()),
      // A new church waits for the next quarter hour.
      m_lastQuarter(timeSource().clock() / 60 / 15)
{
}

// Puts the still bell on the base picture. The look-up by tag keeps repeated notifications from
// stacking further bells, and a base without a bell gets one on the next call.
void ChurchDrawable::onBuildingChanged()
{
    if (!m_base || m_base->getChildByTag(BellTag)) {
        return;
    }
    if (Sprite* bell = game::drawables::createSpriteOfFrame("ani_church_00.2.png")) {
        bell->setAnchorPoint(Vec2(0.0f, 0.0f));
        m_base->addChild(bell, 200, BellTag);
    }
}

// Swaps the still bell for the animated one. If a ringing sprite is already there it simply goes
// on, so starting twice does not add a second.
void ChurchDrawable::startBellAnimation()
{
    if (!m_base) {
        return;
    }
    if (!m_base->getChildByTag(RingingTag)) {
        if (Sprite* ringing = game::drawables::createSprite("ani_church_00")) {
            ringing->setAnchorPoint(Vec2(0.0f, 0.0f));
            ringing->runAction(game::drawables::createFrameAnimation("ani_church_00", true, 0.0f));
            m_base->addChild(ringing, 2, RingingTag);
        }
    }
    if (Node* bell = m_base->getChildByTag(BellTag)) {
        bell->setVisible(false);
    }
}

void ChurchDrawable::stopBellAnimation()
{
    if (!m_base) {
        return;
    }
    // Removing with cleanup also ends the frame animation running on the sprite.
    m_base->removeChildByTag(RingingTag, true);
    if (Node* bell = m_base->getChildByTag(BellTag)) {
        bell->setVisible(true);
    }
}

void ChurchDrawable::update(float dt)
{
    const std::int64_t now = timeSource().clock();
    const std::int64_t quarter = now / SecondsPerQuarter;
    // Without a node the quarter is left unrecorded, so the ringing is still due once a node
    // exists.
    if (quarter <= m_lastQuarter || !node) {
        return;
    }
    m_lastQuarter = quarter;
    startBellAnimation();
    // At 8100 seconds the quarter is 9 and 9 % 4 = 1, one chime. At 32400 seconds it is 36, the
    // remainder is 0, and the full hour gets four chimes.
    int chimes = static_cast<int>(quarter % 4);
    if (chimes == 0) {
        chimes = 4;
    }
    // Turns the 24-hour value into strokes of a twelve-hour clock: 15 becomes 3, while 0 and 12
    // both become 12. The result is used only when there are four chimes.
    int strikes = timeSource().localHour(now) % 12;
    if (strikes == 0) {
        strikes = 12;
    }
    cocos2d::Vector<cocos2d::FiniteTimeAction*> steps;
    // The sound is picked when the step runs, not when the sequence is built, so each stroke draws
    // its own variant and a building that is gone by then is skipped. The infix is kept as a bare
    // pointer, which holds because string literals are passed.
    auto ring = [this](const char* infix) {
        return cocos2d::CallFunc::create([this, infix] {
            if (building) {
                audio::AudioController::getInstance().playEventSoundAt(randomBell(infix), building);
            }
        });
    };
    for (int i = 0; i < chimes; ++i) {
        steps.pushBack(ring(""));
        steps.pushBack(cocos2d::DelayTime::create(1.6f));
    }
    // Nine o'clock takes 4 * 1.6 + 9 * 2.0 = 24.4 seconds, and the longest case, twelve strokes,
    // 30.4 seconds, far less than the 900 seconds to the next ringing.
    if (chimes == 4) {
        for (int i = 0; i < strikes; ++i) {
            steps.pushBack(ring("_fullhour"));
            steps.pushBack(cocos2d::DelayTime::create(2.0f));
        }
    }
    steps.pushBack(cocos2d::CallFunc::create([this] { stopBellAnimation(); }));
    node->runAction(cocos2d::Sequence::create(steps));
}

// ---- FairgroundDrawable ----

FairgroundDrawable::FairgroundDrawable(game::map::Building* building)
    : ServiceBuildingDrawable(
          building,
          [] {
              static PolygonShape shape({{1.5, 95},
                                         {17.5, 88},
                                         {30, 78.5},
                                         {34, 61.5},
                                         {27, 44.5},
                                         {-4, 38.5},
                                         {-34, 50.5},
                                         {-36.5, 65},
                                         {-31, 81.5},
                                         {-19, 91}});
              return &shape;
          }(),
          1)
{
}

FairgroundDrawable::~FairgroundDrawable()
{
    stopListening();
    removeFairLayers();
    if (m_picture) {
        m_picture->removeFromParentAndCleanup(true);
        m_picture->release();
    }
}

// Clearing m_game makes a second call do nothing, which is needed because both detach and the
// destructor come through here.
void FairgroundDrawable::stopListening()
{
    if (m_game) {
        m_game->removeListener(static_cast<game::GameListener*>(this));
        m_game = nullptr;
    }
}

void FairgroundDrawable::detach()
{
    stopListening();
    ServiceBuildingDrawable::detach();
}

void FairgroundDrawable::onNodeCreated(Node* created)
{
    ServiceBuildingDrawable::onNodeCreated(created);
    // The check on m_game keeps a second node from registering the listener twice; after detach it
    // is null again, so a new node registers anew.
    if (!m_game && building && building->getGame()) {
        m_game = building->getGame();
        m_game->addListener(static_cast<game::GameListener*>(this));
    }
}

void FairgroundDrawable::onThemeLoaded(const game::Theme* theme)
{
    ServiceBuildingDrawable::onThemeLoaded(theme);
    onBuildingChanged();
}

// The value handed in is ignored; onBuildingChanged reads the property from the game again and
// combines it with the fire check.
void FairgroundDrawable::onPropertyChanged(const std::string& key, const std::string& value)
{
    if (key == "fairground.triggered") {
        onBuildingChanged();
    }
}

int FairgroundDrawable::getSeasonCode() const
{
    game::GameInstance* game = building ? building->getGame() : nullptr;
    const game::Season* season = game ? game->getSeason() : nullptr;
    if (!season) {
        return NoSeason;
    }
    for (int i = 0; i < 4; ++i) {
        if (season->getId() == SeasonNames[i]) {
            return FirstSeasonCode + i;
        }
    }
    return NoSeason;
}

void FairgroundDrawable::onBuildingChanged()
{
    if (isPreview() || !building->getMap() || !node) {
        return;
    }
    game::GameInstance* game = building->getGame();
    // The fair needs both the property and a building that is not on fire. A missing game counts
    // as not triggered.
    const bool triggered = game && isTrue(game->getProperties().getString("fairground.triggered"));
    setFairState(getSeasonCode(), triggered && !FireAction::findActive(building));
    if (game && game->getEconomy()) {
        game->getEconomy()->update();
    }
}

// Rebuilds the picture on every call, even when neither season nor state has changed, and restarts
// the sound timers as well.
void FairgroundDrawable::setFairState(int code, bool on)
{
    // Keeps the index into SeasonNames between 0 and 3: 303 gives 2, "autumn", and NoSeason stops
    // here with the old picture left standing.
    if (code < FirstSeasonCode || code > FirstSeasonCode + 3 || !node) {
        return;
    }
    const std::string season = SeasonNames[code - FirstSeasonCode];
    if (m_picture) {
        m_picture->removeFromParentAndCleanup(true);
        m_picture->release();
    }
    m_picture = game::drawables::createSpriteOfFrame("building_fairground_" + season + ".png");
    if (m_picture) {
        m_picture->retain();
        m_picture->setAnchorPoint(Vec2(0.5f, 0.0f));
        game::drawables::prepareNode(nullptr, m_picture, this);
        // 203 puts the picture over the back layer at 202 and under the season and front layers at
        // 204 and 205.
        node->addChild(m_picture, 203);
    }
    m_accordionTimer = 8.0f;
    m_crowdTimer = 10.0f;
    m_accordionIndex = 0;
    if (on) {
        if (m_base) {
            // Cancels the delayed removal that an earlier switch-off may have left waiting on the
            // base. Otherwise a fair turned on again within 1.5 seconds would lose its new layers.
            m_base->stopAllActions();
        }
        removeFairLayers();
        addFairLayer(0, "ani_fairground_back_00", 202);
        addFairLayer(1, "ani_fairground_" + season + "_00", 204);
        addFairLayer(2, "ani_fairground_front_00", 205);
    } else {
        for (Sprite* layer : m_layers) {
            if (layer) {
                layer->runAction(cocos2d::FadeOut::create(FadeSeconds));
            }
        }
        if (m_base) {
            // Waits exactly as long as the fade, so the layers are taken away only once they are
            // invisible. Until then they stay in m_layers.
            m_base->runAction(cocos2d::Sequence::create(
                cocos2d::DelayTime::create(FadeSeconds),
                cocos2d::CallFunc::create([this] { removeFairLayers(); }), nullptr));
        }
    }
    m_season = code;
    m_fairOn = on;
}

// Expects a node and an empty slot, since the slot is overwritten without releasing what it held;
// setFairState calls removeFairLayers first for that reason.
void FairgroundDrawable::addFairLayer(int index, const std::string& name, int zOrder)
{
    Sprite* layer = game::drawables::createSpriteOfFrame(name + ".0.png");
    if (!layer) {
        return;
    }
    layer->retain();
    layer->setAnchorPoint(Vec2(0.5f, 0.0f));
    layer->setOpacity(0);
    game::drawables::prepareNode(game::drawables::createFrameAnimation(name, true, 0.2f), layer, this);
    layer->runAction(cocos2d::FadeIn::create(FadeSeconds));
    node->addChild(layer, zOrder);
    m_layers[static_cast<std::size_t>(index)] = layer;
}

void FairgroundDrawable::removeFairLayers()
{
    // Iterates by reference so that setting null reaches the array itself; a later call then finds
    // nothing left to release.
    for (Sprite*& layer : m_layers) {
        if (layer) {
            layer->removeFromParentAndCleanup(true);
            layer->release();
            layer = nullptr;
        }
    }
}

void FairgroundDrawable::update(float dt)
{
    if (!m_fairOn || !building) {
        return;
    }
    audio::AudioController& audio = audio::AudioController::getInstance();
    m_accordionTimer -= dt;
    if (m_accordionTimer <= 0.0f) {
        // The next piece follows after 2 seconds plus a random share of 3; a draw of 0.5 gives 3.5
        // seconds.
        m_accordionTimer = 2.0f + 3.0f * static_cast<float>(randomUnit());
        // The index may rest at 4, one past the last piece, so it wraps here before use: 0, 1, 2,
        // 3, then 0 again.
        if (m_accordionIndex >= accordionSounds().size()) {
            m_accordionIndex = 0;
        }
        audio.playObjectSoundAt(accordionSounds()[m_accordionIndex++], building);
    }
    m_crowdTimer -= dt;
    if (m_crowdTimer <= 0.0f) {
        m_crowdTimer = 2.0f + 3.0f * static_cast<float>(randomUnit());
        audio.playObjectSoundAt(audio::pickRandomSound(crowdSounds()), building);
    }
}

} // namespace varnholt
