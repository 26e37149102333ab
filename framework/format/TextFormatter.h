// Fills placeholders in texts shown on screen: "{name}" is replaced by the value of the name, and
// "{name|modifier}" by the value changed by the modifier ("lc", "uc", "num", "snum"). Values come
// from the formatter's own variables, then from property stores it was given, then from resolver
// functions (the text table among them). Placeholders nest and resolve from the inside out.
#pragma once

#include "framework/core/Properties.h"

#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace glimmerix {

class TextFormatter {
public:
    // Gives a pointer to the value of the name, or null when it does not know the name. The
    // pointer must stay valid while the formatter works on the text.
    using Resolver = std::function<const std::string*(const std::string& name)>;

    TextFormatter() = default;

    void setVariable(std::pair<std::string, std::string> variable);
    void setVariable(std::string name, std::string value);
    // The store is not owned; it must outlive the use of the formatter. Held once.
    void addProperties(const Properties* store);
    void addResolver(Resolver resolver);

    // The text with its placeholders filled. A text without any filled placeholder that is
    // itself a known name (a text key) gives that name's value, formatted in turn.
    std::string format(std::string text);
    // The variable, else the first store that holds the name, else the first resolver's answer.
    const std::string* lookup(const std::string& name) const;

    // A resolver over the text table: the text of the key, or null when the key has no text of
    // its own.
    static const std::string* textTableResolver(const std::string& name);

private:
    std::string resolveWhole(const std::string& text);
    std::string resolvePlaceholder(const std::string& inner);
    static std::string applyModifier(const std::string& value, const std::string& modifier);

    Properties variables;
    std::set<const Properties*> stores;
    std::vector<Resolver> resolvers;
    // Names whose value is being formatted right now: a value that leads back to one of them is
    // left as it stands instead of recursing without end.
    std::vector<std::string> resolving;
};

// A text with its own parameters, such as a research item's name and description.
class TextTemplate {
public:
    // Sets the text and empties the parameters.
    void setText(std::string newText);
    const std::string& getText() const { return text; }
    Properties& getParameters() { return parameters; }
    const Properties& getParameters() const { return parameters; }

    // The text filled from the parameters and the text table.
    std::string format() const;

private:
    std::string text;
    Properties parameters;
};

} // namespace glimmerix
