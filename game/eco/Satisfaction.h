// How well one need ("food", "water") or desire ("market", "tavern", ...) of the townsfolk is met:
// a ring buffer of the last n samples, each recorded when a townie was served (or found nothing);
// its value is their average. The composite "tavern_complete" holds no samples of its own and is
// the average of its children.
#pragma once

#include "game/instance/TicketCenter.h"

#include <functional>
#include <string>
#include <vector>

namespace game {
class DataChunk;
namespace map {
class Unit;
}
} // namespace game

namespace game::eco {

class Satisfaction : public ITicketSender {
public:
    using SampleCallback = std::function<void(const Satisfaction*, map::Unit*, float)>;

    // n samples of the initial value.
    Satisfaction(float initialValue, std::string name, int sampleCount);
    // The composite "tavern_complete" of the children, which become its children.
    explicit Satisfaction(std::vector<Satisfaction*> children);

    const std::string& getName() const { return m_name; }
    // Overwrites the oldest sample; calls the sample callback when a unit is given. True when the
    // replaced sample was not equal to the value (NaN counts as changed). A composite has no
    // buffer: the call changes nothing.
    bool addSample(map::Unit* unit, float value);
    // The average of the samples, or of the children's values for a composite.
    float getValue() const;
    // The text of "T_GAME_NEED_NAME_" + the upper-cased name.
    std::string getDisplayName() const;

    void setSampleCallback(SampleCallback callback) { m_onSample = std::move(callback); }
    const std::vector<float>& getSamples() const { return m_samples; }
    int getPosition() const { return m_position; }
    Satisfaction* getParent() const { return m_parent; }
    const std::vector<Satisfaction*>& getChildren() const { return m_children; }

    // The record: the sample count twice (4 bytes each), then the samples oldest first.
    void save(DataChunk& chunk) const;
    // Reads one record into `samples`; false when the count does not fit the bytes left or the
    // chunk ends early.
    static bool readRecord(DataChunk& chunk, std::vector<float>& samples);
    // Takes read samples over (the saved length wins); the next sample overwrites the oldest.
    // An empty record keeps the buffer: an empty buffer could take no further samples.
    void restoreSamples(std::vector<float> samples);
    // readRecord, then restoreSamples.
    bool load(DataChunk& chunk);

private:
    std::string m_name;
    std::vector<float> m_samples;
    int m_position = 0;
    Satisfaction* m_parent = nullptr;
    std::vector<Satisfaction*> m_children;
    SampleCallback m_onSample;
};

} // namespace game::eco
