// The analog-input translator of the Quenta and Malvora boards: the KDX3 block's translator, whose
// sample width also goes to the board FPGA's AI FIFO control register.
#pragma once

#include "qxkavrlp/vexory/tQuenta.gen.h"
#include "source/qxkavp/kdx3/ai/tKDX3AITranslator.h"

namespace nQXVEXOP100 {

class tQuentaAITranslator : public tKDX3AITranslator {
public:
    // Stores the three, none owned; the status is not used (nothing here fails). A null FPGA map is
    // an FPGA that cannot be reached.
    tQuentaAITranslator(nQXVEXORLP100::tQuenta* fpga, nQXKDX3100::tKDX3AIInterruptDispatcher* dispatcher,
                        nQXKDX3100::tKDX3AIHelper* aiProgrammer, tStatus2& status);
    ~tQuentaAITranslator() override;

    // The record's 32-bit request, then its 16-bit request, then its width decide:
    //   32-bit request set               FPGA 4, data-mode bit 8 set
    //   16-bit request set, or width 2   FPGA 4, bit 8 cleared
    //   width 4                          FPGA 8, bit 8 set
    //   otherwise                        nothing written, the block flushed, -50003
    // The FPGA register is written directly, only while the FPGA accessor is enabled and has its
    // window; the data-mode bit is changed and flushed in every accepted case.
    void programDataWidth(const tDataFormat* format, tStatus2& status) override;

private:
    nQXVEXORLP100::tQuenta* fpga_;  // not owned
};

}  // namespace nQXVEXOP100
