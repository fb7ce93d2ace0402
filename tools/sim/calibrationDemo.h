// The demo's calibration storage: a virtual serial EEPROM and flash read (regions; sections from
// their newest copies), a changed section committed into its other copy with the counter advanced,
// and each family's calibration subsystem on its virtual board with its layout bases, DAC words and
// temperature. True when all went as it should.
#pragma once

namespace qxsim {

bool runCalibrationDemo();

}  // namespace qxsim
