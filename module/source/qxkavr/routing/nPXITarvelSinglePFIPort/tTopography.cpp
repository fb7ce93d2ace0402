#include "source/qxkavr/routing/nPXITarvelSinglePFIPort/tTopography.h"

#include "broker/classRegistration.h"

#include <qx/dub/memory.h>

#include <new>

namespace nPXITarvelSinglePFIPort {

namespace {
::nQXVEXOR100::tGraphRecord gGraph;
::nQXVEXOR100::tNodeTableRecord gNodes;
}  // namespace

const ::nQXVEXOR100::tTopographyDescriptor kTopography{
    "nPXITarvelSinglePFIPort::tTopography", 292,     &::nQXVEXOR100::nRoutingTables::kPXITarvelSinglePFIPort,
    ::nQXVEXOR100::kTerminalSetNames,       &gGraph, &gNodes};

::nQXVUX100::iCloneable* tTopography::clone(std::int32_t& status) const {
    if (status < 0) return nullptr;
    void* memory = _memNewUsingCRT(sizeof(tTopography), 0, &status);
    return memory == nullptr ? nullptr : ::new (memory) tTopography();
}

}  // namespace nPXITarvelSinglePFIPort

// The shared records first (their tear-down runs after the class is gone), then the class.
QX_CLASS_REGISTRATION_FUNCTION(nPXITarvelSinglePFIPort, tTopography) {
    ::nQXVEXOR100::nTopographyRecord::initialise(nPXITarvelSinglePFIPort::kTopography);
    ::nQXVUX100::registerBrokerClass(nPXITarvelSinglePFIPort::tTopography::___registration,
                                     QX_LISTED_CLASS_NAME(nPXITarvelSinglePFIPort, tTopography),
                                     &::nQXVUX100::newBrokerObject<nPXITarvelSinglePFIPort::tTopography>,
                                     &::nQXVUX100::deleteBrokerObject,
                                     &nPXITarvelSinglePFIPort::tTopography::___classID);
}
