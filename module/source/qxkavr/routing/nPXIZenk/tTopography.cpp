#include "source/qxkavr/routing/nPXIZenk/tTopography.h"

#include "broker/classRegistration.h"

#include <qx/dub/memory.h>

#include <new>

namespace nPXIZenk {

namespace {
::nQXVEXOR100::tGraphRecord gGraph;
::nQXVEXOR100::tNodeTableRecord gNodes;
}  // namespace

const ::nQXVEXOR100::tTopographyDescriptor kTopography{
    "nPXIZenk::tTopography",          228,     &::nQXVEXOR100::nRoutingTables::kPXIZenk,
    ::nQXVEXOR100::kTerminalSetNames, &gGraph, &gNodes};

::nQXVUX100::iCloneable* tTopography::clone(std::int32_t& status) const {
    if (status < 0) return nullptr;
    void* memory = _memNewUsingCRT(sizeof(tTopography), 0, &status);
    return memory == nullptr ? nullptr : ::new (memory) tTopography();
}

}  // namespace nPXIZenk

// The shared records first (their tear-down runs after the class is gone), then the class.
QX_CLASS_REGISTRATION_FUNCTION(nPXIZenk, tTopography) {
    ::nQXVEXOR100::nTopographyRecord::initialise(nPXIZenk::kTopography);
    ::nQXVUX100::registerBrokerClass(nPXIZenk::tTopography::___registration,
                                     QX_LISTED_CLASS_NAME(nPXIZenk, tTopography),
                                     &::nQXVUX100::newBrokerObject<nPXIZenk::tTopography>,
                                     &::nQXVUX100::deleteBrokerObject, &nPXIZenk::tTopography::___classID);
}
