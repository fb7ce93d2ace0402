#include "source/qxkavp/tPrimitiveState.h"

#include "support/virtualSlot.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

using nQXVEXOP100::tPrimitiveState;

using tSetter = void (tPrimitiveState::*)();
using tTest = bool (tPrimitiveState::*)() const;

constexpr tSetter kSetters[] = {&tPrimitiveState::setState0, &tPrimitiveState::setState1, &tPrimitiveState::setState2,
                                &tPrimitiveState::setState3, &tPrimitiveState::setState4, &tPrimitiveState::setState5};
constexpr tTest kTests[] = {&tPrimitiveState::isState0, &tPrimitiveState::isState1, &tPrimitiveState::isState2,
                            &tPrimitiveState::isState3, &tPrimitiveState::isState4, &tPrimitiveState::isState5};

// Exactly the test of the value held answers true.
void expectOnly(const tPrimitiveState& state, std::uint32_t value) {
    EXPECT_EQ(state.getState(), value);
    for (std::uint32_t v = 0; v < 6; ++v) EXPECT_EQ((state.*kTests[v])(), v == value) << "isState" << v;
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
            (state.*kSetters[from])();
            (state.*kSetters[to])();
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
