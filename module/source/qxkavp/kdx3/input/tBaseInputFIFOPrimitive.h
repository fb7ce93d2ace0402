// What the input FIFOs share below the FIFO face: the steps a FIFO needs no work for do nothing here
// (clear, data format, commit, uncommit, and both handler pairs: no FIFO of this system uses the
// generic error handler), and the refusal every FIFO reports for a slot it does not support. Each
// FIFO overrides only the steps it does work in; the class adds no virtual slot of its own.
#pragma once

#include "qxquarl/status/tReportSource.h"
#include "source/qxkavp/kdx3/input/iInputFIFOPrimitive.h"

#include <cstdint>

namespace nQXVEXOP100 {

class tBaseInputFIFOPrimitive : public iInputFIFOPrimitive {
public:
    ~tBaseInputFIFOPrimitive() override = default;
    tBaseInputFIFOPrimitive(const tBaseInputFIFOPrimitive&) = delete;
    tBaseInputFIFOPrimitive& operator=(const tBaseInputFIFOPrimitive&) = delete;

    void clear(tStatus2& status) override;
    void setDataFormat(const tDataFormat* format, tStatus2& status) override;
    void commit(tStatus2& status) override;
    void uncommit(tStatus2& status) override;
    void setOverflowHandler(iInputOverflowHandler* handler, tStatus2& status) override;
    void clearOverflowHandler(tStatus2& status) override;
    void setGenericErrorHandler(iGenericErrorHandler* handler, tStatus2& status) override;
    void clearGenericErrorHandler(tStatus2& status) override;

protected:
    tBaseInputFIFOPrimitive() = default;

    // -50256 from the file at the line, unless the status already holds an error; 0, what a refused
    // read answers.
    static std::uint32_t refuse(const nQXQuarl000::tReportSource& file, std::uint32_t line, tStatus2& status);
};

}  // namespace nQXVEXOP100
