/*
 * Sends deleted broker objects back to the platform allocator and defines tObject's class identity
 * slot.
 */
#include <qx/dub/memory.h>
#include <qx/vux/tObject.h>

namespace nQXVUX100 {

void* tObject::___classID = nullptr;

void tObject::operator delete(void* memory) noexcept { _memDelete(memory); }

}  // namespace nQXVUX100
