// Internal to the platform: the status codes its libraries report, each defined once. The codes a
// caller tells apart by name stay in the public headers that return them (the stream end, the class
// registration results, the parameter block's end, the scatter-gather results); the module keeps its
// own catalogue and never includes this one.
#pragma once

#include <qx/wep/wepSGL.h>

#include <cstdint>

namespace qxstatus {

inline constexpr std::int32_t kOutOfRange = -50003;          // an index or value is out of range
inline constexpr std::int32_t kNullArgument = -50004;        // a pointer the call needs is null
inline constexpr std::int32_t kInvalidArgument = -50150;     // an argument, or the object's state, rules it out
inline constexpr std::int32_t kCountTooLarge = -50175;       // a count does not fit in 32 bits
inline constexpr std::int32_t kActionNotSupported = -50256;  // a control code the object does not take
inline constexpr std::int32_t kResourceHeld = -50103;        // a terminal (or resource) is reserved already
inline constexpr std::int32_t kOutOfMemory = -50352;         // the platform allocator had no memory
inline constexpr std::int32_t kCastFailed = -89000;          // a reportable's class-identity cast failed
inline constexpr std::int32_t kOutputStreamOperationNotSupported = -200454;  // a stream's second write entry

// The kernel layer's codes, as its scatter-gather interface publishes them: an argument it refuses,
// and a resource (memory, a thread, list entries) it does not have.
inline constexpr std::int32_t kKernelInvalidArgument = nQXWEP_kSGLBadArgument;
inline constexpr std::int32_t kKernelNoResources = nQXWEP_kSGLTooManySegments;

}  // namespace qxstatus
