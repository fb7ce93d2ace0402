#include "source/qxkavr/routing/nPXIQuenta/tTopography.h"

#include "broker/classRegistration.h"

#include <qx/dub/memory.h>

#include <new>

namespace nPXIQuenta {

namespace {
::nQXVEXOR100::tGraphRecord gGraph;
::nQXVEXOR100::tNodeTableRecord gNodes;
}  // namespace

const ::nQXVEXOR100::tTopographyDescriptor kTopography{
    "nPXIQuenta::tTopography",        236,     &::nQXVEXOR100::nRoutingTables::kPXIQuenta,
    ::nQXVEXOR100::kTerminalSetNames, &gGraph, &gNodes};

::nQXVUX100::iCloneable* tTopography::clone(std::int32_t& status) const {
    if (status < 0) return nullptr;
    void* memory = _memNewUsingCRT(sizeof(tTopography), 0, &status);
    return memory == nullptr ? nullptr : ::new (memory) tTopography();
}

}  // namespace nPXIQuenta

// The shared records first (their tear-down runs after the class is gone), then the class.
QX_CLASS_REGISTRATION_FUNCTION(nPXIQuenta, tTopography) {
    ::nQXVEXOR100::nTopographyRecord::initialise(nPXIQuenta::kTopography);
    ::nQXVUX100::registerBrokerClass(nPXIQuenta::tTopography::___registration,
                                     QX_LISTED_CLASS_NAME(nPXIQuenta, tTopography),
                                     &::nQXVUX100::newBrokerObject<nPXIQuenta::tTopography>,
                                     &::nQXVUX100::deleteBrokerObject, &nPXIQuenta::tTopography::___classID);
}
