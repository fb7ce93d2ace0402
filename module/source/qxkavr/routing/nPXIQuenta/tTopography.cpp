/*
 * Describes the PXIQuenta routing topography and registers its class under its listed name.
 */
#include "source/qxkavr/routing/nPXIQuenta/tTopography.h"

namespace nPXIQuenta {

namespace {
::nQXVEXOR100::tGraphRecord gGraph;
::nQXVEXOR100::tNodeTableRecord gNodes;
}  // namespace

// Ties the routing table to graph and node records that belong to this topography alone.
const ::nQXVEXOR100::tTopographyDescriptor kTopography{
    "nPXIQuenta::tTopography",        236,     &::nQXVEXOR100::nRoutingTables::kPXIQuenta,
    ::nQXVEXOR100::kTerminalSetNames, &gGraph, &gNodes};

}  // namespace nPXIQuenta

QX_CLASS_REGISTRATION_FUNCTION(nPXIQuenta, tTopography) {
    nPXIQuenta::tTopography::registerClass(QX_LISTED_CLASS_NAME(nPXIQuenta, tTopography));
}
