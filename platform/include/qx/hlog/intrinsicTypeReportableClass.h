// Status library: the class objects of the template tIntrinsicTypeReportable<T>, a reportable of a
// list of plain values, for the element types the library knows. The template's code is compiled
// into its users; its class objects are the library's, one per element type and process.
#pragma once

#include <qx/vux/tClass.h>

#include <cstdint>

namespace nQXHLOG100 {

enum class tIntrinsicType : std::uint32_t { kWideString, kUInt32, kUInt64 };

// The class object of tIntrinsicTypeReportable<T> for the element type. The first call builds it
// from the factory, delete function and class identity that the template's code hands in; later
// calls return it as it is. It is unlisted (never found by name) and lives until the process ends.
nQXVUX100::tClass* getIntrinsicTypeReportableClass(tIntrinsicType type, nQXVUX100::tFactory factory,
                                                   nQXVUX100::tDeleteFunction deleteFunction, void* const* classID);

}  // namespace nQXHLOG100
