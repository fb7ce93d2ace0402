#include "sim/supervisorDemo.h"

#include "support/catalogRecords.h"
#include "support/frontEndChannels.h"
#include "support/tFrameworkSide.h"

#include "broker/objectHelpers.h"
#include "qxkdx3/tDrevokKDX3Bus.h"
#include "source/qxkavp/kdx3/ai/tZenkAIScanningFrontEndPrimitive.h"
#include "source/qxkavr/ai/tBaseAIScanningFrontEndSupervisor.h"
#include "source/qxkavr/settings/primitiveKindNames.h"
#include "source/qxkavr/settings/tAIScanningFrontEndSettings.h"

#include <qx/bench/testbench.h>
#include <qx/hw/tVirtualKDX3Board.h>
#include <qx/ven/iResourceManager.h>

#include <cstdio>
#include <functional>

namespace qxsim {
namespace {

using nQXHLOG100::tStatus2;
using nQXVEXOR100::tBaseAIScanningFrontEndSupervisor;
namespace catalog = qxtest::catalog;

constexpr char kSupervisorClass[] = "nQXVEXOR100::tBaseAIScanningFrontEndSupervisor";
constexpr char kSettingsClass[] = "nQXVEXOR100::tAIScanningFrontEndSettings";

}  // namespace

bool runSupervisorDemo() {
    bool ok = true;
    const long long liveAtStart = qxbench::liveAllocations();
    std::printf("qxvexork-sim: the analog-input front-end supervisor over a virtual board's front-end pool\n");
    {
        qxhw::tVirtualKDX3Board board;
        nQXKDX3100::tDrevokKDX3Bus::tLayouts layouts;
        layouts._insert(0, 1);
        layouts.data()[0] = &nQXKDX3100::kKDX3Layout;
        constexpr std::uint8_t kDeviceBytes[16] = {0x51, 0xA7, 0xE0, 0x01, 0xC4, 0xC4, 0, 8, 0, 0, 0, 0, 0, 0, 0, 1};
        const nQXVUX100::tGUID device(kDeviceBytes);
        tStatus2 status;
        auto* bus = new (status) nQXKDX3100::tDrevokKDX3Bus(0, board.node(), &layouts, device, status);
        std::int32_t made = 0;
        auto* frontEnd = nQXVUX100::createObject<nQXVEXOP100::tZenkAIScanningFrontEndPrimitive>(
            catalog::kZenkAI.frontEndClassName(), made);
        if (status.isFatal() || frontEnd == nullptr) {
            std::int32_t undo = 0;
            nQXVUX100::destroyObject(frontEnd, undo);
            delete bus;
            return false;
        }
        frontEnd->initialize(&catalog::kZenkFrontEnd, bus, status);

        // As the analog-input builder registers it: {device GUID, front-end kind name, 0}.
        const auto* kind = nQXVEXOR100::getPrimitiveKindName(nQXVEXOR100::tPrimitiveKind::kAIScanningFrontEnd);
        std::int32_t code = 0;
        const nQXVEN100::tGeneralIdentifier identifier(device, kind->c_str(), 0, code);
        tBaseAIScanningFrontEndSupervisor::tPool pool(frontEnd);
        nQXVEN100::iResourceManager* manager = nQXVEN100::getResourceManager(status);
        if (manager != nullptr) manager->registerResource(identifier, &pool, status);
        std::printf("  front-end pool registered under {device, \"%s\", 0}: status %d\n", kind->c_str(),
                    static_cast<int>(status.code));

        // The user-mode driver's settings, made by name: four channels, the pool's identifier, switch 1.
        auto* settings = nQXVUX100::createObject<nQXVEXOR100::tAIScanningFrontEndSettings>(kSettingsClass, code);
        auto* supervisor = nQXVUX100::createObject<tBaseAIScanningFrontEndSupervisor>(kSupervisorClass, code);
        if (settings != nullptr && supervisor != nullptr) {
            settings->params.frontEndIdentifier = identifier;
            settings->params.actionsRequired = 1;
            settings->channelList = qxtest::listOf({{20, 257, catalog::kPlusMinus500mV},
                                                    {0, 8, catalog::kPlusMinus10V},
                                                    {5, 274, catalog::kPlusMinus5V, 0, 1},
                                                    {261, 257, catalog::kPlusMinus1V}});
            qxtest::tRecordingOwner owner;
            qxtest::tSupervisorMap map;
            std::printf("  %s made by name: state %d\n", kSupervisorClass, supervisor->getState());
            const auto step = [&](const char* what, const std::function<void()>& operation) {
                operation();
                std::printf("  %-16s -> state %2d  (status %d)\n", what, supervisor->getState(),
                            static_cast<int>(status.code));
            };
            step("initialize", [&] { supervisor->initialize(settings, &owner, status); });
            step("link", [&] { supervisor->link(map, status); });
            step("reserve", [&] { supervisor->reserve(status); });
            step("linkResources", [&] { supervisor->linkResources(status); });
            step("commit", [&] { supervisor->control(1, nullptr, nullptr, status); });
            const auto program = board.aiConfigFifo().program();
            std::printf("    the commit wrote %zu configuration-FIFO entries:", program.size());
            for (const auto& write : program) std::printf(" 0x%04X", write.value);
            std::printf("\n");
            step("arm", [&] { supervisor->control(4100, nullptr, nullptr, status); });
            step("disarm", [&] { supervisor->control(4101, nullptr, nullptr, status); });
            step("uncommit", [&] { supervisor->control(4, nullptr, nullptr, status); });
            step("unlinkResources", [&] { supervisor->unlinkResources(status); });
            step("unreserve", [&] { supervisor->unreserve(status); });
            step("unlink", [&] { supervisor->unlink(status); });
            ok = status.code == 0 && supervisor->getState() == 10 && program.size() == 5;
        } else {
            ok = false;
        }
        std::int32_t undo = 0;
        nQXVUX100::destroyObject(supervisor, undo);
        undo = 0;
        nQXVUX100::destroyObject(settings, undo);
        tStatus2 teardown;
        if (manager != nullptr) manager->unregisterResource(identifier, teardown, 0);
        undo = 0;
        nQXVUX100::destroyObject(frontEnd, undo);
        delete bus;
    }
    const long long left = qxbench::liveAllocations() - liveAtStart;
    std::printf("  supervisor, pool, front end and bus torn down: %lld allocation(s) left\n", left);
    return ok && left == 0;
}

}  // namespace qxsim
