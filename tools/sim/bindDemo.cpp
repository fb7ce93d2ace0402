#include "sim/bindDemo.h"

#include "sim/registerTrace.h"
#include "support/frontEndChannels.h"
#include "support/tFrameworkSide.h"
#include "support/tPatternBlock.h"
#include "support/tSinkObject.h"

#include "broker/objectHelpers.h"
#include "source/qxkavr/ai/tBaseAIScanningFrontEndSupervisor.h"
#include "source/qxkavr/ao/tAOImmedTransferSupervisor.h"
#include "source/qxkavr/ao/tAO_DACSupervisor.h"
#include "source/qxkavr/kdx3/input/tInputHWTSPControllerSupervisor.h"
#include "source/qxkavr/kdx3/input/tInputTimingControllerSupervisor.h"
#include "source/qxkavr/kdx3/tVexorDriver.h"

#include <qx/bench/dubBench.h>
#include <qx/bench/kdx3r.h>
#include <qx/bench/resources.h>
#include <qx/bench/testbench.h>
#include <qx/gox/routing.h>
#include <qx/gox/terminalRegistry.h>
#include <qx/hw/tVirtualFamilyBoard.h>
#include <qx/ven/iControlParameterBlock.h>
#include <qx/ven/tGeneralIdentifier.h>
#include <qx/vux/tClass.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace qxsim {
namespace {

using nQXHLOG100::tStatus2;
using nQXVEXOR100::tVexorDriver;
using qxhw::tBoardFamily;

constexpr std::uint8_t kQuentaGUID[16] = {0x51, 0xA7, 0xE0, 0x03, 0xC4, 0xC4, 0, 8, 0, 0, 0, 0, 0, 0, 0, 3};
constexpr std::uint8_t kSolvanderGUID[16] = {0x51, 0xA7, 0xE0, 0x04, 0xC4, 0xC4, 0, 8, 0, 0, 0, 0, 0, 0, 0, 4};
// The terminals route registration may reserve for a board, one per bus kind, and Solvander's.
constexpr const char* kBoardTerminals[] = {"InternalTriggerA7", "DUNQ7", "DUNQ0"};

// "status 0", or the code with the source and line that reported it.
std::string statusText(const tStatus2& status) {
    if (status.code == 0) return "status 0";
    char text[200];
    status.toString(text, sizeof text);
    return std::string("status ") + text;
}

// The board terminals reserved for the device, by name.
std::string terminalsOf(const nQXVUX100::tGUID& device) {
    std::string names;
    for (const char* name : kBoardTerminals)
        if (nQXGOX210::terminalRegistry().isReserved(device, name)) names += names.empty() ? name : std::string(" ") + name;
    return names.empty() ? "none" : names;
}

// A family's virtual board in the device tree and its driver, made by class name, bound by
// initialize and operation 8 as the framework binds it.
class tBoundBoard {
public:
    tBoundBoard(tBoardFamily family, const char* driverClass, std::uint32_t deviceNumber, const std::uint8_t (&guid)[16],
                qxhw::tFpgaReadiness readiness = qxhw::tFpgaReadiness::kReady)
        : device_(guid), board_(family, options(deviceNumber, guid, readiness)),
          barBase_(reinterpret_cast<std::uintptr_t>(board_.board().bar().base())), driverClass_(driverClass, code_) {
        object_ = driverClass_.newInstance(code_);
        if (object_ != nullptr)
            driver_ = static_cast<tVexorDriver*>(object_->___TEXHUNDynamicCast(&tVexorDriver::___classID));
        if (driver_ == nullptr) return;
        driver_->initialize(device_, static_cast<std::int32_t>(deviceNumber), status_);
        std::uint32_t loadWord = 1;
        nQXVEN100::tControlParameterBlock in(reinterpret_cast<std::uint8_t*>(&loadWord), sizeof loadWord);
        driver_->control(tVexorDriver::kOpLoad, &in, nullptr, status_);
    }
    ~tBoundBoard() { destroy(); }
    tBoundBoard(const tBoundBoard&) = delete;
    tBoundBoard& operator=(const tBoundBoard&) = delete;

