/*
 * Answers false to each request, which makes getParameter fall back to the caller's default.
 */
#include "qxlowt/impl/tNoopDriverParametersDataProvider.h"

namespace nQXLOWT100 {

bool tNoopDriverParametersDataProvider::getValue(void*, const wchar_t*, std::int32_t*, nQXHLOG100::tStatus2&) {
    return false;
}

}  // namespace nQXLOWT100
