/*
 * Describes the VORTQuenta routing topography and registers its class under its listed name.
 */
#include "source/qxkavr/routing/nVORTQuenta/tTopography.h"

namespace nVORTQuenta {

namespace {
::nQXVEXOR100::tGraphRecord gGraph;
::nQXVEXOR100::tNodeTableRecord gNodes;
}  // namespace

// Points to a different routing table than PXIQuenta, so a route change there must be made
// separately here.
const ::nQXVEXOR100::tTopographyDescriptor kTopography{
    "nVORTQuenta::tTopography",       262,     &::nQXVEXOR100::nRoutingTables::kVORTQuenta,
    ::nQXVEXOR100::kTerminalSetNames, &gGraph, &gNodes};

}  // namespace nVORTQuenta

QX_CLASS_REGISTRATION_FUNCTION(nVORTQuenta, tTopography) {
    nVORTQuenta::tTopography::registerClass(QX_LISTED_CLASS_NAME(nVORTQuenta, tTopography));
}
