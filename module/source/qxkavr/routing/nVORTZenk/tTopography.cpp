/*
 * Binds node number 254 and the kVORTZenk tables to records private to this namespace, and
 * registers the class, which prepares those records before the broker learns its name.
 */
#include "source/qxkavr/routing/nVORTZenk/tTopography.h"

namespace nVORTZenk {

namespace {
::nQXVEXOR100::tGraphRecord gGraph;
::nQXVEXOR100::tNodeTableRecord gNodes;
}  // namespace

const ::nQXVEXOR100::tTopographyDescriptor kTopography{
    "nVORTZenk::tTopography",         254,     &::nQXVEXOR100::nRoutingTables::kVORTZenk,
    ::nQXVEXOR100::kTerminalSetNames, &gGraph, &gNodes};

}  // namespace nVORTZenk

QX_CLASS_REGISTRATION_FUNCTION(nVORTZenk, tTopography) {
    nVORTZenk::tTopography::registerClass(QX_LISTED_CLASS_NAME(nVORTZenk, tTopography));
}
