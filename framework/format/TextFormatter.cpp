/*
 * Expands placeholders by mutual recursion. format finds a pair of braces, resolvePlaceholder
 * splits off the modifier, and resolveWhole looks the name up and passes its value to format
 * again, so values may hold placeholders too. The list of names being resolved is shared by all
 * levels and ends cycles. TextTemplate wraps this for one text with its own parameters.
 */
#include "framework/format/TextFormatter.h"

#include "framework/core/StringUtils.h"
#include "framework/format/NumberFormatter.h"
#include "framework/l10n/Localization.h"

#include <algorithm>
#include <cstdlib>

namespace glimmerix {

void TextFormatter::setVariable(std::pair<std::string, std::string> variable)
{
    variables.set(variable.first, variable.second);
}

void TextFormatter::setVariable(std::string name, std::string value)
{
    variables.set(name, value);
}

void TextFormatter::addProperties(const Properties* store)
{
    if (store)
        stores.insert(store);
}

void TextFormatter::addResolver(Resolver resolver)
{
    // An empty function is refused here because calling it in lookup would throw.
    if (resolver)
        resolvers.push_back(std::move(resolver));
}

const std::string* TextFormatter::lookup(const std::string& name) const
{
    const auto& own = variables.values();
    const auto found = own.find(name);
    if (found != own.end())
        return &found->second;
    // The set visits stores by pointer value, not in the order they were added; resolvers are
    // asked in the order they were added.
    for (const Properties* store : stores) {
        const auto& values = store->values();
        const auto entry = values.find(name);
        if (entry != values.end())
            return &entry->second;
    }
    for (const Resolver& resolver : resolvers) {
        if (const std::string* value = resolver(name))
            return value;
    }
    return nullptr;
}

const std::string* TextFormatter::textTableResolver(const std::string& name)
{
    // Asking hasText first keeps unknown names out of the list of missing keys that getTextRef
    // fills.
    if (!qvutil::Localization::hasText(name))
        return nullptr;
    const std::string& text = qvutil::Localization::getTextRef(name);
    return text == name ? nullptr : &text;
}

std::string TextFormatter::format(std::string text)
{
    bool replaced = false;
    // The search goes to the first "}" and back to the last "{" before it, so nested placeholders
    // fill from the inside out; the search for the next "}" starts behind an inserted value.
    std::string::size_type close = text.find('}');
    while (close != std::string::npos) {
        std::string::size_type next = close + 1;
        // With b set to "x", "{a{b}}" first becomes "{ax}", and the next round then looks up "ax".
        const std::string::size_type open = text.rfind('{', close);
        if (open != std::string::npos) {
            const std::string inner = text.substr(open + 1, close - open - 1);
            const std::string value = resolvePlaceholder(inner);
            // An unknown plain name comes back unchanged, which leaves its braces in the text.
            if (value != inner) {
                text.replace(open, close - open + 1, value);
                replaced = true;
                next = open + value.size();
            }
        }
        close = text.find('}', next);
    }
    if (replaced)
        return text;
    return resolveWhole(text);
}

std::string TextFormatter::resolveWhole(const std::string& text)
{
    // With a = "{b}" and b = "{a}", formatting "{a}" meets a again at the third level, gets the
    // bare name back and ends as "{a}".
    if (std::find(resolving.begin(), resolving.end(), text) != resolving.end())
        return text;
    const std::string* value = lookup(text);
    if (!value)
        return text;
    std::string copy = *value;
    // The name must be on the list exactly while its value is being formatted; left there, later
    // uses of it would stay unresolved.
    resolving.push_back(text);
    std::string result = format(std::move(copy));
    resolving.pop_back();
    return result;
}

std::string TextFormatter::resolvePlaceholder(const std::string& inner)
{
    const std::string::size_type bar = inner.find('|');
    if (bar == std::string::npos)
        return resolveWhole(inner);
    // An unknown name still passes through the modifier, so a literal works too: "{12000|num}"
    // gives "12 000" with a space as separator.
    return applyModifier(resolveWhole(inner.substr(0, bar)), inner.substr(bar + 1));
}

std::string TextFormatter::applyModifier(const std::string& value, const std::string& modifier)
{
    if (modifier == "lc")
        return qvutil::toLower(value);
    if (modifier == "uc")
        return qvutil::toUpper(value);
    // atoi reads leading digits only and gives 0 for a text without a number; the value must fit
    // an int.
    if (modifier == "num")
        return NumberFormatter::getInstance()->formatInteger(std::atoi(value.c_str()));
    if (modifier == "snum")
        return NumberFormatter::getInstance()->formatAbbreviated(std::atoi(value.c_str()));
    return value;
}

void TextTemplate::setText(std::string newText)
{
    text = std::move(newText);
    // Parameters belong to one text, so they have to be filled in after setText.
    parameters.clear();
}

std::string TextTemplate::format() const
{
    TextFormatter formatter;
    formatter.addProperties(&parameters);
    // The parameters win over the text table, since lookup asks stores before resolvers.
    formatter.addResolver(&TextFormatter::textTableResolver);
    return formatter.format(text);
}

} // namespace glimmerix
