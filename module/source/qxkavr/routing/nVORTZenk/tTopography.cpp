#include "source/qxkavr/routing/nVORTZenk/tTopography.h"

#include "broker/classRegistration.h"

#include <qx/dub/memory.h>

#include <new>

namespace nVORTZenk {

namespace {
::nQXVEXOR100::tGraphRecord gGraph;
::nQXVEXOR100::tNodeTableRecord gNodes;
}  // namespace

const ::nQXVEXOR100::tTopographyDescriptor kTopography{
    "nVORTZenk::tTopography",         254,     &::nQXVEXOR100::nRoutingTables::kVORTZenk,
    ::nQXVEXOR100::kTerminalSetNames, &gGraph, &gNodes};

::nQXVUX100::iCloneable* tTopography::clone(std::int32_t& status) const {
    if (status < 0) return nullptr;
    void* memory = _memNewUsingCRT(sizeof(tTopography), 0, &status);
    return memory == nullptr ? nullptr : ::new (memory) tTopography();
}

}  // namespace nVORTZenk

// The shared records first (their tear-down runs after the class is gone), then the class.
QX_CLASS_REGISTRATION_FUNCTION(nVORTZenk, tTopography) {
    ::nQXVEXOR100::nTopographyRecord::initialise(nVORTZenk::kTopography);
    ::nQXVUX100::registerBrokerClass(nVORTZenk::tTopography::___registration,
                                     QX_LISTED_CLASS_NAME(nVORTZenk, tTopography),
                                     &::nQXVUX100::newBrokerObject<nVORTZenk::tTopography>,
                                     &::nQXVUX100::deleteBrokerObject, &nVORTZenk::tTopography::___classID);
}
