/*
 * Describes the PXITarvel routing topography with two PFI ports and registers its class under its
 * listed name.
 */
#include "source/qxkavr/routing/nPXITarvelTwoPFIPort/tTopography.h"

namespace nPXITarvelTwoPFIPort {

namespace {
::nQXVEXOR100::tGraphRecord gGraph;
::nQXVEXOR100::tNodeTableRecord gNodes;
}  // namespace

// Shares only the terminal set names with the single-port variant; table and records are separate.
const ::nQXVEXOR100::tTopographyDescriptor kTopography{
    "nPXITarvelTwoPFIPort::tTopography", 228,     &::nQXVEXOR100::nRoutingTables::kPXITarvelTwoPFIPort,
    ::nQXVEXOR100::kTerminalSetNames,    &gGraph, &gNodes};

}  // namespace nPXITarvelTwoPFIPort

QX_CLASS_REGISTRATION_FUNCTION(nPXITarvelTwoPFIPort, tTopography) {
    nPXITarvelTwoPFIPort::tTopography::registerClass(QX_LISTED_CLASS_NAME(nPXITarvelTwoPFIPort, tTopography));
}
