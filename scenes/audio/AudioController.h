// The game's audio controller: the buildings and the game ask it to play sound-list entries on
// its channels. Until the channels and their players exist it keeps the requests, newest last,
// so the callers can be watched.
#pragma once

#include <mutex>
#include <string>
#include <vector>

namespace game::map {
class MapObject;
class TileMap;
} // namespace game::map

namespace audio {

class AudioController {
public:
    enum Channel { EnvironmentChannel = 3, WeatherChannel = 4, EventChannel = 6, ObjectsChannel = 7 };

    struct Request {
        std::string soundId;
        int channel = 0;
        const game::map::MapObject* object = nullptr;
        // The tile of a sound placed at a tile; -1 otherwise.
        int tileX = -1;
        int tileY = -1;
    };

    // Made on first use.
    static AudioController& getInstance();

    void playEnvironmentSound(const std::string& soundId);
    void playEventSoundAt(const std::string& soundId, const game::map::MapObject* object);
    void playObjectSoundAt(const std::string& soundId, const game::map::MapObject* object);
    void playEventSoundAtTile(const std::string& soundId, int tileX, int tileY);
    void playWeatherSound(const std::string& soundId);

    std::vector<Request> getRequests() const;
    void clearRequests();

    // What the map view shows: its tile map, the tile under the centre of the view with the
    // visible rectangle (layer coordinates), and the zoom. The positional sounds will read them.
    struct MapView {
        const game::map::TileMap* map = nullptr;
        int centreX = 0;
        int centreY = 0;
        float visible[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        float zoom = 0.0f;
    };
    void setMapView(const game::map::TileMap* map);
    void setMapCentre(int x, int y, float left, float bottom, float width, float height);
    void setMapZoom(float zoom);
    MapView getMapView() const;

private:
    void record(const std::string& soundId, int channel, const game::map::MapObject* object, int tileX = -1,
                int tileY = -1);

    mutable std::mutex m_mutex;
    std::vector<Request> m_requests;
    MapView m_view;
};

// A name chosen uniformly from the list; empty for an empty list.
std::string pickRandomSound(const std::vector<std::string>& names);

} // namespace audio
