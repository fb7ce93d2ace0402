// The class name a family's driver is registered under with the object broker, as the framework
// names it when it makes the driver for a board of that family.
#pragma once

#include <qx/hw/tVirtualFamilyBoard.h>

namespace qxtest {

inline const char* familyDriverClassName(qxhw::tBoardFamily family) {
    switch (family) {
    case qxhw::tBoardFamily::kQuenta: return "nQXVEXOR100::tDrevokQuentaDriver";
    case qxhw::tBoardFamily::kMalvora: return "nQXVEXOR100::tDrevokMalvoraDriver";
    case qxhw::tBoardFamily::kZenk: return "nQXVEXOR100::tDrevokZenkDriver";
    case qxhw::tBoardFamily::kTarvel: return "nQXVEXOR100::tDrevokTarvelDriver";
    case qxhw::tBoardFamily::kSolvander: return "nQXVEXOR100::tDrevokSolvanderDriver";
    }
    return "";
}

}  // namespace qxtest
