// What the nine topography classes share: their objects hold nothing but their broker part, each
// operation goes to the class's shared graph record (kDescriptor), a clone is a new object of the
// class, and the class's initialiser registers it through registerClass.
#pragma once

#include "broker/classRegistration.h"
#include "source/qxkavr/routing/tTopographyRecord.h"

#include <qx/dub/memory.h>
#include <qx/gox/iTopography.h>

#include <cstdint>
#include <new>

namespace nQXVEXOR100 {

template <class tSelf, const tTopographyDescriptor& kDescriptor>
class tVexorTopography : public nQXGOX230::iReferenceCountingTopography {
public:
    const nQXGOX210::tGraph* getTopography() const override { return kDescriptor.graph->graph; }
    void addReference(std::int32_t& code) override { nTopographyRecord::addReference(kDescriptor, code); }
    void releaseReference(std::int32_t& code) override { nTopographyRecord::releaseReference(kDescriptor, code); }
    void writeExternal(nQXVUX100::iDataWriter&, std::int32_t&) const override {}
    void readExternal(nQXVUX100::iDataReader&, std::int32_t&) override {}

    // In memory of the platform allocator: null at once on an error, null with the allocator's code
    // when memory is short.
    nQXVUX100::iCloneable* clone(std::int32_t& status) const override {
        if (status < 0) return nullptr;
        void* memory = _memNewUsingCRT(sizeof(tSelf), 0, &status);
        return memory == nullptr ? nullptr : ::new (memory) tSelf();
    }

    // The shared records first (their tear-down runs after the class is gone), then the class under
    // its listed name.
    static void registerClass(const char* listedName) {
        nTopographyRecord::initialise(kDescriptor);
        ::nQXVUX100::registerBrokerClass(tSelf::___registration, listedName, &::nQXVUX100::newBrokerObject<tSelf>,
                                         &::nQXVUX100::deleteBrokerObject, &tSelf::___classID);
    }
};

}  // namespace nQXVEXOR100
