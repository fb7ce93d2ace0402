#include "source/qxkavr/tMutableNumberIdentifier.h"

#include "broker/classRegistration.h"
#include "broker/objectHelpers.h"
#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tMergeRule.h"

namespace nQXVEXOR100 {
namespace {

void merge(std::int32_t& status, std::int32_t code) {
    if (nQXQuarl000::mayStoreCode(status, code)) status = code;
}

}  // namespace

nQXVUX100::iCloneable* tMutableNumberIdentifier::clone(std::int32_t& status) const {
    if (status < 0) return nullptr;
    nQXVUX100::tClass* cls = getClass(status);
    nQXVUX100::tObject* instance = cls != nullptr ? cls->newInstance(status) : nullptr;
    if (instance != nullptr && status >= 0) {
        if (void* found = instance->___TEXHUNDynamicCast(&___classID)) {
            auto* copy = static_cast<tMutableNumberIdentifier*>(found);
            copy->number_ = number_;
            copy->chosenIndex_ = chosenIndex_;
            return copy;
        }
    }
    merge(status, nQXQuarl000::nStatusCode::kCastFailed);
    if (instance != nullptr) {
        std::int32_t undo = 0;
        nQXVUX100::destroyObject(instance, undo);
        merge(status, undo);
    }
    return nullptr;
}

bool tMutableNumberIdentifier::equals(const nQXVEN100::iResourceIdentifier* other) const {
    if (other == nullptr) return false;
    const void* found = other->___TEXHUNDynamicCast(&___classID);
    return found != nullptr && static_cast<const tMutableNumberIdentifier*>(found)->number_ == number_;
}

void tMutableNumberIdentifier::writeExternal(nQXVUX100::iDataWriter& writer, std::int32_t& status) const {
    if (status < 0) return;
    writer.writeI32(number_, status);
    writer.writeI32(chosenIndex_, status);
}

void tMutableNumberIdentifier::readExternal(nQXVUX100::iDataReader& reader, std::int32_t& status) {
    if (status < 0) return;
    number_ = reader.readI32(status);
    chosenIndex_ = reader.readI32(status);
}

}  // namespace nQXVEXOR100

QX_REGISTER_BROKER_CLASS(nQXVEXOR100, tMutableNumberIdentifier)
