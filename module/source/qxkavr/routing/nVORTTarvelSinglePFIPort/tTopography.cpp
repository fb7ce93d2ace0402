/*
 * Binds node number 318 and the kVORTTarvelSinglePFIPort tables to this topography's own graph and
 * node-table records, then registers the class. Registration makes the records' locks first; until
 * then a request for either record fails with a missing-object code.
 */
#include "source/qxkavr/routing/nVORTTarvelSinglePFIPort/tTopography.h"

namespace nVORTTarvelSinglePFIPort {

namespace {
::nQXVEXOR100::tGraphRecord gGraph;
::nQXVEXOR100::tNodeTableRecord gNodes;
}  // namespace

const ::nQXVEXOR100::tTopographyDescriptor kTopography{
    "nVORTTarvelSinglePFIPort::tTopography", 318,     &::nQXVEXOR100::nRoutingTables::kVORTTarvelSinglePFIPort,
    ::nQXVEXOR100::kTerminalSetNames,        &gGraph, &gNodes};

}  // namespace nVORTTarvelSinglePFIPort

QX_CLASS_REGISTRATION_FUNCTION(nVORTTarvelSinglePFIPort, tTopography) {
    nVORTTarvelSinglePFIPort::tTopography::registerClass(QX_LISTED_CLASS_NAME(nVORTTarvelSinglePFIPort, tTopography));
}
