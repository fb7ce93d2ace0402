#include "source/qxkavr/routing/nVORTQuenta/tTopography.h"

#include "broker/classRegistration.h"

#include <qx/dub/memory.h>

#include <new>

namespace nVORTQuenta {

namespace {
::nQXVEXOR100::tGraphRecord gGraph;
::nQXVEXOR100::tNodeTableRecord gNodes;
}  // namespace

const ::nQXVEXOR100::tTopographyDescriptor kTopography{
    "nVORTQuenta::tTopography",       262,     &::nQXVEXOR100::nRoutingTables::kVORTQuenta,
    ::nQXVEXOR100::kTerminalSetNames, &gGraph, &gNodes};

::nQXVUX100::iCloneable* tTopography::clone(std::int32_t& status) const {
    if (status < 0) return nullptr;
    void* memory = _memNewUsingCRT(sizeof(tTopography), 0, &status);
    return memory == nullptr ? nullptr : ::new (memory) tTopography();
}

}  // namespace nVORTQuenta

// The shared records first (their tear-down runs after the class is gone), then the class.
QX_CLASS_REGISTRATION_FUNCTION(nVORTQuenta, tTopography) {
    ::nQXVEXOR100::nTopographyRecord::initialise(nVORTQuenta::kTopography);
    ::nQXVUX100::registerBrokerClass(nVORTQuenta::tTopography::___registration,
                                     QX_LISTED_CLASS_NAME(nVORTQuenta, tTopography),
                                     &::nQXVUX100::newBrokerObject<nVORTQuenta::tTopography>,
                                     &::nQXVUX100::deleteBrokerObject, &nVORTQuenta::tTopography::___classID);
}
