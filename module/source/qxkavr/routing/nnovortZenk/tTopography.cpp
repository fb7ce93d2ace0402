/*
 * Binds node number 255 and the knovortZenk tables to their own pair of records, so its reference
 * counts and locks are separate from those of nVORTZenk, and registers the class.
 */
#include "source/qxkavr/routing/nnovortZenk/tTopography.h"

namespace nnovortZenk {

namespace {
::nQXVEXOR100::tGraphRecord gGraph;
::nQXVEXOR100::tNodeTableRecord gNodes;
}  // namespace

const ::nQXVEXOR100::tTopographyDescriptor kTopography{
    "nnovortZenk::tTopography",       255,     &::nQXVEXOR100::nRoutingTables::knovortZenk,
    ::nQXVEXOR100::kTerminalSetNames, &gGraph, &gNodes};

}  // namespace nnovortZenk

QX_CLASS_REGISTRATION_FUNCTION(nnovortZenk, tTopography) {
    nnovortZenk::tTopography::registerClass(QX_LISTED_CLASS_NAME(nnovortZenk, tTopography));
}
