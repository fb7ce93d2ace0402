/*
 * Describes the PXISolvander routing topography and registers its class under its listed name.
 */
#include "source/qxkavr/routing/nPXISolvander/tTopography.h"

namespace nPXISolvander {

namespace {
::nQXVEXOR100::tGraphRecord gGraph;
::nQXVEXOR100::tNodeTableRecord gNodes;
}  // namespace

// Uses a terminal set name list of its own instead of kTerminalSetNames, so a change to that list
// does not reach this topography. The graph and node records are private to it.
const ::nQXVEXOR100::tTopographyDescriptor kTopography{"nPXISolvander::tTopography",
                                                       260,
                                                       &::nQXVEXOR100::nRoutingTables::kPXISolvander,
                                                       ::nQXVEXOR100::kSolvanderTerminalSetNames,
                                                       &gGraph,
                                                       &gNodes};

}  // namespace nPXISolvander

QX_CLASS_REGISTRATION_FUNCTION(nPXISolvander, tTopography) {
    nPXISolvander::tTopography::registerClass(QX_LISTED_CLASS_NAME(nPXISolvander, tTopography));
}
