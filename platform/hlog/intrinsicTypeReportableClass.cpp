/*
 * Hands out one class object per intrinsic type, built in static storage on the first request and
 * shared by later ones. A lock covers both the check and the build, so two threads cannot
 * construct the same slot twice.
 */
#include <qx/hlog/intrinsicTypeReportableClass.h>
#include <qx/vux/tClassImplementation.h>

#include <mutex>
#include <new>

namespace nQXHLOG100 {
namespace {

// Indexed by the numeric value of tIntrinsicType, so the order must follow that enum.
constexpr const char* kNames[] = {
    "nQXHLOG100::tIntrinsicTypeReportable<wide string>",
    "nQXHLOG100::tIntrinsicTypeReportable<uint32>",
    "nQXHLOG100::tIntrinsicTypeReportable<uint64>",
};
constexpr std::size_t kTypeCount = sizeof kNames / sizeof kNames[0];

// Never torn down: reportables in a status that outlives every test are still deleted through it.
struct tClassSlot {
    alignas(nQXVUX100::tClassImplementation) unsigned char storage[sizeof(nQXVUX100::tClassImplementation)];
    nQXVUX100::tClassImplementation* object;
};

std::mutex gLock;
tClassSlot gSlots[kTypeCount];

}  // namespace

nQXVUX100::tClass* getIntrinsicTypeReportableClass(tIntrinsicType type, nQXVUX100::tFactory factory,
                                                   nQXVUX100::tDeleteFunction deleteFunction, void* const* classID) {
    const auto index = static_cast<std::size_t>(type);
    if (index >= kTypeCount) return nullptr;
    std::lock_guard<std::mutex> guard(gLock);
    tClassSlot& slot = gSlots[index];
    // Only the first call's factory, delete function and class ID are used; later calls for the
    // type get the existing object.
    if (slot.object == nullptr)
        slot.object = ::new (slot.storage) nQXVUX100::tClassImplementation(
            nQXVUX100::tClassImplementation::kUnlisted, kNames[index], factory, deleteFunction, classID);
    return slot.object;
}

}  // namespace nQXHLOG100
