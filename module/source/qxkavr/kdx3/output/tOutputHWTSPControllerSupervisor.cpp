/*
 * Registers the output single-point supervisor with the broker and instantiates its shared body.
 */
#include "source/qxkavr/kdx3/output/tOutputHWTSPControllerSupervisor.h"

#include "broker/classRegistration.h"

QX_REGISTER_BROKER_CLASS(nQXVEXOR100, tOutputHWTSPControllerSupervisor)

namespace nQXVEXOR100 {

// The header declares this instantiation extern, so it has to be emitted here.
template class tHWTSPControllerSupervisor<tOutputHWTSPControllerSupervisor, tOutputHWTSPControllerTraits>;

tOutputHWTSPControllerSupervisor::tOutputHWTSPControllerSupervisor() = default;

tOutputHWTSPControllerSupervisor::~tOutputHWTSPControllerSupervisor() = default;

}  // namespace nQXVEXOR100
