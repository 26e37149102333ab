/*
 * Checks values that depend on named variables. JSON is parsed into a constant or into a switch on
 * one variable, whose cases may be switches themselves, and evaluate() picks the result for given
 * variables. A context holds variables and bindings: a new value marks it changed, and commit() or
 * update() calls a binding back if its result differs from the last one. The context also fills
 * {name} placeholders in text, with limits on self-reference and length.
 */
#include "game/drawables/ConditionalValue.h"
#include "framework/core/Properties.h"
#include "tests/game/drawables/JsonSupport.h"

#include <memory>
#include <string>
#include <vector>

using namespace game::drawables;
using drawabletest::json;

namespace {

using Vars = ConditionalValue::Variables;

std::unique_ptr<ConditionalValue> parse(const std::string& text)
{
    return ConditionalValue::parse(json(text));
}

// Every delivery of one binding, as (value, flags).
struct Deliveries {
    std::vector<std::pair<Json::Value, std::uint32_t>> seen;
    // The callback keeps a pointer to this object, which must outlive the binding. The test
    // declares it before the context, so it is destroyed after it.
    ConditionalValue::Callback callback()
    {
        return [this](const ConditionalValue::ValueChangedEvent& e) { seen.emplace_back(*e.value, e.flags); };
    }
};

} // namespace

TEST(ConditionalValueTest, ParsesConstantsSwitchesAndRejects)
{
    // Rejected are JSON null, an object without a key, one with two keys, and a key that holds a
    // plain string instead of cases.
    EXPECT_EQ(parse("null"), nullptr);
    EXPECT_EQ(parse(R"({})"), nullptr);
    EXPECT_EQ(parse(R"({"a": {}, "b": {}})"), nullptr);
    EXPECT_EQ(parse(R"({"a": "x"})"), nullptr);
    for (const char* constant : {R"("well.png")", "3", "true", R"(["a", "b"])"}) {
        auto value = parse(constant);
        ASSERT_NE(value, nullptr) << constant;
        EXPECT_EQ(value->evaluate({}), json(constant));
    }
    // Null in place of the cases is accepted and makes a switch without cases, which yields null.
    auto empty = parse(R"({"building-state": null})");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getVariable(), "building-state");
    EXPECT_TRUE(empty->evaluate({{"building-state", "idle"}}).isNull());
}

TEST(ConditionalValueTest, SwitchSelectsCaseFallbackOrNull)
{
    auto value = parse(R"({"building-state": {"working": "busy.png", "*": "rest.png", "destroyed": null}})");
    ASSERT_NE(value, nullptr);
    struct Case {
        Vars vars;
        Json::Value expected;
    };
    // "*" serves a variable that has a value but no case of its own, such as "idle". An unset or
    // empty variable gives null instead, and so does a case that is null itself, which wins over
    // "*".
    const Case cases[] = {
        {{{"building-state", "working"}}, "busy.png"},
        {{{"building-state", "idle"}}, "rest.png"},
        {{}, Json::Value()},
        {{{"building-state", ""}}, Json::Value()},
        {{{"building-state", "destroyed"}}, Json::Value()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(value->evaluate(c.vars), c.expected);
    }
    auto noFallback = parse(R"({"v": {"a": 1}})");
    EXPECT_TRUE(noFallback->evaluate({{"v", "b"}}).isNull());
}

TEST(ConditionalValueTest, NestedSwitches)
{
    auto value = parse(
        R"({"theme": {"winter": {"building-state": {"working": "w-busy", "*": "w-rest"}}, "*": "plain"}})");
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->evaluate({{"theme", "winter"}, {"building-state", "working"}}), "w-busy");
    EXPECT_EQ(value->evaluate({{"theme", "winter"}, {"building-state", "idle"}}), "w-rest");
    EXPECT_EQ(value->evaluate({{"theme", "summer"}, {"building-state", "working"}}), "plain");
    // An empty theme does not reach the outer "*", so the result is null even though the inner
    // variable has a value.
    EXPECT_TRUE(value->evaluate({{"theme", ""}, {"building-state", "working"}}).isNull());
}

