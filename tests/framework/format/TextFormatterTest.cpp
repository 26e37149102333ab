// Placeholder syntax of the text formatter: variables, stores, resolvers, modifiers, nesting and
// the whole-text look-up of text keys.
#include "framework/format/TextFormatter.h"
#include "framework/format/NumberFormatter.h"
#include "framework/l10n/Localization.h"

#include <gtest/gtest.h>

#include <string>

using glimmerix::Properties;
using glimmerix::TextFormatter;
using qvutil::Localization;

namespace {

// The formatter under test is new for each test, but the text table and the number formatter are
// shared, so they are reset here.
class TextFormatterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Localization::clear();
        glimmerix::NumberFormatter::getInstance()->loadSeparators();
    }
    void TearDown() override { Localization::clear(); }
    TextFormatter formatter;
};

} // namespace

TEST_F(TextFormatterTest, PlaceholderSyntax)
{
    formatter.setVariable("who", "Ann Smith");
    formatter.setVariable("count", "1234567");
    formatter.setVariable("idx", "2");
    formatter.setVariable("name_2", "second");
    formatter.setVariable("braces", "{nobody}");
    formatter.setVariable("greeting", "Hi {who}");
    formatter.setVariable("word", "abc");
    struct Case {
        const char* text;
        const char* result;
    };
    // Inner placeholders are resolved first: "{name_{idx}}" becomes "{name_2}" and then "second".
    // An unknown name stays with its braces, but with a modifier the bare name is used, so
    // "{missing|uc}" gives "MISSING". An unknown modifier leaves the value unchanged, and text
    // that is not a number formats as 0.
    const Case cases[] = {
        {"{who} and {who|uc}", "Ann Smith and ANN SMITH"},
        {"{who|lc}!", "ann smith!"},
        {"{count|num}", "1 234 567"},
        {"{count|snum}", "1 235K"},
        {"{word|num}", "0"},
        {"{who|unknown}", "Ann Smith"},
        {"{missing} stays", "{missing} stays"},
        {"{missing|uc}", "MISSING"},
        {"{name_{idx}}", "second"},
        {"<{braces}>", "<{nobody}>"},
        {"{braces}{who}}", "{nobody}Ann Smith}"},
        {"{greeting}!", "Hi Ann Smith!"},
        {"a } b { c", "a } b { c"},
        {"{{who}", "{Ann Smith"},
        {"no placeholders", "no placeholders"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatter.format(c.text), c.result) << c.text;
}

TEST_F(TextFormatterTest, LookupOrderVariablesThenStoresThenResolvers)
{
    Properties store;
    store.set<std::string>("a", "from store");
    store.set<std::string>("b", "from store");
    formatter.addProperties(&store);
    // Adding the same store a second time must not change what a look-up finds.
    formatter.addProperties(&store);
    formatter.setVariable("a", "variable");
    formatter.addResolver([](const std::string& name) -> const std::string* {
        // The resolver returns a pointer, so the string has to outlive the call; hence static.
        static const std::string first = "first resolver";
        return name == "c" || name == "b" ? &first : nullptr;
    });
    formatter.addResolver([](const std::string& name) -> const std::string* {
        static const std::string second = "second resolver";
        return name == "c" || name == "d" ? &second : nullptr;
    });
    // Each name but the last is known to two sources, so the result shows which one wins: "b" is
    // in the store and the first resolver, "c" in both resolvers.
    EXPECT_EQ(formatter.format("{a}|{b}|{c}|{d}"), "variable|from store|first resolver|second resolver");
    EXPECT_EQ(formatter.lookup("a") ? *formatter.lookup("a") : "", "variable");
}

TEST_F(TextFormatterTest, TextKeysResolveWholeAndInPlaceholders)
{
    Localization::addText("T_GREETING", "Hello {who}");
    Localization::addText("T_SELF", "T_SELF");
    formatter.setVariable("who", "Ann");
    formatter.addResolver(&TextFormatter::textTableResolver);
    // The text has no braces, but as a whole it is a known key, so it is replaced and the
    // placeholder in its value is then filled.
    EXPECT_EQ(formatter.format("T_GREETING"), "Hello Ann");
    EXPECT_EQ(formatter.format("[{T_GREETING}]"), "[Hello Ann]");
    EXPECT_EQ(formatter.format("T_MISSING"), "T_MISSING");
    // A text equal to its key counts as missing, which the resolver reports as null.
    EXPECT_EQ(TextFormatter::textTableResolver("T_SELF"), nullptr);
    EXPECT_EQ(TextFormatter::textTableResolver("T_MISSING"), nullptr);
}

TEST_F(TextFormatterTest, CyclesOfWholeTextLookupsEnd)
{
    formatter.setVariable("a", "b");
    formatter.setVariable("b", "a");
    formatter.setVariable("self", "{self}");
    // The whole text "a" leads to "b" and that back to "a", where the look-up has to stop.
    EXPECT_EQ(formatter.format("a"), "a");
    // A variable that refers to itself stays as a placeholder here, while Properties turns such a
    // reference into nothing.
    EXPECT_EQ(formatter.format("x{self}y"), "x{self}y");
}

TEST_F(TextFormatterTest, TemplateFormatsWithItsParametersAndTheTextTable)
{
    Localization::addText("T_RESEARCH_NAME", "Better {TOOL|lc}");
    glimmerix::TextTemplate item;
    item.getParameters().set<std::string>("old", "x");
    item.setText("T_RESEARCH_NAME");
    // setText drops the parameters set so far, so a caller must set the text first and its
    // parameters afterwards.
    EXPECT_FALSE(item.getParameters().contains("old"));
    item.getParameters().set<std::string>("TOOL", "Ploughs");
    // No resolver is added here: the template finds its text in the table by itself, then puts in
    // "Ploughs" in lower case.
    EXPECT_EQ(item.format(), "Better ploughs");
}
