/*
 * Checks a store of text values by key: how text is parsed into it, written back, read as typed
 * values and expanded into other text. Numbers are kept as text, so precision is settled when a
 * value is set and conversion happens on each typed read. Expansion follows references from value
 * to value, so it needs two guards: one against names that lead back to themselves, one against
 * chains that grow without end.
 */
#include "framework/core/Properties.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

using glimmerix::Properties;

TEST(Properties, ParseSkipsCommentsAndOddLines)
{
    Properties props;
    props.set("kept", 7);
    // Parsing adds to the store, so "kept" survives. A line is split at its first equals sign,
    // which makes "d=e=f" the value "e=f", and "=c" is stored under the empty key. A comment mark
    // counts only at the start of a line, after any indentation, so the one in "a # b" stays in
    // the value.
    props.parse("  a = 1  \n#x=2\n//y=3\nb=\n=c\nd=e=f\nnoequals\n\n  # z = 4\n// \nkept2 = a # b");
    EXPECT_EQ(props.getKeys(), (std::set<std::string>{"", "a", "b", "d", "kept", "kept2"}));
    EXPECT_EQ(props.getString("a"), "1");
    EXPECT_EQ(props.getString("b"), "");
    EXPECT_EQ(props.getString(""), "c");
    EXPECT_EQ(props.getString("d"), "e=f");
    EXPECT_EQ(props.getString("kept"), "7");
    EXPECT_EQ(props.getString("kept2"), "a # b");
}

TEST(Properties, CarriageReturnsParseLikeLineFeeds)
{
    Properties crlf;
    Properties lf;
    crlf.parse("a = 1\r\nb = 2\r\nc=3");
    lf.parse("a = 1\nb = 2\nc=3");
    EXPECT_EQ(crlf.values(), lf.values());
    // Equal stores could both be empty, so the size is checked too. The last line has no line end
    // and must still be read.
    EXPECT_EQ(crlf.size(), 3u);
}

TEST(Properties, WriteIsSortedAndParsesBack)
{
    Properties props;
    props.set("b", 2);
    props.set("a", 1);
    props.set("text", std::string("two words"));
    std::ostringstream out;
    EXPECT_TRUE(props.write(out));
    // "b" was set before "a", so this order comes from sorting by key.
    EXPECT_EQ(out.str(), "a = 1\nb = 2\ntext = two words\n");

    Properties back;
    std::istringstream in(out.str());
    EXPECT_TRUE(back.load(in));
    EXPECT_EQ(back.values(), props.values());
}

TEST(Properties, TypedValues)
{
    Properties props;
    props.set("f1", 1.0f);
    props.set("f01", 0.1f);
    props.set("fsmall", 1e-7f);
    props.set("fbig", 1234567.0f);
    props.set("t", true);
    props.set("neg", -5);
    props.set("u64", static_cast<unsigned long long>(18446744073709551615ULL));
    EXPECT_EQ(props.getString("f1"), "1");
    EXPECT_EQ(props.getString("f01"), "0.1");
    EXPECT_EQ(props.getString("fsmall"), "1e-07");
    // Floats are written with six significant digits, so 1234567 would read back as 1234570.
    EXPECT_EQ(props.getString("fbig"), "1.23457e+06");
    EXPECT_EQ(props.getString("t"), "1");
    EXPECT_EQ(props.get<int>("neg", 0), -5);
    EXPECT_EQ(props.get<unsigned long long>("u64", 0), 18446744073709551615ULL);

    props.parse("i = 12abc\nb2 = 2\nb0 = 0\ns = two words\nf = 2.5e1\nbad = abc");
    // A typed read takes the leading part that fits the type: "12abc" gives 12, and a string ends
    // at the first space, while getString returns the whole value. When nothing can be read, as
    // with "abc" for an int, the caller's default comes back.
    EXPECT_EQ(props.get<int>("i", 0), 12);
    EXPECT_TRUE(props.get<bool>("b2", false));
    EXPECT_FALSE(props.get<bool>("b0", true));
    EXPECT_EQ(props.get<std::string>("s", "x"), "two");
    EXPECT_EQ(props.getString("s"), "two words");
    EXPECT_FLOAT_EQ(props.get<float>("f", 0.0f), 25.0f);
    EXPECT_EQ(props.get<int>("missing", 42), 42);
    EXPECT_EQ(props.get<int>("bad", 3), 3);
    EXPECT_EQ(props.getString("missing"), "");
    EXPECT_FALSE(props.contains("missing"));
}

TEST(Properties, ExpandVariables)
{
    Properties props;
    props.set("name", std::string("Ann"));
    props.set("greeting", std::string("Hi {name}"));
    // An unknown name expands to nothing, whereas a brace that is not closed stays as written.
    EXPECT_EQ(props.expandVariables("Hello {name}{missing}!"), "Hello Ann!");
    EXPECT_EQ(props.expandVariables("{greeting}, {greeting}"), "Hi Ann, Hi Ann");
    EXPECT_EQ(props.expandVariables("a {name"), "a {name");
    EXPECT_EQ(props.expandVariables("{name} and {rest"), "Ann and {rest");
    EXPECT_EQ(props.expandVariables("no braces"), "no braces");
}

TEST(Properties, SelfReferencesEndInsteadOfLoopingForever)
{
    Properties props;
    props.parse("self = x{self}y\nping = <{pong}>\npong = [{ping}]\nname = Ann\nboth = {name}{name}");
    // A name met again inside its own expansion becomes empty: "x{self}y" gives "xy".
    EXPECT_EQ(props.expandVariables("{self}"), "xy");
    EXPECT_EQ(props.expandVariables("{ping}"), "<[]>");
    EXPECT_EQ(props.expandVariables("{pong}|{ping}"), "[<>]|<[]>");
    // Using the same name twice side by side is not a cycle.
    EXPECT_EQ(props.expandVariables("{both}"), "AnnAnn");
}

TEST(Properties, ChainedValuesStopGrowingAtTheBound)
{
    // Each value doubles the one after it: unbounded, "{k0}" would expand to 2^32 copies of "x".
    Properties props;
    std::string text;
    for (int i = 0; i < 32; ++i) {
        text +=
            "k" + std::to_string(i) + " = {k" + std::to_string(i + 1) + "}{k" + std::to_string(i + 1) + "}\n";
    }
    props.parse(text + "k32 = x");
    bool truncated = false;
    const std::string result = props.expandVariables("{k0}", &truncated);
    EXPECT_TRUE(truncated);
    EXPECT_LE(result.size(), Properties::kMaxExpandedLength);

    // The flag is still true from the call above, so this also shows that a call without
    // truncation resets it.
    EXPECT_EQ(props.expandVariables("{k31}!", &truncated), "xx!");
    EXPECT_FALSE(truncated);

    // Empty leaves make the same tree of expansions without any growth; the count bounds it.
    props.parse("k32 =");
    // Only k32 was replaced; k0 to k31 keep their two references each from the first parse.
    EXPECT_LE(props.expandVariables("{k0}", &truncated).size(), Properties::kMaxExpandedLength);
    EXPECT_TRUE(truncated);
}
