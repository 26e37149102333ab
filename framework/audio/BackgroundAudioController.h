// Plays the background music: one track at a time out of a set of candidate sound ids, in one
// voice pool, the next chosen at random without repeating the last one, cross-fading from track
// to track with engine actions, and switching when the set of candidates changes.
//
// Main thread only. Completion callbacks arrive through the main-thread queue; fades and the
// scheduled switch to the next track run in the engine's action manager.
#pragma once

#include <memory>
#include <set>
#include <vector>

namespace cocos2d {
class Action;
class FiniteTimeAction;
class Node;
} // namespace cocos2d

namespace qvutil {
class AudioPlayer;
}

namespace glimmerix {

// Play flags, bits of an int.
enum BackgroundPlayFlags : int {
    // The new track rises from 0 to full volume over the fade time; the old one starts falling
    // half a fade time later.
    FadeIn = 1,
    // When replaced, the track fades out instead of stopping at once.
    FadeOut = 2,
    // The track loops; no successor is scheduled.
    Loop = 4,
    // A change of the candidates does not replace the track.
    Keep = 8,
};

// The flags refresh plays with: FadeIn | FadeOut.
extern int defaultPlayFlags;

struct TrackEntry {
    int trackId = -1;
    qvutil::AudioPlayer* player = nullptr; // one reference held by the controller
    int flags = 0;
};

// A volume ramp on the player; the action keeps the player alive while it runs.
cocos2d::FiniteTimeAction* makeVolumeAction(qvutil::AudioPlayer* player, float duration, float from,
                                            float to);
// A ramp from the player's volume to 0, then a stop.
cocos2d::FiniteTimeAction* makeFadeOutAction(qvutil::AudioPlayer* player, float duration);

class BackgroundAudioController {
public:
    static std::shared_ptr<BackgroundAudioController> getInstance();

    BackgroundAudioController();
    ~BackgroundAudioController();
    BackgroundAudioController(const BackgroundAudioController&) = delete;
    BackgroundAudioController& operator=(const BackgroundAudioController&) = delete;

    void setActiveStates(const std::set<int>& candidates);
    // Plays the track with the flags; -1 only fades out (or stops) what plays.
    void play(int trackId, int flags);
    void fadeOut(float delay, float duration);
    // Stops every track at once and cancels every pending action.
    void stop();
    // Plays the candidate that should come next (or fades out when there is none).
    void refresh();
    void onTrackFinished(qvutil::AudioPlayer* player);
    void onFadedTrackFinished(qvutil::AudioPlayer* player);
    void stopTracks(std::vector<TrackEntry>& tracks);
    void runAction(cocos2d::Action* action);
    int pickRandomTrack(const std::set<int>& candidates);

    const std::set<int>& getActiveStates() const { return activeStates; }
    const std::vector<TrackEntry>& getPlaying() const { return playing; }
    const std::vector<TrackEntry>& getFading() const { return fading; }
    int getLastTrack() const { return lastTrack; }
    cocos2d::Action* getPendingAction() const { return pendingAction; }
    cocos2d::Node* getActionNode() const { return actionNode; }

    // The pool every track plays in; the main menu sets the music pool before the first track.
    int poolId = -1;
    // Seconds of every fade.
    float fadeTime = 2.0f;

private:
    cocos2d::Node* ensureActionNode();
    void cancelPendingAction();

    cocos2d::Node* actionNode = nullptr;
    std::set<int> activeStates;
    std::vector<TrackEntry> playing;
    std::vector<TrackEntry> fading;
    int lastTrack = -1;
    cocos2d::Action* pendingAction = nullptr;
};

} // namespace glimmerix