    void destroy() {
        if (object_ == nullptr) return;
        std::int32_t undo = 0;
        driverClass_.deleteInstance(object_, undo);
        object_ = nullptr;
        driver_ = nullptr;
    }

    const nQXVUX100::tGUID& device() const { return device_; }
    qxhw::tVirtualFamilyBoard& board() { return board_; }
    tVexorDriver* driver() const { return driver_; }
    const tStatus2& bindStatus() const { return status_; }
    std::uint64_t barOffset(std::uintptr_t address) const { return address - barBase_; }
    nQXVEN100::tGeneralIdentifier identifier(const char* name, std::uint32_t number) const {
        std::int32_t code = 0;
        return nQXVEN100::tGeneralIdentifier(device_, name, number, code);
    }

private:
    static qxhw::tFamilyBoardOptions options(std::uint32_t deviceNumber, const std::uint8_t* guid,
                                             qxhw::tFpgaReadiness readiness) {
        qxhw::tFamilyBoardOptions o;
        o.deviceNumber = deviceNumber;
        o.fpgaReadiness = readiness;
        std::memcpy(o.guid.data(), guid, 16);
        return o;
    }

    nQXVUX100::tGUID device_;
    qxhw::tVirtualFamilyBoard board_;
    std::uintptr_t barBase_;
    std::int32_t code_ = 0;
    nQXVUX100::tClass driverClass_;
    nQXVUX100::tObject* object_ = nullptr;
    tVexorDriver* driver_ = nullptr;
    tStatus2 status_;
};

// "name/number" of every registration the manager logged since its last clear, in order.
std::vector<std::string> registrations(const qxtest::tRecordingResourceManager& manager) {
    std::vector<std::string> names;
    for (const std::string& call : manager.calls())
        if (call.rfind("register ", 0) == 0) names.push_back(call.substr(9, call.find(' ', 9) - 9));
    return names;
}

// The writes among the accesses, named by map and register, that satisfy the filter.
std::vector<std::string> namedWrites(const tBoundBoard& bound, const std::vector<qxbench::tAccess>& log,
                                     const std::function<bool(const std::string&)>& wanted) {
    std::vector<std::string> lines;
    for (const qxbench::tAccess& a : log) {
        if (a.kind != qxbench::tAccess::kWrite) continue;
        const std::string name = nameAccess(bound.barOffset(a.address), a.width, true);
        if (!wanted(name)) continue;
        char text[200];
        std::snprintf(text, sizeof text, "%s <- 0x%X", name.c_str(), static_cast<unsigned>(a.value));
        lines.push_back(text);
    }
    return lines;
}

// The routing side of the bind: the board's routing node and its sub-block mask, the terminal
// reserved for it; then two routes planned by the routing library and realised by the routables.
bool showRouting(tBoundBoard& bound) {
    const nQXGOX210::tRoutingDeviceNode* node = nQXGOX210::findNode(bound.device());
    if (node == nullptr) {
        std::printf("  routing node: none\n");
        return false;
    }
    const nQXVEXORLP100::tDeviceCaps* row = bound.driver()->getCaps();
    std::printf("  registrar %s (the row's): routing node of topography %s, sub-block mask 0x%04X; terminal "
                "reserved: %s\n",
                row != nullptr && row->routing != nullptr ? row->routing->registrarClassName : "?",
                node->className() != nullptr ? node->className() : "", node->subBlockMask(),
                terminalsOf(bound.device()).c_str());
    tStatus2 status;
    nQXGOX210::route(bound.device(), "PFI0", "ai/StartTrigger", status);
    std::printf("  route PFI0 -> ai/StartTrigger: status %d (the AI routable fills the routing record the input "
                "timing commit programs)\n",
                static_cast<int>(status.code));
    bool ok = status.code == 0;
    qxbench::startAccessLog();
    nQXGOX210::route(bound.device(), "ctr0/Out", "PFI1", status);
    const std::vector<std::string> select = namedWrites(bound, qxbench::stopAccessLog(), [](const std::string& name) {
        return name.find("PFI_OutputSelect") != std::string::npos;
    });
    std::printf("  route ctr0/Out -> PFI1: status %d, %s\n", static_cast<int>(status.code),
                select.empty() ? "no output-select write" : select.front().c_str());
    return ok && status.code == 0 && !select.empty();
}

// The analog-input task over the driver's pools: the front end, the input timing controller and
// the hardware-timed single-point controller, reserved by their identifiers. Each sample clock
// makes stream circuit 0 write one record into the ring by DMA; the task waits for each (401 first,
// then 400) and reads it through the stream.
bool runAnalogInputTask(tBoundBoard& bound, bool routed) {
    using tHWTSP = nQXVEXOR100::tInputHWTSPControllerSupervisor;
    // One channel: the Quenta's FPGA scans the converters, the chip takes one sample per clock.
    constexpr std::uint32_t kChannel = 1;
    constexpr std::uint32_t kPoints = 5;
    constexpr std::uint32_t kInterval = 100;  // timebase ticks per sample clock
    bound.board().board().aiStreamCircuit().setScan(1, 0, 0);

    nQXVEXOR100::tAIScanningFrontEndSettings frontEndSettings;
    frontEndSettings.params.frontEndIdentifier = bound.identifier("AIScanningFrontEnd", 0);
    frontEndSettings.params.actionsRequired = 1;
    frontEndSettings.channelList = qxtest::listOf({{257, 257, qxtest::catalog::kPlusMinus10V, kChannel}});
    nQXVEXOR100::tInputTimingControllerSettings timingSettings;
    timingSettings.params.identifier = bound.identifier("AITimingController", 0);
    timingSettings.config.alternateStartMode = 0;
    timingSettings.config.scanMode = 1;
    timingSettings.config.scanCount = 1000;
    timingSettings.config.siFirstCount = kInterval;
    timingSettings.config.siReloadCount = kInterval;
    nQXVEXOR100::tInputHWTSPControllerSettings hwtspSettings;
    hwtspSettings.params.identifier = bound.identifier("InputHWTSPControllerPrimitive", 0);
    hwtspSettings.config.samplesPerPoint = 1;
    hwtspSettings.config.sampleSize = 4;
    hwtspSettings.config.sampleWaitMode = 2;  // yields: the hand clock moves while it waits
    hwtspSettings.config.dmaWaitMode = 2;

    nQXVEXOR100::tBaseAIScanningFrontEndSupervisor frontEnd;
    nQXVEXOR100::tInputTimingControllerSupervisor timing;
    tHWTSP hwtsp;
    qxtest::tSinkObject sink;
    qxtest::tRecordingOwner owner(&sink);
    qxtest::tSupervisorMap map;
    tStatus2 status;
    nQXVEN100::iPrimitiveSupervisor* const task[] = {&frontEnd, &timing, &hwtsp};
    const auto step = [&](const char* what, const std::function<void(nQXVEN100::iPrimitiveSupervisor&)>& op) {
        for (nQXVEN100::iPrimitiveSupervisor* supervisor : task) op(*supervisor);
        std::printf("  %-15s -> states %2d %2d %2d (%s)\n", what, frontEnd.getState(), timing.getTracker().peekState(),
                    hwtsp.getTracker().peekState(), statusText(status).c_str());
    };
    std::printf("  front end, input timing and input HWTSP supervisors, states as they go:\n");
    frontEnd.initialize(&frontEndSettings, &owner, status);
    timing.initialize(&timingSettings, &owner, status);
    hwtsp.initialize(&hwtspSettings, &owner, status);
    step("initialize", [](auto&) {});
    step("link", [&](auto& s) { s.link(map, status); });
    step("reserve", [&](auto& s) { s.reserve(status); });
    step("linkResources", [&](auto& s) { s.linkResources(status); });
    qxbench::startAccessLog();
    step("commit", [&](auto& s) { s.control(1, nullptr, nullptr, status); });
    // The start-trigger select of the AI engine (bits 21:16 of its trigger-select register), as the
    // input timing commit writes it from the routing record the AI routable filled.
    std::uint32_t triggerSelect = 0;
    bool triggerWritten = false;
    for (const qxbench::tAccess& a : qxbench::stopAccessLog()) {
        if (a.kind != qxbench::tAccess::kWrite ||
            nameAccess(bound.barOffset(a.address), a.width, true) != "tAI.tAI_Trigger_Select_Register")
            continue;
        triggerSelect = static_cast<std::uint32_t>(a.value);
        triggerWritten = true;
    }
    if (routed)
        std::printf("    the commit's routing word: tAI_Trigger_Select_Register <- 0x%X (start-trigger select %u)\n",
                    triggerSelect, (triggerSelect >> 16) & 0x3F);
    step("arm", [&](auto& s) {
        if (&s != &hwtsp) s.control(4100, nullptr, nullptr, status);
    });
    hwtsp.control(2, nullptr, nullptr, status);
    timing.control(2, nullptr, nullptr, status);
    step("start", [](auto&) {});

    bool ok = true;
    std::vector<std::uint32_t> samples;
    nQXBOFT100::iInputStream* stream = hwtsp.getStreamPrimitive(status);
    for (std::uint32_t n = 0; n < kPoints && status.isNotFatal(); ++n) {
        if (n == 0) {
            qxtest::tPatternBlock timeout = qxtest::tPatternBlock::ofU32(20);
            hwtsp.control(tHWTSP::kSetTimeoutAndWait, &timeout, nullptr, status);
        } else {
            hwtsp.control(tHWTSP::kWaitForNextSample, nullptr, nullptr, status);
        }
        qxbench::deliverPendingInterrupts();
        std::uint32_t sample = 0;
        const std::uint32_t read = stream != nullptr ? stream->read(1, 20, &sample, nullptr, nullptr, status) : 0;
        samples.push_back(sample);
        ok = ok && read == 1;
    }
    std::printf("    %zu samples of channel %u, each waited for (401, then 400) and read from the ring DMA filled:",
                samples.size(), kChannel);
    for (const std::uint32_t sample : samples) std::printf(" 0x%04X", sample);
    std::printf("\n");
    step("stop", [&](auto& s) {
        if (&s != &frontEnd) s.control(3, nullptr, nullptr, status);
    });
    step("disarm", [&](auto& s) {
        if (&s != &hwtsp) s.control(4101, nullptr, nullptr, status);
    });
    step("uncommit", [&](auto& s) { s.control(4, nullptr, nullptr, status); });
    step("unlinkResources", [&](auto& s) { s.unlinkResources(status); });
    step("unreserve", [&](auto& s) { s.unreserve(status); });
    step("unlink", [&](auto& s) { s.unlink(status); });
    return ok && status.code == 0 && hwtsp.getTracker().peekState() == 10 && (!routed || (triggerWritten && ((triggerSelect >> 16) & 0x3F) == 1));
}

// The analog-output task over the driver's DAC pools: a DAC supervisor over DACs 0 and 1 and an
// immediate-transfer supervisor linked to it by key, both made by name; three updates written
// through the stream, the direct-data writes in order; then the ladder back down.
bool runAnalogOutputTask(tBoundBoard& bound) {
    constexpr std::uint32_t kDACs = 2;
    constexpr std::uint32_t kDACSupervisorKey = 1;
    constexpr char kFactoryClass[] = "nQXVEXOR100::tAOImmedTransferPrimitiveFactory";
    std::int32_t code = 0;
    auto* dacSettings =
        nQXVUX100::createObject<nQXVEXOR100::tAORefactorDACSettings>("nQXVEXOR100::tAORefactorDACSettings", code);
    auto* transferSettings =
        nQXVUX100::createObject<nQXVEXOR100::tAOImmedTransferSettings>("nQXVEXOR100::tAOImmedTransferSettings", code);
    auto* dacs = nQXVUX100::createObject<nQXVEXOR100::tAO_DACSupervisor>("nQXVEXOR100::tAO_DACSupervisor", code);
    auto* transfer =
        nQXVUX100::createObject<nQXVEXOR100::tAOImmedTransferSupervisor>("nQXVEXOR100::tAOImmedTransferSupervisor", code);
    bool ok = false;
    if (dacSettings != nullptr && transferSettings != nullptr && dacs != nullptr && transfer != nullptr) {
        for (std::uint32_t i = 0; i < kDACs; ++i) {
            nQXVEXOR100::tAORefactorDACSettings::tAO_DACData entry;
            entry.identifier = bound.identifier("AO_DAC", i);
            dacSettings->entries().append(std::move(entry));
        }
        transferSettings->config.valueStride = 2;
        transferSettings->params.dacSupervisorKey = kDACSupervisorKey;
        transferSettings->params.factoryClassName.assign(kFactoryClass, sizeof kFactoryClass - 1);
        qxtest::tSinkObject sink;
        qxtest::tRecordingOwner owner(&sink);
        qxtest::tSupervisorMap map;
        map.add(kDACSupervisorKey, dacs);
        tStatus2 status;
        const auto step = [&](const char* what, const std::function<void()>& operation) {
            operation();
            std::printf("  %-15s -> DACs %2d, transfer %2d (%s)\n", what, dacs->getState(), transfer->getState(),
                        statusText(status).c_str());
        };
        std::printf("  AO_DAC 0 and 1 under a DAC supervisor, an immediate transfer linked to it:\n");
        step("initialize", [&] {
            dacs->initialize(dacSettings, &owner, status);
            transfer->initialize(transferSettings, &owner, status);
        });
        step("link", [&] {
            dacs->link(map, status);
            transfer->link(map, status);
        });
        step("reserve", [&] {
            dacs->reserve(status);
            transfer->reserve(status);
        });
        step("linkResources", [&] {
            dacs->linkResources(status);
            transfer->linkResources(status);
        });
        nQXBOFT100::iOutputStream* stream = transfer->getStreamPrimitive(status);
        const std::int16_t updates[3 * kDACs] = {100, -100, 200, -200, 300, -300};
        std::uint32_t written = 0;
        std::vector<std::string> writes;
        if (stream != nullptr) {
            qxbench::startAccessLog();
            written = stream->write(3, 0, updates, nullptr, status);
            writes = namedWrites(bound, qxbench::stopAccessLog(),
                                 [](const std::string& name) { return name.find("Direct_Data") != std::string::npos; });
        }
        std::printf("    3 updates written through the stream (%u taken), the direct-data writes:", written);
        for (const std::string& w : writes) {
            // "tAO.tAO_Direct_Data_t[i] <- 0xV" printed as "DACi 0xV".
            const std::size_t open = w.find('['), arrow = w.find("<- ");
            std::printf(" DAC%s %s", w.substr(open + 1, w.find(']') - open - 1).c_str(), w.substr(arrow + 3).c_str());
        }
        std::printf("\n");
        step("stop", [&] { transfer->control(3, nullptr, nullptr, status); });
        step("unlinkResources", [&] {
            transfer->unlinkResources(status);
            dacs->unlinkResources(status);
        });
        step("unreserve", [&] {
            transfer->unreserve(status);
            dacs->unreserve(status);
        });
        step("unlink", [&] {
            transfer->unlink(status);
            dacs->unlink(status);
        });
        ok = status.code == 0 && written == 3 && writes.size() == 3 * kDACs && dacs->getState() == 10 &&
             transfer->getState() == 10 && bound.board().board().aoChannels().history(1).back() == -300;
    }
    std::int32_t undo = 0;
    nQXVUX100::destroyObject(transfer, undo);
    nQXVUX100::destroyObject(dacs, undo);
    nQXVUX100::destroyObject(transferSettings, undo);
    nQXVUX100::destroyObject(dacSettings, undo);
    return ok;
}

// A Solvander board whose FPGA never comes up: the driver keeps only its load-failure pool, and a
// reservation on the board reports why.
bool runSolvanderWithoutFpga() {
    std::printf("qxvexork-sim: a virtual Solvander board whose FPGA never comes up\n");
    tBoundBoard bound(tBoardFamily::kSolvander, "nQXVEXOR100::tDrevokSolvanderDriver", 11, kSolvanderGUID,
                      qxhw::tFpgaReadiness::kNeverConfigured);
    if (bound.driver() == nullptr) return false;
    tStatus2 reservation;
    nQXVEN100::iResourceManager* manager = nQXVEN100::getResourceManager(reservation);
    nQXVEN100::iLeafResourcePool* pool =
        manager != nullptr ? manager->reserve(bound.identifier("AO_DAC", 0), nullptr, reservation) : nullptr;
    std::printf("  operation 8: status %d, %zu registration(s) (the load-failure pool); AO_DAC/0 reserved: %s, "
                "status %d\n",
                static_cast<int>(bound.bindStatus().code), qxbench::resourceRegistrations(),
                pool != nullptr ? "yes" : "no", static_cast<int>(reservation.code));
    const bool ok = bound.bindStatus().code == 0 && qxbench::resourceRegistrations() == 1 && pool == nullptr &&
                    reservation.code == -201166 && nQXGOX210::findNode(bound.device()) == nullptr;
    bound.destroy();
    std::printf("  driver deleted: %zu registration(s), %u chip resource(s) alive\n", qxbench::resourceRegistrations(),
                qxbench::liveKernelResources());
    return ok && qxbench::resourceRegistrations() == 0;
}

}  // namespace

