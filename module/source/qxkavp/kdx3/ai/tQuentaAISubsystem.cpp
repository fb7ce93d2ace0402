/*
 * Instantiates the analog-input subsystem template once for the Quenta traits, matching the
 * header's extern declaration.
 */
#include "source/qxkavp/kdx3/ai/tQuentaAISubsystem.h"

namespace nQXVEXOP100 {

template class tQuentaFamilyAISubsystem<tQuentaAITraits>;

}  // namespace nQXVEXOP100
