#include <qx/dub/memory.h>
#include <qx/vux/tObject.h>

namespace nQXVUX100 {

void* tObject::___classID = nullptr;

void* tObject::___TEXHUNDynamicCast(void* const* classID) { return classID == &___classID ? this : nullptr; }

const void* tObject::___TEXHUNDynamicCast(void* const* classID) const {
    return classID == &___classID ? this : nullptr;
}

tObject::~tObject() = default;

tClass** tObject::getTObjectClass(std::int32_t&) const { return &class_; }

void tObject::operator delete(void* memory) noexcept { _memDelete(memory); }

}  // namespace nQXVUX100
