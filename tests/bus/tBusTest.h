// Fixture of the bus tests: a whole virtual board of either layout, the layout vector the board code
// hands the bus, and a bus built over the board (bound through the device handle, as real hardware)
// or over a simulated device's node (host memory in place of the BAR).
#pragma once

#include "support/tLeakCheckedTest.h"
#include "support/tRegisterAccess.h"
#include "support/tReport.h"

#include "qxkdx3/tDrevokKDX3Bus.h"

#include <qx/hw/tVirtualKDX3Board.h>

#include <memory>

namespace qxtest {

struct tBusDeleter {
    void operator()(nQXKDX3100::tDrevokKDX3Bus* bus) const { delete bus; }
};
using tBusPointer = std::unique_ptr<nQXKDX3100::tDrevokKDX3Bus, tBusDeleter>;

class tBusTest : public tLeakCheckedTest {
protected:
    explicit tBusTest(qxhw::tKDX3Layout layout = qxhw::tKDX3Layout::kStandard)
        : board_(qxhw::tVirtualKDX3BoardOptions{layout, {}, 8}),
          simulatedDevice_(qxhw::tVirtualDeviceIdentity{.deviceNumber = 7}, {}) {
        // The layout vector allocates; it exists before the leak count starts.
        layouts_._insert(0, 1);
        layouts_.data()[0] =
            layout == qxhw::tKDX3Layout::kSolvander ? &nQXKDX3100::kKDX3LayoutSolvander : &nQXKDX3100::kKDX3Layout;
    }

    // The bus as the board code builds it: on the heap, deleted by the caller when it reports.
    tBusPointer build(nQXHLOG100::tStatus2& status, bool simulated = false) {
        iDeviceNode* const node = simulated ? simulatedDevice_.node() : board_.node();
        return tBusPointer(new (status)
                               nQXKDX3100::tDrevokKDX3Bus(simulated ? 1 : 0, node, &layouts_, guid_, status));
    }

    // The accesses of the board's BAR since the last call, as offsets in it.
    tAccessLog takeBarAccesses() {
        return accessesIn(qxbench::takeAccessLog(), board_.bar().base(), board_.barSize());
    }

    qxhw::tVirtualKDX3Board board_;
    qxhw::tVirtualDevice simulatedDevice_;
    nQXKDX3100::tDrevokKDX3Bus::tLayouts layouts_;
    nQXVUX100::tGUID guid_;
};

}  // namespace qxtest
