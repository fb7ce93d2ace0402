/*
 * Takes a family driver through its whole life on a virtual board: created by class name,
 * initialized, loaded, asked for resources, torn down and deleted. The recording resource manager
 * logs the driver's calls, from which the registered identifiers are printed, and is also the way
 * in to the driver's pools. The board is declared outside the inner scope and so outlives both
 * manager and driver, which lets the chip resources be counted after the driver is gone.
 */
#include "sim/driverDemo.h"

#include "support/tFrameworkSide.h"

#include "source/qxkavr/kdx3/tVexorDriver.h"

#include <qx/bench/kdx3r.h>
#include <qx/bench/resources.h>
#include <qx/hw/tVirtualFamilyBoard.h>
#include <qx/ven/iControlParameterBlock.h>
#include <qx/ven/tGeneralIdentifier.h>
#include <qx/vux/tClass.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace qxsim {

bool runDriverDemo() {
    using nQXHLOG100::tStatus2;
    using nQXVEXOR100::tVexorDriver;
    std::printf("qxvexork-sim: a Quenta board bound by its family driver\n");
    // The same 16 bytes go into the board's options and into the identifier passed to initialize,
    // as does the number 9. Change them together, or board and driver no longer name the same
    // device.
    constexpr std::uint8_t kGUID[16] = {0x51, 0xA7, 0xE0, 0x03, 0xC4, 0xC4, 0, 8, 0, 0, 0, 0, 0, 0, 0, 3};
    const nQXVUX100::tGUID device(kGUID);
    qxhw::tFamilyBoardOptions options;
    options.deviceNumber = 9;
    std::memcpy(options.guid.data(), kGUID, 16);
    qxhw::tVirtualFamilyBoard board(qxhw::tBoardFamily::kQuenta, options);
    bool ok = true;
    {
        qxtest::tRecordingResourceManager manager;
        std::int32_t code = 0;
        nQXVUX100::tClass driverClass("nQXVEXOR100::tDrevokQuentaDriver", code);
        nQXVUX100::tObject* object = driverClass.newInstance(code);
        // The class hands back a general object, so the framework's own cast checks it against the
        // driver's class ID; null means no object or one of another kind. The original pointer is
        // kept because deleteInstance takes it.
        auto* driver = object != nullptr
                           ? static_cast<tVexorDriver*>(object->___TEXHUNDynamicCast(&tVexorDriver::___classID))
                           : nullptr;
        std::printf("  driver created by name: %s (code %d)\n", driver != nullptr ? "yes" : "no", static_cast<int>(code));
        if (driver == nullptr) return false;
        tStatus2 status;
        driver->initialize(device, 9, status);
        std::uint32_t loadWord = 1;
        // The block is built on the address of loadWord, so that local has to stay alive until the
        // control call returns.
        nQXVEN100::tControlParameterBlock in(reinterpret_cast<std::uint8_t*>(&loadWord), sizeof loadWord);
        driver->control(tVexorDriver::kOpLoad, &in, nullptr, status);
        std::printf("  initialize and operation 8: status %d, loaded %u\n", static_cast<int>(status.code),
                    driver->isLoaded());
        std::size_t count = 0;
        std::printf("   ");
        for (const std::string& call : manager.calls()) {
            if (call.rfind("register ", 0) != 0) continue;
            // "register " is nine characters long, so the identifier starts at index 9 and runs to
            // the next space. For "register AI/0 x" the space is at 13, and 13 - 9 = 4 characters
            // are printed.
            const std::size_t end = call.find(' ', 9);
            std::printf(" %.*s", static_cast<int>(end - 9), call.c_str() + 9);
            if (++count % 6 == 0) std::printf("\n   ");
        }
        std::printf("\n");
        std::printf("  %zu identifiers registered\n", count);
        // A load that registers nothing counts as a failure even when its status is 0.
        ok = ok && status.code == 0 && count != 0;
        // What the analog-input and analog-output tasks reserve first: the front end and a DAC.
        for (const char* name : {"AIScanningFrontEnd", "AO_DAC"}) {
            // Each name gets a fresh status, so a failed reservation neither spills into the next
            // one nor into the driver's own status.
            tStatus2 reservation;
            const nQXVEN100::tGeneralIdentifier identifier(device, name, 0, code);
            nQXVEN100::iLeafResourcePool* pool = manager.reserve(identifier, nullptr, reservation);
            // Released only if a pool came back, and before the tear-down below, so the driver is
            // not told to go while this demo still holds one of its resources.
            if (pool != nullptr) manager.release(identifier, nullptr, reservation);
            std::printf("  %s/0 reserved from the driver's pool and released: %s (status %d)\n", name,
                        pool != nullptr ? "yes" : "no", static_cast<int>(reservation.code));
            ok = ok && pool != nullptr && reservation.code == 0;
        }
        driver->control(tVexorDriver::kOpTearDown, nullptr, nullptr, status);
        std::printf("  operation 2: status %d, %zu registration(s) left, %u chip resource(s) alive\n",
                    static_cast<int>(status.code), qxbench::resourceRegistrations(), qxbench::liveKernelResources());
        // Registrations must be gone after the tear-down, while chip resources are only printed
        // here: the driver object still exists, and zero is required of them only after its
        // deletion.
        ok = ok && status.code == 0 && qxbench::resourceRegistrations() == 0;
        std::int32_t undo = 0;
        // Must come before the closing brace, which destroys the class object and the manager.
        driverClass.deleteInstance(object, undo);
    }
    std::printf("  driver deleted: %u chip resource(s) alive\n", qxbench::liveKernelResources());
    return ok && qxbench::liveKernelResources() == 0;
}

}  // namespace qxsim
