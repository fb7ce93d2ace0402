// The routing registrar of Solvander, PXI Express.
#pragma once

#include "source/qxkavr/routing/nPXISolvander/tTopography.h"
#include "source/qxkavr/routing/tTopographyRoutableRegistrar.h"

namespace nQXVEXOR100 {

// Adds only the choice of descriptor; the inherited calls ask for it each time and pass it to the
// node factory, which finds tables and records through it.
class tSolvanderPXIRoutableRegistrar final : public tTopographyRoutableRegistrar {
public:
    QX_BROKER_CLASS(tSolvanderPXIRoutableRegistrar, iVexorRoutableRegistrar)
    const tTopographyDescriptor& topography() const override { return nPXISolvander::kTopography; }
};

}  // namespace nQXVEXOR100
