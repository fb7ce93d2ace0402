// Digital resource library: the names under which the digital pools are registered with the
// resource manager (the number of an identifier tells the pools of one name apart).
#pragma once

namespace nQXWOF100 {

inline constexpr char kImmedDigPrimName[] = "ImmedDigPrim";
inline constexpr char kHWTimingControllerName[] = "PRAXHWTimingController";
inline constexpr char kSWTimingControllerName[] = "PRAXSWTimingController";
inline constexpr char kPRAXCommRoutingPrimName[] = "PRAXCommRoutingPrim";

}  // namespace nQXWOF100
