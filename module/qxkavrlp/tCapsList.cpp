/*
 * Finds catalog rows by product key, by device number or by model name, each time with a linear
 * walk in which the first match wins. A device lookup reads the ids from the platform's device
 * tree, combines them into a key and continues as a key lookup. The returned pointers refer to
 * constant rows, so callers never free them.
 */
#include "qxkavrlp/tCapsList.h"

#include "qxkavrlp/deviceCatalogRows.h"
#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"

#include <qx/dub/deviceTree.h>

namespace nQXVEXORLP100 {
namespace {

constexpr nQXQuarl000::tReportSource kSource("qxkavrlp/tCapsList");
constexpr std::uint32_t kLineNoName = 47;
constexpr std::uint32_t kLineNoKey = 65;

bool sameText(const char* a, const char* b) {
    for (; *a != '\0' && *a == *b; ++a, ++b) {
    }
    // Equal only if both texts end together: "ZK-39" against "ZK-3901 USB" stops at the terminator
    // against '0' and gives false.
    return *a == *b;
}

}  // namespace

std::uint32_t tCapsList::getCount(const nQXQuarl000::tStatusRef&) { return kDeviceCatalogRowCount; }

const tDeviceCaps* const* tCapsList::getList() { return kDeviceCatalogRows; }

const tDeviceCaps* const* tCapsList::getListEnd() { return kDeviceCatalogRows + kDeviceCatalogRowCount; }

const tDeviceCaps* tCapsList::findByProductId(std::uint32_t key, const nQXQuarl000::tStatusRef& status) {
    return findByProductId(getList(), getListEnd(), key, status);
}

const tDeviceCaps* tCapsList::findByProductId(const tDeviceCaps* const* first, const tDeviceCaps* const* last,
                                              std::uint32_t key, const nQXQuarl000::tStatusRef& status) {
    if (status.isFatal()) return nullptr;
    // An empty range skips the loop and is reported like a key without a row.
    for (const tDeviceCaps* const* row = first; row != last; ++row)
        if (*row != nullptr && (*row)->productKey == key) return *row;
    kSource.report(status, nQXQuarl000::nStatusCode::kNoCatalogRow, kLineNoKey);
    return nullptr;
}

const tDeviceCaps* tCapsList::findForDevice(std::uint32_t deviceNumber, const nQXQuarl000::tStatusRef& status) {
    if (status.isFatal()) return nullptr;
    iDeviceTree* tree = iDeviceTree::getDeviceTree();
    if (tree == nullptr) return nullptr;
    // The caller's code as it stands (a warning, or success): the platform's queries act on it.
    std::int32_t code = status.getCode();
    iDeviceNode* node = tree->getDeviceNode(deviceNumber, &code);
    if (node == nullptr) return nullptr;
    const std::uint32_t productId = node->getU32Property(kProductIdProperty, &code);
    std::uint32_t subsystemId = 0;
    // Only the shared PCI id needs the subsystem id to tell boards apart; a USB product id is
    // already the whole key.
    if (productId == kPCIDeviceId) subsystemId = node->getU32Property(kSubsystemIdProperty, &code);
    // Must come before the lookup: a failed property read then makes findByProductId return null
    // at its first check, instead of searching with a wrong key.
    status.merge(code);
    return findByProductId(productKey(productId, subsystemId), status);
}

const tDeviceCaps* tCapsList::findByName(const char* modelName, const nQXQuarl000::tStatusRef& status) {
    if (status.isFatal()) return nullptr;
    if (modelName != nullptr) {
        for (const tDeviceCaps* const* row = getList(); row != getListEnd(); ++row)
            if ((*row)->modelName != nullptr && sameText((*row)->modelName, modelName)) return *row;
    }
    kSource.report(status, nQXQuarl000::nStatusCode::kNoCatalogRow, kLineNoName);
    return nullptr;
}

}  // namespace nQXVEXORLP100
