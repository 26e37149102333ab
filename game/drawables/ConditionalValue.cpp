/*
 * Turns JSON into a tree that picks a value by named variables, and calls back when the pick
 * changes. parse builds the tree recursively and evaluate walks it against a variable map. The
 * context holds the variables and the bindings; setting a variable only raises its changed flag,
 * and callbacks run when commit or update is called. Bindings keep a plain pointer to their tree,
 * so the tree must outlive them.
 */
#include "game/drawables/ConditionalValue.h"

#include "framework/core/Placeholders.h"

#include <algorithm>

namespace game::drawables {

namespace {
const Json::Value& nullValue()
{
    // Static because evaluate returns a reference, which must outlive the call.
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
                // A null or malformed sub-value is kept as a null case, so that key selects null
                // instead of dropping to the fallback.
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
    // An unset variable does not reach the fallback either: a switch node's literal is never
    // filled, so the result is null.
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
    // current starts as null, so a first evaluation that selects null delivers nothing, even with
    // the Initial flag.
    if (result == current) {
        return;
    }
    current = result;
    if (callback) {
        ConditionalValue::ValueChangedEvent event;
        // Points into the binding, where the next change overwrites it; a callback that needs the
        // value later must copy it.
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

// Unlike commit, this leaves the changed flag for the caller to clear.
void ConditionalValueContext::update(std::uint32_t flags)
{
    // A callback may not add bindings, but index access keeps this safe if one does.
    for (size_t i = 0; i < bindings.size(); ++i) {
        bindings[i].update(variables, flags);
    }
}

std::string ConditionalValueContext::expand(const std::string& text) const
{
    return glimmerix::expandPlaceholders(text, variables);
}

} // namespace game::drawables
