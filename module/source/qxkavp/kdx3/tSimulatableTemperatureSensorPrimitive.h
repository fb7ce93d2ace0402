// What the board-FPGA temperature sensors of a possibly simulated board share (Quenta, Solvander):
// the checks of a read before the family's sensor is touched, and the read at construction on a
// real board. Every report carries the file and line of the family that makes it.
#pragma once

#include "source/qxkavp/kdx3/iTemperatureSensorPrimitive.h"

#include <cstdint>

namespace nQXVEXOP100 {

class tSimulatableTemperatureSensorPrimitive : public iTemperatureSensorPrimitive {
public:
    // The family's report source and the lines of the reports made here on its behalf.
    struct tReports {
        const nQXQuarl000::tReportSource* source;
        std::uint32_t nullValueLine;
        std::uint32_t noMapLine;
    };

    // The channel is ignored. Null value: -50150; simulated: 0 without any register access; without
    // the family's register map: -50004; otherwise the family's sensor reading.
    bool read(std::int32_t* value, std::uint32_t channel, tStatus2& status) final;

protected:
    tSimulatableTemperatureSensorPrimitive(const tReports& reports, std::uint32_t simulated);

    // On a real device one read, value discarded, so that a failing sensor fails the board's
    // construction through the status; a simulated one reads nothing.
    void readAtConstruction(tStatus2& status);
    // Whether the family's register map can be reached.
    virtual bool reachesMap() const = 0;
    // The family's reading, past the checks; false when it ends with an error.
    virtual bool readSensor(std::int32_t* value, tStatus2& status) = 0;

private:
    tReports reports_;
    std::uint32_t simulated_;
};

}  // namespace nQXVEXOP100
