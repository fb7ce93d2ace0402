// The device catalog's lookups: static operations over the constant catalog rows (deviceCatalogRows).
// Each lookup returns at once, with null, when its status already holds an error; reports carry the
// component "qxvexork" and the source "qxkavrlp/tCapsList". The catalog is read-only: lookups take no
// lock and may run on any thread.
#pragma once

#include "qxquarl/status/tStatusRef.h"
#include "source/qxkavrlp/tDeviceCaps.h"

#include <cstdint>

namespace nQXVEXORLP100 {

class tCapsList {
public:
    // The product id of every plug-in and PXI Express board; such a row's key is
    // (PCI subsystem id << 16) + kPCIDeviceId.
    static constexpr std::uint32_t kPCIDeviceId = 0xC4C4;
    // Device-tree properties of a device node: the product id (PCI device id or USB product id) and
    // the PCI subsystem id.
    static constexpr std::uint32_t kProductIdProperty = 2;
    static constexpr std::uint32_t kSubsystemIdProperty = 19;

    // The number of rows.
    static std::uint32_t getCount(const nQXQuarl000::tStatusRef& status);
    // The first row, in catalog order, whose product key equals the key; none: -223747, null.
    static const tDeviceCaps* findByProductId(std::uint32_t key, const nQXQuarl000::tStatusRef& status);
    // The same walk over the rows [first, last).
    static const tDeviceCaps* findByProductId(const tDeviceCaps* const* first, const tDeviceCaps* const* last,
                                              std::uint32_t key, const nQXQuarl000::tStatusRef& status);
    // The row of a device in the platform's device tree, keyed by its node's product id (made into the
    // subsystem key for 0xC4C4). No tree, or no node for the number: null, and the status untouched.
    // A failed property read arrives in the status and gives null.
    static const tDeviceCaps* findForDevice(std::uint32_t deviceNumber, const nQXQuarl000::tStatusRef& status);
    // The first row whose model name equals the text byte for byte; none (or a null text): -223747.
    static const tDeviceCaps* findByName(const char* modelName, const nQXQuarl000::tStatusRef& status);
    // The row pointers, and one past the last.
    static const tDeviceCaps* const* getList();
    static const tDeviceCaps* const* getListEnd();

    // The key of a device node's product id and subsystem id.
    static constexpr std::uint32_t productKey(std::uint32_t productId, std::uint32_t subsystemId) {
        return productId == kPCIDeviceId ? ((subsystemId << 16) + kPCIDeviceId) : productId;
    }
};

}  // namespace nQXVEXORLP100
