// A research item: a permanent improvement the player buys with time. It names the town level it
// needs, the items to research first, a duration in game seconds, its effects (named modifiers
// with factors) and the unlock keys it grants. Items of one chain (taxes levels 1 to 4) are linked
// by nextLevel; each level's factors are the whole effect of the chain at that level. The
// research tree creates the items once and keeps them for the whole run; everything else holds
// plain pointers.
#pragma once

#include "framework/format/TextFormatter.h"
#include "game/instance/TicketCenter.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace game {

class GameInstance;

class Research : public ITicketSender {
public:
    // getState answers these.
    static constexpr int Available = 0;
    static constexpr int Locked = 1;
    static constexpr int InProgress = 2;
    static constexpr int Researched = 3;

    explicit Research(std::string id) : id(std::move(id)) {}
    ~Research() override = default;

    void addModifier(const std::string& name, float factor) { modifiers[name] = factor; }
    void addUnlockKey(const std::string& key) { unlockKeys.insert(key); }

    // The game's town level reaches the required level and every requirement is researched.
    bool isAvailable(GameInstance* game) const;
    // Locked unless available; then in progress, researched or available.
    int getState(GameInstance* game) const;
    // Every requirement is researched, and the item is not a researched level that has a next
    // level (that one is listed instead). The town level plays no part.
    bool isVisible(GameInstance* game) const;

    // 1 for the first level of a chain or an item without levels.
    int getChainLevel() const;
    // The chain level of the chain's last item.
    int getChainLength() const;

    std::string getName() const;
    // The description text, then one line per effect that has an "_INFO" text.
    std::string getDescription() const;
    // "hh:mm:ss" of the duration; hours may take more than two digits.
    std::string getDurationText() const;
    // The same for the part of the duration that the handler's current research has left.
    std::string getRemainingTimeText(GameInstance* game) const;
    // The change of the first effect (by name) as a signed percentage ("+25%"); empty without
    // effects.
    std::string getEffectSummary() const;
    // The "T_<NAME>_INFO" text of an effect with ABSOLUTE, CHANGE and CHANGE_NEGATIVE filled in;
    // empty when the text table has no text of its own for the key.
    static std::string getEffectText(const std::string& name, float factor);

    // The player has seen the item: its new-research ticket goes.
    void setSeen(GameInstance* game);

    std::string id;
    glimmerix::TextTemplate name;
    // An empty text means none.
    glimmerix::TextTemplate description;
    std::string icon;
    std::uint16_t requiredTownLevel = 0;
    std::vector<const Research*> requirements;
    float duration = 0.0f;
    Research* nextLevel = nullptr;
    std::map<std::string, float> modifiers;
    std::set<std::string> unlockKeys;
    // False while the item's new-research ticket is pending.
    bool seen = true;
};

// "T_" and the text in upper case (category titles).
std::string makeTextKey(const std::string& text);
// "-" when the value is not above 0, else "+" when asked; then |value| x 100 to the nearest whole
// number (halves away from zero) and "%".
std::string formatPercent(float value, bool plus = false);
// formatPercent of value - 1.
std::string formatChangePercent(float value, bool plus = false);
// formatPercent of -(value - 1), without plus.
std::string formatNegativeChangePercent(float value);

} // namespace game
