#include "source/qxkavr/routing/nPXITarvelTwoPFIPort/tTopography.h"

#include "broker/classRegistration.h"

#include <qx/dub/memory.h>

#include <new>

namespace nPXITarvelTwoPFIPort {

namespace {
::nQXVEXOR100::tGraphRecord gGraph;
::nQXVEXOR100::tNodeTableRecord gNodes;
}  // namespace

const ::nQXVEXOR100::tTopographyDescriptor kTopography{
    "nPXITarvelTwoPFIPort::tTopography", 228,     &::nQXVEXOR100::nRoutingTables::kPXITarvelTwoPFIPort,
    ::nQXVEXOR100::kTerminalSetNames,    &gGraph, &gNodes};

::nQXVUX100::iCloneable* tTopography::clone(std::int32_t& status) const {
    if (status < 0) return nullptr;
    void* memory = _memNewUsingCRT(sizeof(tTopography), 0, &status);
    return memory == nullptr ? nullptr : ::new (memory) tTopography();
}

}  // namespace nPXITarvelTwoPFIPort

// The shared records first (their tear-down runs after the class is gone), then the class.
QX_CLASS_REGISTRATION_FUNCTION(nPXITarvelTwoPFIPort, tTopography) {
    ::nQXVEXOR100::nTopographyRecord::initialise(nPXITarvelTwoPFIPort::kTopography);
    ::nQXVUX100::registerBrokerClass(
        nPXITarvelTwoPFIPort::tTopography::___registration, QX_LISTED_CLASS_NAME(nPXITarvelTwoPFIPort, tTopography),
        &::nQXVUX100::newBrokerObject<nPXITarvelTwoPFIPort::tTopography>, &::nQXVUX100::deleteBrokerObject,
        &nPXITarvelTwoPFIPort::tTopography::___classID);
}
