#include "source/qxkavr/routing/nnovortZenk/tTopography.h"

#include "broker/classRegistration.h"

#include <qx/dub/memory.h>

#include <new>

namespace nnovortZenk {

namespace {
::nQXVEXOR100::tGraphRecord gGraph;
::nQXVEXOR100::tNodeTableRecord gNodes;
}  // namespace

const ::nQXVEXOR100::tTopographyDescriptor kTopography{
    "nnovortZenk::tTopography",       255,     &::nQXVEXOR100::nRoutingTables::knovortZenk,
    ::nQXVEXOR100::kTerminalSetNames, &gGraph, &gNodes};

::nQXVUX100::iCloneable* tTopography::clone(std::int32_t& status) const {
    if (status < 0) return nullptr;
    void* memory = _memNewUsingCRT(sizeof(tTopography), 0, &status);
    return memory == nullptr ? nullptr : ::new (memory) tTopography();
}

}  // namespace nnovortZenk

// The shared records first (their tear-down runs after the class is gone), then the class.
QX_CLASS_REGISTRATION_FUNCTION(nnovortZenk, tTopography) {
    ::nQXVEXOR100::nTopographyRecord::initialise(nnovortZenk::kTopography);
    ::nQXVUX100::registerBrokerClass(nnovortZenk::tTopography::___registration,
                                     QX_LISTED_CLASS_NAME(nnovortZenk, tTopography),
                                     &::nQXVUX100::newBrokerObject<nnovortZenk::tTopography>,
                                     &::nQXVUX100::deleteBrokerObject, &nnovortZenk::tTopography::___classID);
}
