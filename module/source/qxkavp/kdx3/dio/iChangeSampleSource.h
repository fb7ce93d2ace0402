// Where a change-detection primitive takes the port value it delivers for each change: a read of
// size bytes at offset into the destination, with a time-out in milliseconds; *count receives what
// the source took. Handed in by the change-detection supervisors: it is the readable primitive of
// the digital library's readable supervisor, so the type is that library's.
#pragma once

#include <qx/wof/iDigReadablePrim.h>

namespace nQXVEXOP100 {

using iChangeSampleSource = nQXWOF100::iDigReadablePrim;

}  // namespace nQXVEXOP100
