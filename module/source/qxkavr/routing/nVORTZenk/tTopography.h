// The routing topography of Zenk, plug-in with VORT bus: the route graph shared by its objects and boards.
#pragma once

#include "broker/brokerClass.h"
#include "source/qxkavr/routing/tVexorTopography.h"

namespace nVORTZenk {

// The topography's class name, node number, tables and shared records.
extern const ::nQXVEXOR100::tTopographyDescriptor kTopography;

class tTopography final : public ::nQXVEXOR100::tVexorTopography<tTopography, kTopography> {
public:
    QX_BROKER_CLASS(tTopography, ::nQXGOX230::iReferenceCountingTopography)
};

}  // namespace nVORTZenk
