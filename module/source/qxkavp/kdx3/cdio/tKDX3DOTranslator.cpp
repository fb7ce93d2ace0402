/*
 * Passes the DO helper to the shared output translator body, which does the work.
 */
#include "source/qxkavp/kdx3/cdio/tKDX3DOTranslator.h"

namespace nQXVEXOP100 {

tKDX3DOTranslator::tKDX3DOTranslator(nQXKDX3100::tKDX3DOHelper* helper) : tKDX3OutputTranslatorBody(helper) {}

tKDX3DOTranslator::~tKDX3DOTranslator() = default;

}  // namespace nQXVEXOP100
