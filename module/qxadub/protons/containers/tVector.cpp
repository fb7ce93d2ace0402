/*
 * Emits the byte vector's member code here, which the header's extern declaration relies on.
 */
#include "qxadub/protons/containers/tVector.h"

namespace nQXVEXOR100::nQXADUB000 {

template class tVector<unsigned char>;

}  // namespace nQXVEXOR100::nQXADUB000
