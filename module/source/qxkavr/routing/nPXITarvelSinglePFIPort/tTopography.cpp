/*
 * Describes the PXITarvel routing topography with a single PFI port and registers its class under
 * its listed name.
 */
#include "source/qxkavr/routing/nPXITarvelSinglePFIPort/tTopography.h"

namespace nPXITarvelSinglePFIPort {

namespace {
::nQXVEXOR100::tGraphRecord gGraph;
::nQXVEXOR100::tNodeTableRecord gNodes;
}  // namespace

// Has its own routing table, separate from that of the two-port variant.
const ::nQXVEXOR100::tTopographyDescriptor kTopography{
    "nPXITarvelSinglePFIPort::tTopography", 292,     &::nQXVEXOR100::nRoutingTables::kPXITarvelSinglePFIPort,
    ::nQXVEXOR100::kTerminalSetNames,       &gGraph, &gNodes};

}  // namespace nPXITarvelSinglePFIPort

QX_CLASS_REGISTRATION_FUNCTION(nPXITarvelSinglePFIPort, tTopography) {
    nPXITarvelSinglePFIPort::tTopography::registerClass(QX_LISTED_CLASS_NAME(nPXITarvelSinglePFIPort, tTopography));
}
