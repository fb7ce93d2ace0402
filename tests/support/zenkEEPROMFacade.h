// The calibration storage of a Zenk board as the module builds it: the virtual serial EEPROM behind
// configuration port 0, the chip library's memory over it, the Zenk content map and the tEEPROM
// facade, initialised and loaded. Torn down facade first, board last.
#pragma once

#include "source/qxkavp/eeprom/tEEPROM.h"
#include "source/qxkavp/kdx3/eeprom/tDrevokKDX3EEPROM.h"
#include "source/qxkavp/kdx3/eeprom/tZenkEEPROMContentMap.h"
#include "source/qxkavp/kdx3/tDeviceInfoBlock.h"
#include "support/catalogRecords.h"
#include "support/serialEEPROMBoard.h"

#include <qx/hw/calibrationImage.h>

#include <cstdint>
#include <memory>

namespace qxtest {

struct tZenkEEPROMFacade {
    // The code of the first step that failed (0 when every step succeeded).
    std::int32_t build(const qxhw::tSerialEEPROMLayout& layout) {
        auto built = qxhw::buildSerialEEPROMImage(layout);
        board = std::make_unique<tSerialEEPROMBoard>(built.image.bytes());
        info.caps = &catalog::zenkRow();
        nQXHLOG100::tStatus2 s;
        memory = std::make_unique<nQXVEXOP100::tDrevokKDX3EEPROM>(board->helper.get(), &catalog::zenkRow(), &info,
                                                                  2048, 0, s);
        memory->readHeader(s);
        map.reset(new (s) nQXVEXOP100::tZenkEEPROMContentMap(memory.get(), &info, &catalog::zenkRow(), s));
        eeprom.reset(new (s) nQXVEXOP100::tEEPROM(map.get(), memory.get(), s));
        if (eeprom != nullptr) {
            eeprom->initialize(s);
            eeprom->open(s);
            eeprom->load(s);
            eeprom->close(s);
        }
        return s.getCode();
    }
    ~tZenkEEPROMFacade() { release(); }
    void release() {
        eeprom.reset();
        map.reset();
        memory.reset();
        board.reset();
    }

    std::unique_ptr<tSerialEEPROMBoard> board;
    nQXVEXOR100::tDeviceInfoBlock info;
    std::unique_ptr<nQXVEXOP100::tDrevokKDX3EEPROM> memory;
    std::unique_ptr<nQXVEXOP100::tZenkEEPROMContentMap> map;
    std::unique_ptr<nQXVEXOP100::tEEPROM> eeprom;
};

}  // namespace qxtest
