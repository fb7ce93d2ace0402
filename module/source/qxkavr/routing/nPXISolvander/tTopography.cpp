#include "source/qxkavr/routing/nPXISolvander/tTopography.h"

#include "broker/classRegistration.h"

#include <qx/dub/memory.h>

#include <new>

namespace nPXISolvander {

namespace {
::nQXVEXOR100::tGraphRecord gGraph;
::nQXVEXOR100::tNodeTableRecord gNodes;
}  // namespace

const ::nQXVEXOR100::tTopographyDescriptor kTopography{"nPXISolvander::tTopography",
                                                       260,
                                                       &::nQXVEXOR100::nRoutingTables::kPXISolvander,
                                                       ::nQXVEXOR100::kSolvanderTerminalSetNames,
                                                       &gGraph,
                                                       &gNodes};

::nQXVUX100::iCloneable* tTopography::clone(std::int32_t& status) const {
    if (status < 0) return nullptr;
    void* memory = _memNewUsingCRT(sizeof(tTopography), 0, &status);
    return memory == nullptr ? nullptr : ::new (memory) tTopography();
}

}  // namespace nPXISolvander

// The shared records first (their tear-down runs after the class is gone), then the class.
QX_CLASS_REGISTRATION_FUNCTION(nPXISolvander, tTopography) {
    ::nQXVEXOR100::nTopographyRecord::initialise(nPXISolvander::kTopography);
    ::nQXVUX100::registerBrokerClass(nPXISolvander::tTopography::___registration,
                                     QX_LISTED_CLASS_NAME(nPXISolvander, tTopography),
                                     &::nQXVUX100::newBrokerObject<nPXISolvander::tTopography>,
                                     &::nQXVUX100::deleteBrokerObject, &nPXISolvander::tTopography::___classID);
}
