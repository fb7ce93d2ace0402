/*
 * Passes the helper to the shared translator body, which does the translating.
 */
#include "source/qxkavp/kdx3/ao/tKDX3AOTranslator.h"

namespace nQXVEXOP100 {

tKDX3AOTranslator::tKDX3AOTranslator(nQXKDX3100::tKDX3AOHelper* helper) : tKDX3OutputTranslatorBody(helper) {}

tKDX3AOTranslator::~tKDX3AOTranslator() = default;

}  // namespace nQXVEXOP100
