/*
 * Releases the owned buffer on destruction; a null buffer skips the call.
 */
#include "qxpels/tCaseInsensitiveWString.h"

#include <qx/dub/memory.h>

namespace nQXPELS100 {

tCaseInsensitiveWString::~tCaseInsensitiveWString() {
    if (buffer != nullptr) _memDelete(buffer);
}

}  // namespace nQXPELS100
