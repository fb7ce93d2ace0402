// The bridge's configuration ports on BAR 0 of a virtual board, loaded as a rebooted bridge leaves
// them; the access log is in BAR offsets.
#pragma once

#include "regmap/tSampleMapFixture.h"

#include "qxkdx3/tDrevokConfigPort.gen.h"
#include "qxkdx3/tDrevokConfigPortSPI.gen.h"
#include "qxkdx3/tDrevokKDX3BusAccessor.h"

#include <qx/hw/configPortBlock.h>

#include <array>
#include <memory>

namespace qxtest {

class tConfigPortTest : public tWindowTest {
protected:
    static constexpr std::size_t kBar0 = 0x1000;
    tConfigPortTest()
        : tWindowTest(kBar0), block_(file_),
          blockAccessor_(block_.block(), nQXKDX3100::tDrevokConfigPort::kWindowSize,
                         nQXKDX3100::tDrevokConfigPort::kFlushOffset, nullptr) {}

    // The accessor over a port's 16 bytes (flush offset 0), as the configuration-port helper makes it.
    nQXKDX3100::tDrevokKDX3BusAccessor& port(std::uint32_t index) {
        auto& accessor = ports_.at(index);
        if (!accessor)
            accessor = std::make_unique<nQXKDX3100::tDrevokKDX3BusAccessor>(
                block_.port(index), nQXKDX3100::tDrevokConfigPortSPI::kWindowSize,
                nQXKDX3100::tDrevokConfigPortSPI::kFlushOffset, nullptr);
        return *accessor;
    }

    qxhw::tConfigPortBlock block_;
    nQXKDX3100::tDrevokKDX3BusAccessor blockAccessor_;

private:
    std::array<std::unique_ptr<nQXKDX3100::tDrevokKDX3BusAccessor>, qxhw::kMaxConfigPorts> ports_;
};

}  // namespace qxtest
