// The routing registrar of Tarvel, plug-in, one PFI port.
#pragma once

#include "source/qxkavr/routing/nVORTTarvelSinglePFIPort/tTopography.h"
#include "source/qxkavr/routing/tTopographyRoutableRegistrar.h"

namespace nQXVEXOR100 {

class tTarvelSinglePFIPortVORTRoutableRegistrar final : public tTopographyRoutableRegistrar {
public:
    QX_BROKER_CLASS(tTarvelSinglePFIPortVORTRoutableRegistrar, iVexorRoutableRegistrar)
    const tTopographyDescriptor& topography() const override { return nVORTTarvelSinglePFIPort::kTopography; }
};

}  // namespace nQXVEXOR100
