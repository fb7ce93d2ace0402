/*
 * Holds one atomic number from 0 to 5 behind a setter and a test for each value. No setter looks
 * at the value it replaces, so the order of states is up to the callers.
 */
#include "source/qxkavp/tPrimitiveState.h"

namespace nQXVEXOP100 {

tPrimitiveState::tPrimitiveState() : word_(0) { word_.store(5); }

tPrimitiveState::~tPrimitiveState() = default;

void tPrimitiveState::setState0() { word_.store(0); }
void tPrimitiveState::setState1() { word_.store(1); }
void tPrimitiveState::setState2() { word_.store(2); }
void tPrimitiveState::setState3() { word_.store(3); }
void tPrimitiveState::setState4() { word_.store(4); }
void tPrimitiveState::setState5() { word_.store(5); }

// Each test loads the word anew, so two tests in a row can see different states; getState gives
// one value to compare.
bool tPrimitiveState::isState0() const { return word_.load() == 0; }
bool tPrimitiveState::isState1() const { return word_.load() == 1; }
bool tPrimitiveState::isState2() const { return word_.load() == 2; }
bool tPrimitiveState::isState3() const { return word_.load() == 3; }
bool tPrimitiveState::isState4() const { return word_.load() == 4; }
bool tPrimitiveState::isState5() const { return word_.load() == 5; }

std::uint32_t tPrimitiveState::getState() const { return word_.load(); }

}  // namespace nQXVEXOP100
