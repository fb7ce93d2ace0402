// The status codes of the module, one name per meaning, named for what the code says. Negative codes
// are errors, positive codes warnings. A file's report lines stay beside its reports; the codes
// live here only.
#pragma once

#include <cstdint>

namespace nQXQuarl000::nStatusCode {

// Runtime, versions and timers.
inline constexpr std::int32_t kVersionOrder = -50000;   // a version pair in the wrong order
inline constexpr std::int32_t kNodeNotFound = +50002;   // no device-tree node has the GUID (warning)
inline constexpr std::int32_t kOutOfRange = -50003;     // identifier, field, index or value undefined or out of range
inline constexpr std::int32_t kMissingObject = -50004;  // a required object (collaborator, node, handler) is null
inline constexpr std::int32_t kValueTooWide = -50005;   // a value does not fit its register field
inline constexpr std::int32_t kTimerWrongState = -50006;    // a timer used in the wrong state
inline constexpr std::int32_t kRegionOutOfBounds = -50007;  // a region lies beyond its memory
inline constexpr std::int32_t kGroupFull = -50008;          // a status-push group has no room for the entry
inline constexpr std::int32_t kNotReadable = -50009;        // the register cannot be read
inline constexpr std::int32_t kNotWritable = -50012;        // the register cannot be written
inline constexpr std::int32_t kItemAbsent = -50104;         // an expected item is absent (property, running timer)
inline constexpr std::int32_t kGroupActive = -50106;        // the status-push group is already active
inline constexpr std::int32_t kInvalidArgument = -50150;    // invalid argument, state or index
inline constexpr std::int32_t kHardwareTimeout = -50152;    // the hardware did not reach the expected state in time
inline constexpr std::int32_t kHardwareTimeoutWarning = +50152;  // the same, as a warning
inline constexpr std::int32_t kCountTooLarge = -50175;           // a count does not fit in 32 bits
inline constexpr std::int32_t kClockBackwards = +50202;  // the clock ran backwards while a timer measured (warning)
inline constexpr std::int32_t kVersionTooNew = -50252;   // newer than the current version
inline constexpr std::int32_t kVersionTooOld = -50253;   // older than the oldest compatible version
inline constexpr std::int32_t kActionNotSupported = -50256;  // a command or action code the object does not take
inline constexpr std::int32_t kOutOfMemory = -50352;         // an object or a container failed to allocate
inline constexpr std::int32_t kDeviceStillBusy =
    -50400;  // a device stayed busy or active past its wait (a DMA channel after its stop, a memory chip's write)

// The abstraction layer's own codes.
inline constexpr std::int32_t kALResourceFailure =
    -52000;                                              // the abstraction layer could not allocate memory or a lock
inline constexpr std::int32_t kALNotSupported = -52002;  // not set up or not supported
inline constexpr std::int32_t kALInvalidArgument = -52005;     // invalid argument
inline constexpr std::int32_t kALNotAvailable = -52007;        // not available (without waiting, or in time)
inline constexpr std::int32_t kALKernelFailed = -52008;        // a kernel operation failed
inline constexpr std::int32_t kALEndOfStream = +52012;         // a read past the end of the stream data (warning)
inline constexpr std::int32_t kALThreadRunning = -52016;       // the thread is already running
inline constexpr std::int32_t kALNoDMAConfiguration = -52017;  // a scatter-gather chain without DMA configuration
inline constexpr std::int32_t kALTextConversion = -52019;      // a text conversion had no room for its result
inline constexpr std::int32_t kALWaitInterrupted = -52025;     // a wait was interrupted

// Object broker and class identity.
inline constexpr std::int32_t kAbstractClass = -88306;  // an interface class cannot be created or deleted
inline constexpr std::int32_t kCastFailed = -89000;     // object creation or class-identity cast failed

// Acquisition.
inline constexpr std::int32_t kAIOverrun =
    -200019;  // analog input: a sample clock came before the conversion it follows ended (overrun)
inline constexpr std::int32_t kSampleRepeated = +200060;            // the same sample was read twice (warning)
inline constexpr std::int32_t kSingleChannelInputInList = -200329;  // a single-channel input in a list of several
inline constexpr std::int32_t kWaitTimedOut = -200474;              // a wait for a sample or an update timed out
inline constexpr std::int32_t kStillBusy = -200621;                 // the hardware stayed busy past its wait
inline constexpr std::int32_t kBadCharacter = -200811;              // a text or number conversion failed on its input
inline constexpr std::int32_t kAIScanOverrun =
    -201319;  // analog input: a scan clock came before the scan it follows ended (scan overrun)
inline constexpr std::int32_t kInputTimerArmTimeout = -201417;  // the input timer did not report armed in time
inline constexpr std::int32_t kLateSample = 209800;             // a sample was read late (+ warning, - error)
inline constexpr std::int32_t kLateUpdate = 209802;             // an update was written late (+ warning, - error)
inline constexpr std::int32_t kMissedSampleClock = 209802;      // a sample clock passed unseen (+ warning, - error)

// Output FIFOs and their hardware-event notifier.
inline constexpr std::int32_t kOutputFIFOError =
    -200621;  // an output engine's FIFO error that its status does not call an underflow
inline constexpr std::int32_t kOutputFIFOUnderflow = -50152;  // an output engine's FIFO ran empty while it updated

// Input timing controller, input FIFOs and their hardware-event notifier.
inline constexpr std::int32_t kWaitAborted = -88710;  // a wait for the start was aborted
inline constexpr std::int32_t kAcquisitionOverflow =
    -200361;  // the acquisition overflowed (the engine or its FIFO), or no start came
inline constexpr std::int32_t kClockManagerLockTimeout =
    -201015;  // the board FPGA's clock manager did not lock in time
// Single-point input and the immediate input transfer.
inline constexpr std::int32_t kReadCancelled = -88709;  // a read or wait was cancelled before it delivered everything
inline constexpr std::int32_t kSamplesNoLongerAvailable =
    -200278;  // samples asked for were overwritten or the transfer overflowed
inline constexpr std::int32_t kStreamOperationNotSupported =
    -200455;  // the stream does not take this read or write form
inline constexpr std::int32_t kSinglePointDataLost =
    -200714;  // single-point input: the newest point was lost (overwritten, overflow)
inline constexpr std::int32_t kDIOverrun =
    -200715;  // digital input: a sample clock came before the sample it follows ended

// Single-point output: the output HWTSP primitives.
inline constexpr std::int32_t kLateUpdateWarning =
    +200033;                                               // an update came before its values were written (warning)
inline constexpr std::int32_t kLateUpdateError = -200748;  // an update came before its values were written
inline constexpr std::int32_t kMissedUpdate = 209801;      // an update passed without new values (+ warning, - error)
inline constexpr std::int32_t kOutputStreamOperationNotSupported =
    -200454;  // the stream does not take this write form

// Device catalog.
inline constexpr std::int32_t kNoCapsEntry = -223749;  // no capability entry given (null) where a lookup needs one

// Device catalog lookups, analog triggers and the PLL post-flush handshake.
inline constexpr std::int32_t kNoCatalogRow = -223747;  // no catalog row has the product key (or the model name)
inline constexpr std::int32_t kPostFlushWithoutTarget =
    -88709;  // the PLL post-flush handshake ended with no FIFO to clear

// Memory shared with the hardware and with user processes.
inline constexpr std::int32_t kMappedByOtherProcess = -223787;  // the memory is mapped by another process
inline constexpr std::int32_t kPageListError = -223789;         // the page list is in the wrong state for the request
inline constexpr std::int32_t kNoPageList = -223791;            // no page list was set

// Calibration storage: node tree, device-specific node and flash copy choice.
inline constexpr std::int32_t kCalibrationDataInvalid =
    -200152;  // calibration data failed its check (size, bound, CRC, no valid copy, read-back)
inline constexpr std::int32_t kSingleCopyInvalid =
    +200045;  // the single-copy flash section is invalid; its copy is used all the same (warning)
inline constexpr std::int32_t kSingleCopyInvalidAtLoad =
    +200055;  // the same, found by the flash memory's initialisation (warning)
inline constexpr std::int32_t kCalibrationFormatUnsupported =
    -224600;  // the device-specific node has an earlier format (1 or 2)

// Serial EEPROM region checksums.
inline constexpr std::int32_t kRegion1ChecksumWrong =
    +200046;  // region 1's stored checksum differs from its data (warning)
inline constexpr std::int32_t kRegion0ChecksumWrong =
    +200047;  // region 0's stored checksum differs from its data (warning)
inline constexpr std::int32_t kRegion2ChecksumWrong =
    +200054;  // region 2's stored checksum differs from its data (warning)

// Calibration-storage facade.
inline constexpr std::int32_t kSizeMismatch =
    -50005;  // a caller's size differs from (or exceeds) the located item, or a source area is longer than its destination

// Analog-output DACs: the select settings of a DAC's configuration byte.
inline constexpr std::int32_t kDACSelectUnavailable =
    -200153;  // the DAC's bits 3-5 select names no source it offers (itself, or an undefined value)
inline constexpr std::int32_t kDACLowSelectRefused =
    -200268;  // the DAC's bits 0-2 select does not take this value (5 or 6)
inline constexpr std::int32_t kDACLowSelectZero = -200269;  // the DAC's bits 0-2 select does not take 0
inline constexpr std::int32_t kDACLowSelectUnavailable =
    -1;  // the DAC's bits 0-2 select names itself or an undefined value (kept as the bare -1)
inline constexpr std::int32_t kAOStatusBit25Error =
    -200018;  // the analog-output timing engine shows its Status_1 bit 25 (an update the block could not serve)

// Supervisor parameter blocks (the block's own error, -88800, is the resource library's).
inline constexpr std::int32_t kParameterBlockEndWarning =
    +88800;  // a block access ran past the block's end (warning form)

// Resource toolbox and the shared status-push groups.
inline constexpr std::int32_t kPoolWithoutPrimitive = -1;    // a reserved pool holds no primitive
inline constexpr std::int32_t kGroupNotReferenced = -50102;  // a status-push group used without a reference to it

// Resource pools and their reservation strategies.
inline constexpr std::int32_t kResourceReserved = -50103;  // the resource (or some of its lines) is reserved already

// Correlated digital I/O: the DI and DO blocks' engine codes and the watchdog's claim on port lines.
inline constexpr std::int32_t kDIScanOverrun =
    -50152;  // digital input: the code reported for the DI block's scan overrun
inline constexpr std::int32_t kDOStatusBit25Error =
    -200716;  // the digital-output timing engine shows its Status_1 bit 25
inline constexpr std::int32_t kWatchdogExpiredOnLines =
    -200678;  // the watchdog expired and its expiration acts on lines the operation needs
// Static digital port and change detection: watchdog claims on lines and expiry records.
inline constexpr std::int32_t kWatchdogDriveLineAsInput =
    -200712;  // the watchdog expired; a line it drives was asked to become an input
inline constexpr std::int32_t kExpirySwitchedLine =
    -201433;  // a watchdog expiry turned the output line into an input; set its direction again
inline constexpr std::int32_t kWatchdogLineDirection =
    -201434;  // the watchdog expired; lines may not change direction

// Accessory serial link (timing controllers and routing of the static digital subsystem).
inline constexpr std::int32_t kPRAXEngineArmState =
    -223748;  // the accessory's serial engine is not armed for a start, or armed against a clock change

// Tarvel analog output.
inline constexpr std::int32_t kSingleUpdateOnly = -209815;  // a single-point write of more than one update

// Input and output timing controller supervisors.
inline constexpr std::int32_t kCommitRejected = -201025;  // the settings refuse every commit of the timing controller

// Software-fed output transfers.
inline constexpr std::int32_t kWriteAfterTransferFinished =
    -200288;  // a write after a finite transfer wrote its total

// Board devices: the scratch-register self test.
inline constexpr std::int32_t kScratchReadBack = -200020;  // a scratch register read back another value than written

// Driver base, device binding and the load-failure pool; converter-type translation of the catalog.
inline constexpr std::int32_t kNoDeviceNodeOrRow = -50300;  // the device has no device-tree node or no catalog row
inline constexpr std::int32_t kNodeNotFoundError =
    -50002;  // the device's own node was not found by its GUID (error form)
inline constexpr std::int32_t kDeviceUnloaded =
    -200324;  // the device is unloaded (torn down and not brought up again)
inline constexpr std::int32_t kBoardFPGATimeout =
    -201166;  // the board FPGA did not become ready: the device failed to load
inline constexpr std::int32_t kDeviceMarkedFailed =
    -201377;  // the device was marked failed, or its bring-up found the FPGA not ready
inline constexpr std::int32_t kDeviceNotLoaded = -201427;  // the device was bound with load word 0 and is not loaded
inline constexpr std::int32_t kUnknownConverterType = -223744;  // a converter type number or code without translation

// Immediate digital supervisors and digital reservers.
inline constexpr std::int32_t kNoWriteRedirector = -88708;  // the write-redirector pool holds no redirector
inline constexpr std::int32_t kLineReservationRefused =
    -200587;                                                  // some of the port lines are reserved by another task
inline constexpr std::int32_t kNoImmedDigResource = -200324;  // the port's reservation found no redirector
inline constexpr std::int32_t kTerminalReserved = -200022;    // a PFI terminal is reserved by another task
inline constexpr std::int32_t kNoMaskedPrimitive = -224629;   // the masked port pool holds no primitive

// Routing: routables and route registration.
inline constexpr std::int32_t kRouteOnWatchdogGuardedLine =
    -200681;  // the route would change a PFI line the expired watchdog holds


}  // namespace nQXQuarl000::nStatusCode
