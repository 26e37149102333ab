/*
 * Turns each play call into a stored request and keeps the latest state of the map view. The play
 * methods differ only in the channel and in whether they pass an object, a tile or neither; all of
 * them end in one recording method. One mutex guards the requests and the view, and both getters
 * return copies, so a caller can read while others write.
 */
#include "scenes/audio/AudioController.h"

#include "game/world/RandomSource.h"

#include <algorithm>

namespace audio {

namespace {

// Requests kept at most, oldest dropped first.
constexpr std::size_t MaxRequests = 256;

} // namespace

AudioController& AudioController::getInstance()
{
    static AudioController instance;
    return instance;
}

void AudioController::record(const std::string& soundId, int channel, const game::map::MapObject* object,
                             int tileX, int tileY)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_requests.size() >= MaxRequests) {
        // Dropping the first entry before adding keeps the size at 256: the 257th request pushes
        // out the first.
        m_requests.erase(m_requests.begin());
    }
    m_requests.push_back({soundId, channel, object, tileX, tileY});
}

void AudioController::playEnvironmentSound(const std::string& soundId)
{
    record(soundId, EnvironmentChannel, nullptr);
}

void AudioController::playEventSoundAt(const std::string& soundId, const game::map::MapObject* object)
{
    record(soundId, EventChannel, object);
}

void AudioController::playObjectSoundAt(const std::string& soundId, const game::map::MapObject* object)
{
    record(soundId, ObjectsChannel, object);
}

void AudioController::playEventSoundAtTile(const std::string& soundId, int tileX, int tileY)
{
    record(soundId, EventChannel, nullptr, tileX, tileY);
}

void AudioController::playWeatherSound(const std::string& soundId)
{
    record(soundId, WeatherChannel, nullptr);
}

std::vector<AudioController::Request> AudioController::getRequests() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requests;
}

void AudioController::clearRequests()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_requests.clear();
}

std::string pickRandomSound(const std::vector<std::string>& names)
{
    if (names.empty()) {
        return {};
    }
    const double r = static_cast<double>(game::map::nextRandomUInt32());
    // Scales the number to the list: with three names, 2147483648 gives about 1.5 and so index 1.
    // The largest number, 4294967295, gives 3, one past the end, which the min brings back to 2.
    const auto index = static_cast<std::size_t>(r / 4294967295.0 * static_cast<double>(names.size()));
    return names[std::min(index, names.size() - 1)];
}

void AudioController::setMapView(const game::map::TileMap* map)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // A new map starts from a blank view, so centre, rectangle and zoom must be set after the map;
    // values set before are lost.
    m_view = MapView();
    m_view.map = map;
}

void AudioController::setMapCentre(int x, int y, float left, float bottom, float width, float height)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_view.centreX = x;
    m_view.centreY = y;
    m_view.visible[0] = left;
    m_view.visible[1] = bottom;
    m_view.visible[2] = width;
    m_view.visible[3] = height;
}

void AudioController::setMapZoom(float zoom)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_view.zoom = zoom;
}

AudioController::MapView AudioController::getMapView() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_view;
}

} // namespace audio
