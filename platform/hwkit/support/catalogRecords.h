// The module's own catalog rows, as the tests, the demo and the benchmarks take them: one model per
// family (the accessors below), or any model by its name. Nothing here holds a catalog value: every
// record comes from the shipped rows, so that a changed row shows in the tests that read it. A test
// that needs a row the catalog lacks copies a shipped row (or record) and changes the one field.
#pragma once

#include "qxkavrlp/tCapsList.h"
#include "source/qxkavrlp/tDeviceCaps.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace qxtest::catalog {

// The shipped row of the model. A model the catalog no longer has ends the program with its name: every
// test built on that row would be meaningless.
inline const nQXVEXORLP100::tDeviceCaps& row(const char* modelName) {
    using nQXVEXORLP100::tCapsList;
    for (const nQXVEXORLP100::tDeviceCaps* const* r = tCapsList::getList(); r != tCapsList::getListEnd(); ++r)
        if (*r != nullptr && (*r)->modelName != nullptr && std::strcmp((*r)->modelName, modelName) == 0) return **r;
    std::fprintf(stderr, "catalog: no row for model \"%s\"\n", modelName);
    std::abort();
}

// The model each family's tests take.
// Zenk: the seven-range front end with analog trigger, two DACs, 32 lines with the accessory, PXI Express.
inline const nQXVEXORLP100::tDeviceCaps& zenkRow() { return row("ZK-3161"); }
// Quenta: eight converters, four DACs, 1 MB flash, plug-in.
inline const nQXVEXORLP100::tDeviceCaps& quentaRow() { return row("QN-4101"); }
// Malvora: 32 converters grouped by eight, the row its virtual board answers for by default.
inline const nQXVEXORLP100::tDeviceCaps& malvoraRow() { return row("ML-5101"); }
// Tarvel: 32 DACs in banks of four, plug-in.
inline const nQXVEXORLP100::tDeviceCaps& tarvelRow() { return row("TV-6101"); }
// Solvander: eight converters, four DACs, PXI Express.
inline const nQXVEXORLP100::tDeviceCaps& solvanderRow() { return row("SV-7162"); }

// A row's analog-input front-end capabilities (every model above has them).
inline const nQXVEXORLP100::tAIFrontEndCaps& frontEnd(const nQXVEXORLP100::tDeviceCaps& caps) {
    return *caps.analogInput->frontEndCaps();
}
inline const nQXVEXORLP100::tAIFrontEndCaps& zenkFrontEnd() { return frontEnd(zenkRow()); }
inline const nQXVEXORLP100::tAIFrontEndCaps& quentaFrontEnd() { return frontEnd(quentaRow()); }
inline const nQXVEXORLP100::tAIFrontEndCaps& solvanderFrontEnd() { return frontEnd(solvanderRow()); }

// A copy of the row's calibration-storage record with another size or content-map kind: variants of
// a shipped record for the layouts no row has.
inline nQXVEXORLP100::tEEPROMCaps storageOfSize(const nQXVEXORLP100::tDeviceCaps& caps, std::uint32_t size) {
    nQXVEXORLP100::tEEPROMCaps storage = *caps.eeprom;
    storage.storageSize = size;
    return storage;
}
inline nQXVEXORLP100::tEEPROMCaps storageWithMap(const nQXVEXORLP100::tDeviceCaps& caps, std::uint32_t mapKind) {
    nQXVEXORLP100::tEEPROMCaps storage = *caps.eeprom;
    storage.contentMapKind = mapKind;
    return storage;
}

// The bus record of the Zenk row with another bus kind: a variant for the kinds no bound row has.
inline nQXVEXORLP100::tBusCaps busOfKind(std::uint32_t kind) {
    nQXVEXORLP100::tBusCaps bus = *zenkRow().bus;
    bus.busKind = kind;
    return bus;
}

}  // namespace qxtest::catalog
