/*
 * Constructs the common part of a board device in two phases. The constructor finds the
 * device-tree node and then the catalog row; initialize later checks that row and its bus kind and
 * calls the family's build. The split is needed because isSupported and build are pure virtual and
 * cannot be dispatched to the family while the base is being constructed.
 */
#include "source/qxkavp/kdx3/tVexorDevice.h"

#include "qxkavrlp/tCapsList.h"
#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"
#include "source/qxkavp/kdx3/allocateOrReport.h"

#include <qx/dub/memory.h>

namespace nQXVEXOP100 {

namespace {

using namespace nQXQuarl000::nStatusCode;

constexpr nQXQuarl000::tReportSource kSource("source/qxkavp/kdx3/tVexorDevice");
constexpr std::uint32_t kObjectLine = 40;
constexpr std::uint32_t kNoTreeLine = 67;
constexpr std::uint32_t kNoCatalogRowLine = 88;
constexpr std::uint32_t kBusKindLine = 91;

}  // namespace

// Being noexcept, it may return null; the new expression then skips the constructor and yields
// null, so the creator has to test the pointer.
void* tVexorDevice::operator new(std::size_t size, tStatus2& status) noexcept {
    return allocateOrReport(size, 0, status, kSource, kObjectLine);
}

void tVexorDevice::operator delete(void* memory) noexcept { _memDelete(memory); }

tVexorDevice::tVexorDevice(std::uint32_t deviceNumber, const nQXVUX100::tGUID& identityOfDevice,
                           nQXVEXOR100::tDeviceInfoBlock* deviceInfoBlock, tStatus2& status)
    : catalog(nullptr), node(nullptr), identity(identityOfDevice), generalPWM1(nullptr), generalPWM0(nullptr),
      analogTrigger(nullptr), aoSubsystem(nullptr), cdioSubsystem(nullptr), dioSubsystem(nullptr),
      changeDetection(nullptr), pll(nullptr), deviceInfo(deviceInfoBlock) {
    if (status.isFatal()) return;
    iDeviceTree* const tree = iDeviceTree::getDeviceTree();
    if (tree == nullptr) {
        kSource.report(status, kOutOfMemory, kNoTreeLine);
        return;
    }
    // The tree call takes a bare code, so it starts from the status's present code, and only a
    // negative result is reported back.
    std::int32_t code = status.code;
    node = tree->getDeviceNode(deviceNumber, &code);
    if (code < 0) {
        kSource.report(status, code, kNoTreeLine);
        return;
    }
    // Reached only once the node was found; after any earlier return the catalog stays null, which
    // initialize tests for.
    catalog = nQXVEXORLP100::tCapsList::findForDevice(deviceNumber, nQXQuarl000::tStatusRef(status));
}

tVexorDevice::~tVexorDevice() = default;

void tVexorDevice::initialize(tStatus2& status) {
    if (status.isFatal()) return;
    // The driver loads only devices whose row it found; a device built without one has nothing to
    // build from.
    if (catalog == nullptr) {
        kSource.report(status, kMissingObject, kNoCatalogRowLine);
        return;
    }
    // There is no return after the report: build is still called, and each family's build has to
    // test the status before it creates anything.
    if (!isSupported(catalog->busKind())) kSource.report(status, kInvalidArgument, kBusKindLine);
    build(status);
}

}  // namespace nQXVEXOP100
