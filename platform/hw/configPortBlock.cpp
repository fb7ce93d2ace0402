/*
 * Fills the configuration-port registers of BAR 0 once, at construction, from a given set of
 * contents. A BAR too small for the port blocks is reported and left untouched.
 */
#include <qx/hw/configPortBlock.h>

namespace qxhw {

tConfigPortBlock::tConfigPortBlock(qxbench::tRegisterFile& bar0, const tConfigPortContents& contents) : bar_(bar0) {
    if (bar0.size() < kPortBlocks + kPortBlockSize * kMaxConfigPorts) {
        qxbench::reportFailure("configuration-port block: BAR 0 of 0x%zx bytes cannot hold it", bar0.size());
        return;
    }
    // The low 24 bits keep what the register held; the port count goes into the top byte, so 4
    // ports add 0x04000000.
    const std::uint32_t identity = bar0.peek32(kConfigPortCountRegister) & 0x00FFFFFF;
    bar0.poke32(kConfigPortCountRegister, identity | std::uint32_t{contents.portCount} << 24);
    bar0.readOnly(kConfigPortCountRegister);
    std::uint64_t capabilities = 0;
    for (std::uint32_t p = 0; p < kMaxConfigPorts; ++p)
        capabilities |= std::uint64_t{contents.capabilities[p]} << (8 * p);
    bar0.poke(kConfigPortBlock + kPortCapabilities, 8, capabilities);
    bar0.poke32(kConfigPortBlock + kFlashControlStatus, contents.flashControlStatus);
    bar0.poke32(kConfigPortBlock + kActivePorts, contents.activePorts);
    bar0.poke32(kConfigPortBlock + kPortModes, contents.portModes);
    for (std::uint32_t p = 0; p < kMaxConfigPorts; ++p) {
        for (std::uint32_t r = 0; r < 4; ++r)
            bar0.poke32(kPortBlocks + kPortBlockSize * p + 4 * r, contents.ports[p][r]);
    }
}

}  // namespace qxhw