TEST(ConditionalValueTest, ContextDeliversOnlyChanges)
{
    auto value = parse(R"({"s": {"a": "one", "b": ["x", "y"], "*": "other"}})");
    Deliveries d;
    ConditionalValueContext context;
    EXPECT_TRUE(context.isChanged());
    context.addBinding(value->bind(d.callback()));
    EXPECT_TRUE(d.seen.empty());

    // Unset: the value is null, equal to the binding's start, so nothing arrives.
    context.commit();
    EXPECT_TRUE(d.seen.empty());
    EXPECT_FALSE(context.isChanged());

    context.setVariable("s", "a");
    EXPECT_TRUE(context.isChanged());
    context.commit();
    ASSERT_EQ(d.seen.size(), 1u);
    EXPECT_EQ(d.seen[0].first, "one");
    // Initial marks the binding's first delivery, not the first commit: the commit before this one
    // delivered nothing.
    EXPECT_EQ(d.seen[0].second, ConditionalValue::ValueChangedEvent::Initial);

    context.commit();
    EXPECT_EQ(d.seen.size(), 1u);

    // Once the mark is cleared, setting the value already held does not bring it back.
    context.clearChanged();
    context.setVariable("s", "a");
    EXPECT_FALSE(context.isChanged());

    context.setVariable("s", "b");
    context.update(0);
    ASSERT_EQ(d.seen.size(), 2u);
    EXPECT_TRUE(d.seen[1].first.isArray());
    EXPECT_EQ(d.seen[1].second, 0u);

    // Another variable value selecting the same result delivers nothing.
    context.setVariable("s", "c");
    context.update(0);
    context.setVariable("s", "d");
    context.update(0);
    // "c" and "d" both fall to "*". The first brings "other" as the third delivery, and the second
    // finds the result unchanged.
    EXPECT_EQ(d.seen.size(), 3u);
}

TEST(ConditionalValueTest, ExpandsPlaceholders)
{
    ConditionalValueContext context;
    EXPECT_EQ(context.expand("house_{theme}.png"), "house_.png");
    context.setVariable("theme", "winter");
    context.setVariable("empty", "");
    struct Case {
        const char* text;
        const char* expected;
    };
    // An unset name expands to nothing, while a brace without its partner stays in the text as it
    // is.
    const Case cases[] = {
        {"house_{theme}.png", "house_winter.png"},
        {"house_{theme.png", "house_{theme.png"},
        {"plain", "plain"},
        {"{missing}x{empty}y", "xy"},
        {"{theme}-{theme}", "winter-winter"},
        {"}{theme}", "}winter"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(context.expand(c.text), c.expected) << c.text;
    }
}

TEST(ConditionalValueTest, ExpansionRescansInsertedTextButEndsOnSelfReference)
{
    ConditionalValueContext context;
    context.setVariable("a", "<{b}>");
    context.setVariable("b", "B");
    EXPECT_EQ(context.expand("{a}"), "<B>");
    // A saved object name holding its own placeholder.
    context.setVariable("typeId", "{typeId}");
    EXPECT_EQ(context.expand("x{typeId}y"), "xy");
    // A cycle through two variables ends as well; the inner placeholder is dropped.
    context.setVariable("p", "[{q}]");
    context.setVariable("q", "({p})");
    // "{p}" becomes "[{q}]" and then "[({p})]". At that point p is still being expanded, so the
    // inner placeholder vanishes.
    EXPECT_EQ(context.expand("{p}"), "[()]");
    // Outside the region of a value, the same name expands again.
    context.setVariable("n", "{b}");
    EXPECT_EQ(context.expand("{n}{n}"), "BB");
}

TEST(ConditionalValueTest, ChainedVariablesThatDoubleAtEachStepStopAtTheExpansionBound)
{
    // Each variable holds the next one twice: "{v0}" would become 2^22 letters.
    ConditionalValueContext context;
    // The names differ all along the chain, so the rule against self-reference does not apply and
    // the length bound has to end the expansion.
    for (int i = 0; i < 22; ++i) {
        context.setVariable("v" + std::to_string(i),
                            "{v" + std::to_string(i + 1) + "}{v" + std::to_string(i + 1) + "}");
    }
    context.setVariable("v22", "x");
    EXPECT_LE(context.expand("{v0}").size(), glimmerix::Properties::kMaxExpandedLength);
}
