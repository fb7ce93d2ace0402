/*
 * Describes the PXIZenk routing topography and registers its class under its listed name.
 */
#include "source/qxkavr/routing/nPXIZenk/tTopography.h"

namespace nPXIZenk {

namespace {
::nQXVEXOR100::tGraphRecord gGraph;
::nQXVEXOR100::tNodeTableRecord gNodes;
}  // namespace

// The descriptor holds the addresses of the two file-local records, which are not const.
const ::nQXVEXOR100::tTopographyDescriptor kTopography{
    "nPXIZenk::tTopography",          228,     &::nQXVEXOR100::nRoutingTables::kPXIZenk,
    ::nQXVEXOR100::kTerminalSetNames, &gGraph, &gNodes};

}  // namespace nPXIZenk

QX_CLASS_REGISTRATION_FUNCTION(nPXIZenk, tTopography) {
    nPXIZenk::tTopography::registerClass(QX_LISTED_CLASS_NAME(nPXIZenk, tTopography));
}
