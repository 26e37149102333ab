// The presentation side of the game's named modifiers, read only by the influences page: for each
// modifier name the page can show, a descriptor with an icon, a label, a tooltip, the direction
// in which a change is favourable and the functions that give its label and its value for one
// tag; the groups under which the page lists influences (map, quest, seasons, weathers); and the
// influence list itself, built afresh from the running game on every call. The simulation never
// consults the catalogue. Main thread only.
#pragma once

#include "game/instance/ModifierSet.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace game {
class GameInstance;
}

namespace game::eco {

class Resource;
class ResourceGroup;

enum ModifierKind {
    HigherIsBetter = 0, // a value of 1 or more is favourable
    LowerIsBetter = 1,  // a value below 1 is favourable
    StateFlag = 3,      // -1 while a game state is active, else 1; shown without a percentage
};

struct ModifierDescriptor {
    using LabelFunction = std::function<std::string(GameInstance*)>;
    using ValueFunction = std::function<float(GameInstance*, std::string)>;

    ModifierDescriptor(std::string icon, LabelFunction label, ValueFunction value, std::string name, int kind,
                       std::string tooltip, float reference);

    std::string icon;    // sprite frame name
    LabelFunction label; // a finished text or a text key
    ValueFunction value; // the value for the modifiers of one tag
    std::string name;    // empty in the state rows
    int kind = HigherIsBetter;
    std::string tooltip; // a text key, or a finished text in merchant group rows
    float reference = 1.0f;
};

struct ModifierGroup {
    std::string tag;
    std::string icon;
    std::string title;
    std::string tooltip;
};

struct InfluenceEntry {
    std::string icon;
    std::string label;
    float value = 1.0f;
    float reference = 1.0f;
    // The row the entry was made from; null for merchant-lock entries.
    const ModifierDescriptor* descriptor = nullptr;
};

class ModifierCatalogue {
public:
    using ModifierMap = std::map<std::string, std::map<std::string, Modifier>>;

    // The 40 fixed rows, in table order.
    static const std::vector<ModifierDescriptor>& getFixedDescriptors();
    // Made on first need (an empty list counts as not made) and then kept.
    static const std::vector<ModifierDescriptor>& getProductionDescriptors();
    static const std::vector<ModifierDescriptor>& getMerchantDescriptors();
    // The nine groups, in table order.
    static const std::vector<ModifierGroup>& getGroups();

    // The first descriptor of that name in the fixed, production and merchant lists; null for
    // the empty name.
    static const ModifierDescriptor* findDescriptor(const std::string& name);
    // The group of that tag, else the quest group (empty tag).
    static const ModifierGroup& findGroup(const std::string& tag);

    // One production row for every level-1 building class of the game, while the frame
    // "modifier_icon_house.png" is present.
    static void createProductionDescriptors(GameInstance* game);
    // Buy and sell rows for every resource group, then for every resource but index 0; a row
    // whose icon frame is missing is passed over.
    static void createMerchantDescriptors();

    // The influence list: per group tag, the entries of the modifiers whose value is not 1,
    // then in the quest group the active state rows and the resources the merchant may not
    // trade.
    static std::map<std::string, std::vector<InfluenceEntry>> buildInfluences(GameInstance* game);
    static std::map<std::string, std::vector<Modifier>> groupModifiers(ModifierMap modifiers);
    static std::vector<Modifier> collectGroupModifiers(const ModifierGroup& group, ModifierMap modifiers);

    // Value rules shared by the rows.
    static float reciprocalValue(GameInstance* game, const std::string& name, const std::string& tag);
    static float merchantStateValue(GameInstance* game);
    static bool isAnyHarvestGrowthDisabled(GameInstance* game);
    // The class ids of the three harvest fields, in the order they are tested.
    static const std::vector<std::string>& getHarvestFieldClassIds();
    // The template key's text with the placeholder replaced by the text of the second key.
    static std::string formatWithText(const std::string& templateKey, const char* placeholder,
                                      const std::string& textKey);

    // Drops the production and merchant lists (tests; a language change does not need it).
    static void resetLazyDescriptors();

    // Whether a sprite frame of that name is loaded. The presentation installs the engine's
    // sprite-frame cache as the look-up at start-up, since the model links no engine; without a
    // look-up no frame counts as loaded.
    using FrameLookup = bool (*)(const std::string& frameName);
    static void setFrameLookup(FrameLookup lookup);

private:
    static std::vector<ModifierDescriptor>& productionList();
    static std::vector<ModifierDescriptor>& merchantList();
};

} // namespace game::eco
