#include "game/drawables/ConditionalValue.h"

#include <algorithm>

namespace game::drawables {

namespace {
const Json::Value& nullValue()
{
    static const Json::Value value;
    return value;
}
} // namespace

std::unique_ptr<ConditionalValue> ConditionalValue::parse(const Json::Value& json)
{
    if (json.isNull()) {
        return nullptr;
    }
    if (!json.isObject()) {
        auto constant = std::make_unique<ConditionalValue>();
        constant->literal = json;
        return constant;
    }
    if (json.size() != 1) {
        return nullptr;
    }
    const std::string name = json.getMemberNames().front();
    const Json::Value& inner = json[name];
    if (!inner.isObject() && !inner.isNull()) {
        return nullptr;
    }
    auto node = std::make_unique<ConditionalValue>();
    node->variable = name;
    if (inner.isObject()) {
        for (const std::string& key : inner.getMemberNames()) {
            std::unique_ptr<ConditionalValue> sub = parse(inner[key]);
            if (key == "*") {
                node->fallback = std::move(sub);
            } else {
                node->cases[key] = std::move(sub);
            }
        }
    }
    return node;
}

const Json::Value& ConditionalValue::evaluate(const Variables& variables) const
{
    if (variable.empty()) {
        return literal;
    }
    auto it = variables.find(variable);
    if (it == variables.end()) {
        return literal;
    }
    const std::string& value = it->second;
    auto found = cases.find(value);
    if (found != cases.end()) {
        return found->second ? found->second->evaluate(variables) : nullValue();
    }
    // An empty value selects nothing, not even the fallback.
    if (value.empty()) {
        return nullValue();
    }
    return fallback ? fallback->evaluate(variables) : literal;
}

ConditionalValueBinding ConditionalValue::bind(Callback callback) const
{
    return ConditionalValueBinding(this, std::move(callback));
}

void ConditionalValueBinding::update(const ConditionalValue::Variables& variables, std::uint32_t flags)
{
    const Json::Value& result = value->evaluate(variables);
    if (result == current) {
        return;
    }
    current = result;
    if (callback) {
        ConditionalValue::ValueChangedEvent event;
        event.value = &current;
        event.flags = flags;
        callback(event);
    }
}

void ConditionalValueContext::setVariable(const std::string& name, const std::string& value)
{
    auto it = variables.find(name);
    if (it == variables.end()) {
        variables.emplace(name, value);
    } else if (it->second != value) {
        it->second = value;
    } else {
        return;
    }
    changed = true;
}

const std::string* ConditionalValueContext::getVariable(const std::string& name) const
{
    auto it = variables.find(name);
    return it == variables.end() ? nullptr : &it->second;
}

void ConditionalValueContext::commit()
{
    update(ConditionalValue::ValueChangedEvent::Initial);
    changed = false;
}

void ConditionalValueContext::update(std::uint32_t flags)
{
    // A callback may not add bindings, but index access keeps this safe if one does.
    for (size_t i = 0; i < bindings.size(); ++i) {
        bindings[i].update(variables, flags);
    }
}

std::string ConditionalValueContext::expand(const std::string& text) const
{
    // Inserted text is scanned again. The regions remember which variable's value occupies which
    // stretch of the result; a placeholder inside a region that names the region's own variable
    // (or an enclosing one) would never end and is dropped.
    struct Region {
        std::string::size_type end;
        std::string name;
    };
    std::vector<Region> active;
    std::string result = text;
    auto open = result.find('{');
    while (open != std::string::npos) {
        const auto close = result.find('}', open);
        if (close == std::string::npos) {
            break;
        }
        while (!active.empty() && active.back().end <= open) {
            active.pop_back();
        }
        const std::string name = result.substr(open + 1, close - open - 1);
        const bool cycle =
            std::any_of(active.begin(), active.end(), [&](const Region& r) { return r.name == name; });
        const auto found = variables.find(name);
        const std::string value = (!cycle && found != variables.end()) ? found->second : std::string();
        const auto placeholderLength = close - open + 1;
        result.replace(open, placeholderLength, value);
        for (auto& region : active) {
            region.end =
                region.end < open + placeholderLength ? open : region.end - placeholderLength + value.size();
        }
        if (!value.empty()) {
            active.push_back({open + value.size(), name});
        }
        open = result.find('{', open);
    }
    return result;
}

} // namespace game::drawables
