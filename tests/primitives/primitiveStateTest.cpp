#include "source/qxkavp/tPrimitiveState.h"

#include "support/virtualSlot.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <thread>

namespace {

using nQXVEXOP100::tPrimitiveState;

// The setters and tests called directly, as the primitives call them (kSet, kIs), and as member
// pointers, whose slots the table fixes (kSetters, kTests).
using tState = tPrimitiveState;
constexpr void (*kSet[])(tState&) = {[](tState& s) { s.setState0(); }, [](tState& s) { s.setState1(); },
                                     [](tState& s) { s.setState2(); }, [](tState& s) { s.setState3(); },
                                     [](tState& s) { s.setState4(); }, [](tState& s) { s.setState5(); }};
constexpr bool (*kIs[])(const tState&) = {
    [](const tState& s) { return s.isState0(); }, [](const tState& s) { return s.isState1(); },
    [](const tState& s) { return s.isState2(); }, [](const tState& s) { return s.isState3(); },
    [](const tState& s) { return s.isState4(); }, [](const tState& s) { return s.isState5(); }};
constexpr void (tState::*kSetters[])() = {&tState::setState0, &tState::setState1, &tState::setState2,
                                          &tState::setState3, &tState::setState4, &tState::setState5};
constexpr bool (tState::*kTests[])() const = {&tState::isState0, &tState::isState1, &tState::isState2,
                                              &tState::isState3, &tState::isState4, &tState::isState5};

// Exactly the test of the value held answers true.
void expectOnly(const tPrimitiveState& state, std::uint32_t value) {
    EXPECT_EQ(state.getState(), value);
    std::array<bool, 6> answers{};
    std::array<bool, 6> expected{};
    for (std::size_t v = 0; v < 6; ++v) answers[v] = kIs[v](state);
    expected[value] = true;
    EXPECT_EQ(answers, expected) << "isState0 to isState5";
}

TEST(tPrimitiveState, IsBuiltAtFive) {
    const tPrimitiveState state;
    expectOnly(state, 5);
}

// Every setter from every value stores its own value and nothing else.
TEST(tPrimitiveState, EachSetterStoresItsValue) {
    for (std::uint32_t from = 0; from < 6; ++from) {
        for (std::uint32_t to = 0; to < 6; ++to) {
            SCOPED_TRACE(testing::Message() << from << " -> " << to);
            tPrimitiveState state;
            kSet[from](state);
            kSet[to](state);
            expectOnly(state, to);
        }
    }
}

// The slot order of the table: two destructors, the six setters, the six tests, getState; no cast slots.
TEST(tPrimitiveState, SlotOrder) {
    for (std::ptrdiff_t v = 0; v < 6; ++v) {
        EXPECT_EQ(qxtest::virtualSlot(kSetters[v]), 2 + v) << "setState" << v;
        EXPECT_EQ(qxtest::virtualSlot(kTests[v]), 8 + v) << "isState" << v;
    }
    EXPECT_EQ(qxtest::virtualSlot(&tPrimitiveState::getState), 14);
}

// A reader on another thread sees only values that were stored (ThreadSanitizer: no data race).
TEST(tPrimitiveState, AReaderOnAnotherThreadSeesStoredValues) {
    tPrimitiveState state;
    std::atomic<bool> done{false};
    std::thread writer([&] {
        for (int i = 0; i < 20000; ++i) (i % 2 == 0) ? state.setState1() : state.setState2();
        done = true;
    });
    bool onlyStored = true;
    while (!done) {
        const std::uint32_t value = state.getState();
        onlyStored = onlyStored && (value == 5 || value == 1 || value == 2);
    }
    writer.join();
    EXPECT_TRUE(onlyStored);
    expectOnly(state, 2);
}

}  // namespace
