/*
 * Reads unit skins from JSON and turns a unit's attributes into an appearance key. A lookup by
 * path goes through a cache, and a miss reads and parses the file, whose values override the
 * defaults set by the constructor. The resulting skin then builds keys that point back to it, so a
 * skin has to outlive every key it made.
 */
#include "game/drawables/UnitSkin.h"

#include "game/drawables/JsonFiles.h"
#include "game/world/UnitAttributes.h"
#include "platform/files/FilePath.h"

#include <map>

namespace game::drawables {

namespace {

// The position in this table is the direction code, and the directions array filled by the
// constructor uses the same order, so the two must change together.
const char* const kDirectionKeys[8] = {"north", "north-west", "west", "south-west",
                                       "south", "south-east", "east", "north-east"};

// Leaves out untouched when the key is missing or not a string, which is how defaults survive a
// partial file.
void readString(const Json::Value& object, const char* key, std::string& out)
{
    const Json::Value& value = object[key];
    if (value.isString()) {
        out = value.asString();
    }
}

} // namespace

UnitSkin::UnitSkin()
{
    // The eastern directions mirror the western frames.
    directions = {{{"n", false},
                   {"nw", false},
                   {"w", false},
                   {"sw", false},
                   {"s", false},
                   {"sw", true},
                   {"w", true},
                   {"nw", true}}};
}

const char* UnitSkin::getDirectionKey(int code)
{
    return code >= 0 && code < 8 ? kDirectionKeys[code] : "";
}

UnitSkin* UnitSkin::get(const std::string& path)
{
    static std::map<std::string, std::unique_ptr<UnitSkin>> cache;
    auto it = cache.find(path);
    if (it != cache.end()) {
        return it->second.get();
    }
    // A failed parse gives null, and that null is cached below like any skin, so a bad path is not
    // read again.
    std::unique_ptr<UnitSkin> skin = parse(readDataFile(qvutil::FilePath(path, qvutil::Resources)));
    // The raw pointer is taken before the move empties skin. It stays valid afterwards because the
    // cache owns the object and nothing here removes entries.
    UnitSkin* result = skin.get();
    cache.emplace(path, std::move(skin));
    return result;
}

std::unique_ptr<UnitSkin> UnitSkin::parse(const std::string& text)
{
    Json::Value root;
    if (!parseJson(text, root)) {
        return nullptr;
    }
    auto skin = std::make_unique<UnitSkin>();
    // Valid JSON that is not an object, such as a bare number, still yields a skin with default
    // values; only text that fails to parse yields null.
    if (!root.isObject()) {
        return skin;
    }
    readString(root, "path", skin->path);
    readString(root, "member-separator", skin->memberSeparator);
    readString(root, "frame-prefix", skin->framePrefix);
    readString(root, "frame-suffix", skin->frameSuffix);

    const Json::Value& directions = root["directions"];
    if (directions.isObject()) {
        for (int code = 0; code < 8; ++code) {
            // A direction whose value is not an object is malformed and keeps its defaults.
            const Json::Value& entry = directions[kDirectionKeys[code]];
            if (!entry.isObject()) {
                continue;
            }
            // Suffix and flip are overridden separately: an "east" object holding only "flip":
            // false keeps the suffix "w" and just loses the mirroring.
            readString(entry, "suffix", skin->directions[code].suffix);
            const Json::Value& flip = entry["flip"];
            if (flip.isBool()) {
                skin->directions[code].flip = flip.asBool();
            }
        }
    }

    const Json::Value& bounds = root["bounds"];
    if (bounds.isObject()) {
        skin->bounds = readSelectionShape(bounds);
    }

    const Json::Value& layers = root["layers"];
    if (layers.isObject()) {
        // jsoncpp lists members in ascending byte order, which is the layer order.
        for (const std::string& name : layers.getMemberNames()) {
            const Json::Value& entry = layers[name];
            if (!entry.isObject()) {
                continue;
            }
            // The pointer leads into the layers vector and is good only until the next addLayer
            // call, which may move the elements; each pass finishes with its layer before adding
            // another.
            UnitSkinLayer* layer = skin->addLayer(name);
            readString(entry, "prefix", layer->prefix);
            const Json::Value& defaults = entry["default-values"];
            if (defaults.isString()) {
                layer->defaultValues.push_back(defaults.asString());
            } else if (defaults.isArray()) {
                for (const Json::Value& value : defaults) {
                    if (value.isString()) {
                        layer->defaultValues.push_back(value.asString());
                    }
                }
            }
        }
    }
    return skin;
}

// Adds one entry per layer whose attribute is set and not empty, in layer order, then one per tag.
// With path "p", separator "_" and layer prefix "hat", the value "red" gives "p_hat_red", and a
// tag "x" gives "p_x". An empty path or prefix drops out together with its separator.
map::UnitAppearance UnitSkin::createAppearance(const map::UnitAttributes& attributes) const
{
    map::UnitAppearance appearance(this);
    const std::string lead = path.empty() ? std::string() : path + memberSeparator;
    for (const UnitSkinLayer& layer : layers) {
        auto value = attributes.get(layer.name);
        if (!value || value->empty()) {
            continue;
        }
        std::string entry = lead;
        if (!layer.prefix.empty()) {
            entry += layer.prefix + memberSeparator;
        }
        appearance.add(entry + *value);
    }
    for (const std::string& tag : attributes.getTags()) {
        appearance.add(lead + tag);
    }
    return appearance;
}

UnitSkinLayer* UnitSkin::findLayer(const std::string& name)
{
    for (UnitSkinLayer& layer : layers) {
        if (layer.name == name) {
            return &layer;
        }
    }
    return nullptr;
}

// Does not check for an existing layer of that name; findLayer would return the earlier one.
UnitSkinLayer* UnitSkin::addLayer(const std::string& name)
{
    layers.push_back(UnitSkinLayer{name, {}, {}});
    return &layers.back();
}

} // namespace game::drawables
