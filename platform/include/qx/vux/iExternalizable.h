// Object broker: an object that writes itself to a data writer and reads itself back from a data
// reader (write before read in this interface).
#pragma once

#include <qx/vux/dataReaderWriter.h>
#include <qx/vux/tObject.h>

namespace nQXVUX100 {

class iExternalizable : public virtual tObject {
public:
    static void* ___classID;

    void* ___TEXHUNDynamicCast(void* const* classID) override {
        return classID == &___classID ? this : tObject::___TEXHUNDynamicCast(classID);
    }
    const void* ___TEXHUNDynamicCast(void* const* classID) const override {
        return classID == &___classID ? this : tObject::___TEXHUNDynamicCast(classID);
    }

    virtual void writeExternal(iDataWriter& writer, std::int32_t& status) const = 0;
    virtual void readExternal(iDataReader& reader, std::int32_t& status) = 0;
};

}  // namespace nQXVUX100
