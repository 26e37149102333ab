/*
 * Moves tracks through two lists: play puts the new track into playing, and fadeOut shifts what
 * played before into fading or stops it. The end of a track in playing leads through
 * onTrackFinished to refresh, which chooses the next one; an end in fading only drops the entry.
 * Long tracks do not wait for their end, as play schedules a refresh early enough for the
 * cross-fade. An entry holds one player reference, and the code that takes it out of its list
 * either releases that reference or moves it to the other list.
 */
#include "framework/audio/BackgroundAudioController.h"

#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/ActionManager.h"
#include "engine/core/Node.h"
#include "framework/animation/ChangeValueAction.h"
#include "platform/audio/AudioEngine.h"
#include "platform/audio/AudioPlayer.h"
#include "platform/util/Random.h"

#include <algorithm>

namespace glimmerix {

int defaultPlayFlags = FadeIn | FadeOut;

namespace {

// Holds one reference of the player for as long as a copy of the pointer lives, so that an
// action keeps its player alive until the action is gone.
std::shared_ptr<qvutil::AudioPlayer> keepPlayer(qvutil::AudioPlayer* player)
{
    player->retain();
    return std::shared_ptr<qvutil::AudioPlayer>(player, [](qvutil::AudioPlayer* p) { p->release(); });
}

} // namespace

cocos2d::FiniteTimeAction* makeVolumeAction(qvutil::AudioPlayer* player, float duration, float from, float to)
{
    auto kept = keepPlayer(player);
    return ChangeValueAction<float>::create(duration, from, to,
                                            [kept](float value) { kept->setVolume(value); });
}

cocos2d::FiniteTimeAction* makeFadeOutAction(qvutil::AudioPlayer* player, float duration)
{
    auto kept = keepPlayer(player);
    return cocos2d::Sequence::createWithTwoActions(
        makeVolumeAction(player, duration, player->getVolume(), 0.0f),
        cocos2d::CallFunc::create([kept]() { kept->stop(); }));
}

std::shared_ptr<BackgroundAudioController> BackgroundAudioController::getInstance()
{
    static std::shared_ptr<BackgroundAudioController> instance =
        std::make_shared<BackgroundAudioController>();
    return instance;
}

BackgroundAudioController::BackgroundAudioController() = default;

BackgroundAudioController::~BackgroundAudioController()
{
    stop();
    if (actionNode) {
        actionNode->cleanup();
        actionNode->release();
        actionNode = nullptr;
    }
    if (pendingAction) {
        pendingAction->release();
        pendingAction = nullptr;
    }
}

cocos2d::Node* BackgroundAudioController::ensureActionNode()
{
    if (!actionNode) {
        actionNode = cocos2d::Node::create();
        actionNode->retain();
    }
    return actionNode;
}

void BackgroundAudioController::runAction(cocos2d::Action* action)
{
    cocos2d::Node* node = ensureActionNode();
    // The node is not put into a scene here, and Node::runAction adds actions paused for a node
    // that is not running. Going to the manager with paused set to false makes them run anyway.
    node->getActionManager()->addAction(action, node, false);
}

void BackgroundAudioController::cancelPendingAction()
{
    if (!pendingAction) {
        return;
    }
    if (actionNode) {
        actionNode->getActionManager()->removeAction(pendingAction);
    }
    // This gives back the reference taken in play, which keeps the pointer valid even when the
    // manager has already dropped the finished action.
    pendingAction->release();
    pendingAction = nullptr;
}

void BackgroundAudioController::stopTracks(std::vector<TrackEntry>& tracks)
{
    while (!tracks.empty()) {
        // The entry leaves the list before its player is touched, and the callback is cleared
        // before the stop, so a completion caused by the stop cannot come back through the
        // callback and start another track.
        TrackEntry entry = tracks.front();
        tracks.erase(tracks.begin());
        entry.player->setCompletionCallback(nullptr);
        entry.player->stop();
        entry.player->release();
    }
}

void BackgroundAudioController::stop()
{
    stopTracks(playing);
    stopTracks(fading);
    cancelPendingAction();
    if (actionNode) {
        actionNode->getActionManager()->removeAllActionsFromTarget(actionNode);
    }
}

void BackgroundAudioController::play(int trackId, int flags)
{
    qvutil::AudioPlayer* player = nullptr;
    if (trackId != -1) {
        // Tracks still fading from an earlier switch end here, so at most the track being replaced
        // overlaps with the new one.
        stopTracks(fading);
        qvutil::AudioEngine* engine = qvutil::AudioEngine::getInstance();
        auto sound = engine->getSound(trackId);
        auto pool = engine->getPool(poolId);
        if (sound && pool) {
            player = qvutil::AudioPlayer::create(pool, sound);
        }
        // Without a player from the pool, everything that plays is stopped first and the engine is
        // then asked for one. If that fails too, player stays null and the music remains stopped.
        if (!player) {
            stop();
            player = engine->createPlayer(poolId, trackId);
        }
        if (player) {
            player->retain();
        }
    }

    // The old track must go before the new entry is added, because fadeOut and stop empty the
    // whole playing list. With a fade time of 2 s and FadeIn, the old track holds its volume for 1
    // s and then falls for 2 s, while the new one rises from the start.
    if ((flags & FadeIn) && player) {
        fadeOut(fadeTime * 0.5f, fadeTime);
    } else if (fadeTime > 0.0f) {
        fadeOut(0.0f, fadeTime);
    } else {
        stop();
    }

    if (player) {
        player->setCompletionCallback([this](qvutil::AudioPlayer* finished) { onTrackFinished(finished); });
        player->setLoop((flags & Loop) != 0);
        if (flags & FadeIn) {
            player->setVolume(0.0f);
            player->play();
            runAction(makeVolumeAction(player, fadeTime, player->getVolume(), 1.0f));
        } else {
            player->play();
        }
        // The reference taken above moves into the entry.
        playing.push_back(TrackEntry{trackId, player, flags});
        lastTrack = trackId;
    }

    cancelPendingAction();

    if (player && !(flags & Loop) && fadeTime > 0.0f) {
        float duration = player->getDuration();
        // The lead covers the half fade time of waiting, the fall itself and 0.1 s to spare. For a
        // 60 s track with FadeOut and a fade time of 2 s it is 1 + 2 + 0.1 = 3.1, so the switch
        // comes at 56.9 s and the old track is silent at 59.9 s, just before its end.
        float lead = fadeTime * 0.5f + ((flags & FadeOut) ? fadeTime : 0.0f) + 0.1f;
        float delay = duration - lead;
        // The switch must not come before the fade-in is over. With the same numbers a track
        // shorter than about 5.1 s gets no scheduled switch; its successor is chosen in
        // onTrackFinished.
        if (delay > 0.0f && delay >= fadeTime) {
            pendingAction = cocos2d::Sequence::createWithTwoActions(
                cocos2d::DelayTime::create(delay), cocos2d::CallFunc::create([this]() { refresh(); }));
            pendingAction->retain();
            runAction(pendingAction);
        }
    }
}

void BackgroundAudioController::fadeOut(float delay, float duration)
{
    stopTracks(fading);
    std::vector<TrackEntry> entries;
    // Swapping empties playing at once, and the loop then works on a local list.
    entries.swap(playing);
    for (const TrackEntry& entry : entries) {
        entry.player->setCompletionCallback(nullptr);
        if (entry.flags & FadeOut) {
            // From here on the end of this track must not choose a successor, so its callback
            // changes to the one that only drops the entry. The player reference moves into fading
            // with the entry.
            entry.player->setCompletionCallback(
                [this](qvutil::AudioPlayer* finished) { onFadedTrackFinished(finished); });
            cocos2d::Node* node = ensureActionNode();
            node->getActionManager()->addAction(
                cocos2d::Sequence::createWithTwoActions(cocos2d::DelayTime::create(delay),
                                                        makeFadeOutAction(entry.player, duration)),
                node, false);
            fading.push_back(entry);
        } else {
            entry.player->stop();
            entry.player->release();
        }
    }
    cancelPendingAction();
}

void BackgroundAudioController::refresh()
{
    std::set<int> candidates = activeStates;
    if (candidates.empty()) {
        if (fadeTime > 0.0f) {
            fadeOut(0.0f, fadeTime);
        } else {
            stop();
        }
    } else if (candidates.size() == 1) {
        // A single candidate loops, even if it was also the last track, since there is nothing to
        // alternate with.
        play(*candidates.begin(), defaultPlayFlags | Loop);
    } else {
        // At least two candidates are left at this point, so removing the last track cannot empty
        // the set: {4, 7, 9} after track 7 becomes {4, 9}.
        if (lastTrack != -1) {
            candidates.erase(lastTrack);
        }
        play(pickRandomTrack(candidates), defaultPlayFlags);
    }
}

int BackgroundAudioController::pickRandomTrack(const std::set<int>& candidates)
{
    if (candidates.empty()) {
        return -1;
    }
    const size_t n = candidates.size();
    uint32_t u = qvutil::globalRandom.nextUInt32();
    // The quotient runs from 0 to 1 inclusive, so the largest random value gives n itself and the
    // next line brings it back to n - 1. With n = 3, 2147483648 gives about 1.5 and so index 1,
    // while 4294967295 gives 3, cut to 2.
    size_t index = size_t(double(u) / 4294967295.0 * double(n));
    index = std::min(index, n - 1);
    return *std::next(candidates.begin(), long(index));
}

void BackgroundAudioController::setActiveStates(const std::set<int>& candidates)
{
    if (candidates == activeStates) {
        return;
    }
    activeStates = candidates;
    // With no track in playing the new set is only stored, and it takes effect at the next
    // refresh. Tracks in fading do not count.
    if (playing.empty()) {
        return;
    }
    // A track that is still a candidate plays on: if 3 is playing, a change from {1, 3} to {3, 5}
    // leaves it alone, while {5, 6} leads to refresh.
    for (const TrackEntry& entry : playing) {
        if ((entry.flags & Keep) || activeStates.count(entry.trackId) != 0) {
            return;
        }
    }
    refresh();
}

void BackgroundAudioController::onTrackFinished(qvutil::AudioPlayer* player)
{
    for (size_t i = 0; i < playing.size();) {
        if (playing[i].player == player) {
            TrackEntry entry = playing[i];
            playing.erase(playing.begin() + long(i));
            entry.player->setCompletionCallback(nullptr);
            entry.player->release();
        } else {
            ++i;
        }
    }
    if (playing.empty()) {
        // The scheduled switch goes first, or it could replace the track that refresh is about to
        // start.
        cancelPendingAction();
        refresh();
    }
}

// Leaves the choice of tracks alone: whatever should follow was settled when fadeOut moved the
// track here.
void BackgroundAudioController::onFadedTrackFinished(qvutil::AudioPlayer* player)
{
    for (size_t i = 0; i < fading.size();) {
        if (fading[i].player == player) {
            TrackEntry entry = fading[i];
            fading.erase(fading.begin() + long(i));
            entry.player->setCompletionCallback(nullptr);
            entry.player->release();
        } else {
            ++i;
        }
    }
}

} // namespace glimmerix
