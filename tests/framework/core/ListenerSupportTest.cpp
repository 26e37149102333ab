/*
 * Checks that a list of raw listener pointers ignores a second registration of the same address,
 * keeps the order of registration, and closes the gap on removal without reordering the rest.
 */
#include "framework/core/ListenerSupport.h"

#include <gtest/gtest.h>

namespace {

struct Listener {
    virtual ~Listener() = default;
};

using Subject = glimmerix::ListenerSupport<Listener>;

} // namespace

TEST(ListenerSupport, AddsOnceInRegistrationOrder)
{
    Subject subject;
    Listener a, b;
    subject.addListener(&a);
    subject.addListener(&b);
    subject.addListener(&a);
    EXPECT_EQ(subject.getListeners(), (std::vector<Listener*>{&a, &b}));
    EXPECT_TRUE(subject.hasListener(&b));
}

TEST(ListenerSupport, RemoveErasesOnlyTheListenerAndIgnoresStrangers)
{
    Subject subject;
    Listener a, b, c, stranger;
    subject.addListener(&a);
    subject.addListener(&b);
    subject.addListener(&c);
    // Removing a listener that was not added leaves the list as it is, and so does the second
    // removal of b below.
    subject.removeListener(&stranger);
    subject.removeListener(&b);
    EXPECT_EQ(subject.getListeners(), (std::vector<Listener*>{&a, &c}));
    subject.removeListener(&b);
    EXPECT_EQ(subject.getListeners().size(), 2u);
}

// A subject that keeps its own list (a derived class filling the vector directly) may hold a
// listener twice; removing takes the last one.
TEST(ListenerSupport, RemoveTakesTheLastOccurrence)
{
    struct Direct : Subject {
        void push(Listener* l) { m_listeners.push_back(l); }
    } subject;
    Listener a, b;
    subject.push(&a);
    subject.push(&b);
    subject.push(&a);
    // The list a, b, a becomes a, b. Taking the first occurrence instead would leave b, a.
    subject.removeListener(&a);
    EXPECT_EQ(subject.getListeners(), (std::vector<Listener*>{&a, &b}));
}
