// A family driver bound to a virtual board of its family the framework's way: the board in the device
// tree carrying a GUID, the driver created by its class name and initialized with that GUID, then
// driven by control operations and deleted through its class. The recording resource manager stands
// in for the framework's while the binding lives.
//
//     qxtest::tBoundFamilyDriver bound(qxhw::tBoardFamily::kQuenta, 0x7420);
//     bound.create(status);
//     bound.operation(tVexorDriver::kOpLoad, status, {1});
//     ... bound.driver(), bound.board() ...
//     bound.destroy();
#pragma once

#include "support/familyDriverClassName.h"
#include "support/tFrameworkSide.h"

#include "source/qxkavr/kdx3/tVexorDriver.h"

#include <qx/hw/tVirtualFamilyBoard.h>
#include <qx/ven/iControlParameterBlock.h>
#include <qx/ven/tGeneralIdentifier.h>
#include <qx/vux/tClass.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

namespace qxtest {

// The GUID a bound board carries unless a test gives another.
inline nQXVUX100::tGUID boundBoardGUID() {
    std::uint8_t bytes[16];
    for (std::uint8_t i = 0; i < 16; ++i) bytes[i] = static_cast<std::uint8_t>(0x60 + i);
    return nQXVUX100::tGUID(bytes);
}

class tBoundFamilyDriver {
public:
    static constexpr std::uint32_t kDeviceNumber = 5;

    tBoundFamilyDriver(qxhw::tBoardFamily family, std::uint32_t subsystemId,
                       qxhw::tFpgaReadiness readiness = qxhw::tFpgaReadiness::kReady,
                       const nQXVUX100::tGUID& guid = boundBoardGUID())
        : family_(family), guid_(guid) {
        qxhw::tFamilyBoardOptions options;
        options.deviceNumber = kDeviceNumber;
        options.subsystemId = subsystemId;
        options.fpgaReadiness = readiness;
        std::memcpy(options.guid.data(), guid.getBytes(), 16);
        board_ = std::make_unique<qxhw::tVirtualFamilyBoard>(family, options);
    }
    ~tBoundFamilyDriver() { destroy(); }
    tBoundFamilyDriver(const tBoundFamilyDriver&) = delete;
    tBoundFamilyDriver& operator=(const tBoundFamilyDriver&) = delete;

    // The driver by its family's class name, initialized with the board's GUID (the broker's or the
    // driver's report in the status).
    void create(nQXHLOG100::tStatus2& status) {
        destroy();
        manager_ = std::make_unique<tRecordingResourceManager>();
        std::int32_t code = 0;
        const nQXVUX100::tClass driverClass(familyDriverClassName(family_), code);
        object_ = driverClass.newInstance(code);
        if (object_ != nullptr)
            driver_ = static_cast<nQXVEXOR100::tVexorDriver*>(
                object_->___TEXHUNDynamicCast(&nQXVEXOR100::tVexorDriver::___classID));
        if (driver_ == nullptr) {
            status.setCode(code < 0 ? code : -89000, "", "", 0);
            destroy();
            return;
        }
        driver_->initialize(guid_, static_cast<std::int32_t>(kDeviceNumber), status);
    }
    // A control operation with the words as its input block (none when empty) and no output block.
    void operation(std::uint32_t op, nQXHLOG100::tStatus2& status, std::vector<std::uint32_t> in = {}) {
        std::vector<std::uint32_t> words(std::move(in));
        nQXVEN100::tControlParameterBlock block(reinterpret_cast<std::uint8_t*>(words.data()), words.size() * 4);
        driver_->control(op, words.empty() ? nullptr : &block, nullptr, status);
    }
    // Deletes the driver through its class, then drops the recording manager.
    void destroy() {
        if (object_ != nullptr) {
            std::int32_t code = 0;
            object_->getClass(code)->deleteInstance(object_, code);
        }
        object_ = nullptr;
        driver_ = nullptr;
        manager_.reset();
    }

    nQXVEXOR100::tVexorDriver* driver() const { return driver_; }
    template <class tDriver> tDriver* as() const { return static_cast<tDriver*>(driver_); }
    qxhw::tVirtualFamilyBoard& board() { return *board_; }
    const nQXVUX100::tGUID& guid() const { return guid_; }
    // The identifier {board GUID, name, number} under which the driver registers a pool.
    nQXVEN100::tGeneralIdentifier identifier(const char* name, std::uint32_t number) const {
        std::int32_t code = 0;
        return nQXVEN100::tGeneralIdentifier(guid_, name, number, code);
    }
    tRecordingResourceManager* manager() const { return manager_.get(); }

private:
    qxhw::tBoardFamily family_;
    nQXVUX100::tGUID guid_;
    std::unique_ptr<qxhw::tVirtualFamilyBoard> board_;
    std::unique_ptr<tRecordingResourceManager> manager_;
    nQXVUX100::tObject* object_ = nullptr;
    nQXVEXOR100::tVexorDriver* driver_ = nullptr;
};

}  // namespace qxtest
