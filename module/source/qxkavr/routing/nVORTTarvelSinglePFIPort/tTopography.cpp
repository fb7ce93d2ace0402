#include "source/qxkavr/routing/nVORTTarvelSinglePFIPort/tTopography.h"

#include "broker/classRegistration.h"

#include <qx/dub/memory.h>

#include <new>

namespace nVORTTarvelSinglePFIPort {

namespace {
::nQXVEXOR100::tGraphRecord gGraph;
::nQXVEXOR100::tNodeTableRecord gNodes;
}  // namespace

const ::nQXVEXOR100::tTopographyDescriptor kTopography{
    "nVORTTarvelSinglePFIPort::tTopography", 318,     &::nQXVEXOR100::nRoutingTables::kVORTTarvelSinglePFIPort,
    ::nQXVEXOR100::kTerminalSetNames,        &gGraph, &gNodes};

::nQXVUX100::iCloneable* tTopography::clone(std::int32_t& status) const {
    if (status < 0) return nullptr;
    void* memory = _memNewUsingCRT(sizeof(tTopography), 0, &status);
    return memory == nullptr ? nullptr : ::new (memory) tTopography();
}

}  // namespace nVORTTarvelSinglePFIPort

// The shared records first (their tear-down runs after the class is gone), then the class.
QX_CLASS_REGISTRATION_FUNCTION(nVORTTarvelSinglePFIPort, tTopography) {
    ::nQXVEXOR100::nTopographyRecord::initialise(nVORTTarvelSinglePFIPort::kTopography);
    ::nQXVUX100::registerBrokerClass(nVORTTarvelSinglePFIPort::tTopography::___registration,
                                     QX_LISTED_CLASS_NAME(nVORTTarvelSinglePFIPort, tTopography),
                                     &::nQXVUX100::newBrokerObject<nVORTTarvelSinglePFIPort::tTopography>,
                                     &::nQXVUX100::deleteBrokerObject,
                                     &nVORTTarvelSinglePFIPort::tTopography::___classID);
}
