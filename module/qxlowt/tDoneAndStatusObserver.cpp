/*
 * Hands the reported status to the inherited raise, with a throwaway status for the sink's
 * answers.
 */
#include "qxlowt/tDoneAndStatusObserver.h"

namespace nQXLOWT100 {

void tDoneAndStatusObserver::onDone(const nQXHLOG100::tStatus2& reported) {
    nQXHLOG100::tStatus2 discarded;
    raise(reported, discarded);
}

}  // namespace nQXLOWT100
