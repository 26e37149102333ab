// Values that depend on a drawable's named string variables: a small decision tree read from
// JSON that switches on one variable per node and ends in a JSON literal. Each drawable keeps a
// context with its variables and one binding per value in use; a binding calls its layer back
// whenever the value it selects changes. Strings may hold placeholders ("{theme}") that the
// context expands when a value is delivered.
#pragma once

#include <json/value.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace game::drawables {

class ConditionalValueBinding;

class ConditionalValue {
public:
    using Variables = std::map<std::string, std::string>;

    // Delivered to a binding's callback when its selected value changes.
    struct ValueChangedEvent {
        // Set for the first evaluation after the drawable's node was built.
        static constexpr std::uint32_t Initial = 0x1;

        const Json::Value* value = nullptr;
        std::uint32_t flags = 0;
    };
    using Callback = std::function<void(const ValueChangedEvent&)>;

    virtual ~ConditionalValue() = default;

    // Null gives none; a string, number, boolean or array a constant; an object with exactly one
    // member whose value is an object (or null) a switch on that member's name; anything else
    // none.
    static std::unique_ptr<ConditionalValue> parse(const Json::Value& json);

    // The selected value; it stays valid as long as this tree does.
    virtual const Json::Value& evaluate(const Variables& variables) const;

    ConditionalValueBinding bind(Callback callback) const;

    const std::string& getVariable() const { return variable; }

private:
    std::string variable;
    std::map<std::string, std::unique_ptr<ConditionalValue>> cases;
    std::unique_ptr<ConditionalValue> fallback;
    Json::Value literal;
};

class ConditionalValueBinding {
public:
    ConditionalValueBinding(const ConditionalValue* value, ConditionalValue::Callback callback)
        : value(value), callback(std::move(callback))
    {
    }

    // Evaluates and, when the result differs from the last one delivered, delivers it.
    void update(const ConditionalValue::Variables& variables, std::uint32_t flags);

    const Json::Value& getCurrent() const { return current; }

private:
    const ConditionalValue* value;
    Json::Value current;
    ConditionalValue::Callback callback;
};

class ConditionalValueContext {
public:
    // Inserts or replaces the variable and sets the changed flag; an equal value changes nothing.
    void setVariable(const std::string& name, const std::string& value);
    // The variable's value, or null when it is not set.
    const std::string* getVariable(const std::string& name) const;
    const ConditionalValue::Variables& getVariables() const { return variables; }

    // Appends the binding; nothing is evaluated yet.
    void addBinding(ConditionalValueBinding binding) { bindings.push_back(std::move(binding)); }
    // Evaluates every binding and delivers the changed ones with the initial flag; clears the
    // changed flag.
    void commit();
    // Updates every binding with the flags.
    void update(std::uint32_t flags);

    bool isChanged() const { return changed; }
    void clearChanged() { changed = false; }

    // Replaces each "{name}" by the variable's value; a placeholder of an unset variable is
    // removed, and so is one that names a variable already being expanded (a value holding its
    // own placeholder). Text from an unterminated "{" on is kept as it stands. Values that chain
    // into ever longer text stop at the bounds of glimmerix::expandPlaceholders.
    std::string expand(const std::string& text) const;

private:
    ConditionalValue::Variables variables;
    bool changed = true;
    std::vector<ConditionalValueBinding> bindings;
};

} // namespace game::drawables