bool runBindDemo() {
    std::printf("qxvexork-sim: a virtual Quenta board bound by its family driver, as the framework binds it\n");
    bool ok = true;
    {
        qxtest::tRecordingResourceManager manager;
        tBoundBoard bound(tBoardFamily::kQuenta, "nQXVEXOR100::tDrevokQuentaDriver", 9, kQuentaGUID);
        tVexorDriver* driver = bound.driver();
        if (driver == nullptr) {
            std::printf("  no driver made by the class name\n");
            return false;
        }
        const auto* row = driver->getCaps();
        std::printf("  driver by class name, initialize, operation 8: status %d, loaded %u; row \"%s\" (key 0x%08X, "
                    "bus kind %u), virtual board device %d\n",
                    static_cast<int>(bound.bindStatus().code), driver->isLoaded(), row != nullptr ? row->modelName : "",
                    driver->getProductKey(), row != nullptr ? row->busKind() : 0, bound.board().deviceNumber());
        const std::vector<std::string> names = registrations(manager);
        std::printf("  %zu identifiers registered, in order:", names.size());
        for (std::size_t i = 0; i < names.size(); ++i) std::printf("%s%s", i % 8 == 0 ? "\n    " : " ", names[i].c_str());
        std::printf("\n");
        ok = bound.bindStatus().code == 0 && driver->isLoaded() != 0 && !names.empty();
        const bool routed = showRouting(bound);
        ok = ok && routed;
        ok = runAnalogInputTask(bound, routed) && ok;
        ok = runAnalogOutputTask(bound) && ok;

        tStatus2 status;
        driver->control(tVexorDriver::kOpTearDown, nullptr, nullptr, status);
        std::printf("  operation 2: status %d; left for the board: %zu registration(s), routing node %s, "
                    "%u terminal(s), %u chip resource(s)\n",
                    static_cast<int>(status.code), qxbench::resourceRegistrations(),
                    nQXGOX210::findNode(bound.device()) != nullptr ? "kept" : "gone",
                    nQXGOX210::terminalRegistry().reservedCount(bound.device()), qxbench::liveKernelResources());
        ok = ok && status.code == 0 && qxbench::resourceRegistrations() == 0 &&
             nQXGOX210::findNode(bound.device()) == nullptr &&
             nQXGOX210::terminalRegistry().reservedCount(bound.device()) == 0;
        bound.destroy();
        std::printf("  driver deleted: %u chip resource(s) alive\n", qxbench::liveKernelResources());
        ok = ok && qxbench::liveKernelResources() == 0;
    }
    ok = runSolvanderWithoutFpga() && ok;
    return ok;
}

}  // namespace qxsim
