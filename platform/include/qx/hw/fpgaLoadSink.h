// The receiving end of an FPGA load on a configuration port: it keeps every byte the bridge's
// loader hands it, in order, and once a load was started and has received at least the byte count
// of its start, raises its done bit after a number of status polls the test chooses (kForever: never).
// An FPGA that configures itself from its own memory shows its configured bit in the same status
// after a number of polls the test chooses, load or no load (by default never).
#pragma once

#include <qx/hw/configPorts.h>

#include <cstdint>
#include <vector>

namespace qxhw {

class tFPGALoadSink : public iPortDevice {
public:
    void fpgaData(std::uint64_t word) override;
    void fpgaStart(bool serial, std::uint32_t byteCount) override;
    bool fpgaDone() override;
    bool fpgaConfigured() override;

    void setDonePolls(std::uint32_t polls) { donePolls_ = polls; }
    // Status polls that show the configured bit clear before it rises (kForever: it never does).
    void setConfiguredPolls(std::uint32_t polls) { configuredPollsLeft_ = polls; }
    // Status polls that asked for the configured bit.
    std::uint32_t configuredPolls() const { return configuredAsked_; }

    // Every byte received, in order (eight per data write).
    const std::vector<std::uint8_t>& received() const { return received_; }
    // The image of the last load: the first byte-count bytes received.
    std::vector<std::uint8_t> image() const;
    bool started() const { return started_; }
    bool serial() const { return serial_; }
    std::uint32_t byteCount() const { return byteCount_; }
    // Status polls that saw the done bit.
    std::uint32_t donePollsSeen() const { return doneSeen_; }

private:
    std::vector<std::uint8_t> received_;
    bool started_ = false;
    bool serial_ = false;
    std::uint32_t byteCount_ = 0;
    std::uint32_t donePolls_ = 0;
    std::uint32_t pollsLeft_ = 0;
    std::uint32_t doneSeen_ = 0;
    std::uint32_t configuredPollsLeft_ = kForever;
    std::uint32_t configuredAsked_ = 0;
};

}  // namespace qxhw
