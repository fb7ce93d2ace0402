/*
 * Holds the explicit instantiation that the header's extern template declaration relies on.
 */
#include "source/qxkavp/kdx3/ai/tMalvoraAISubsystem.h"

namespace nQXVEXOP100 {

template class tQuentaFamilyAISubsystem<tMalvoraAITraits>;

}  // namespace nQXVEXOP100
