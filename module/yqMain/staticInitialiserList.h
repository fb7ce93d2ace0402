// The module's static initialisers, one line each, in list order. The load step runs them from the
// last line to the first: a line further down is built earlier and torn down later.
//
//   QX_CLASS_REGISTRATION(ns, cls)  registers broker class ns::cls (its source file holds the
//                                   matching registration, broker/classRegistration.h)
//   QX_INITIALISER(function)        any other initialiser, a global function void function()
//
// No include guard: staticInitialisers.cpp reads this list twice, to declare and to list.

// ---- Class registrations and module-wide objects of the subsystems ----
// The registrations stand grouped by kind; within a kind the order is fixed (a test holds the load
// to it). Each class is listed exactly once: a registration whose class has no line here does not
// link (classRegistration.h).

// The names of the primitive kinds, under which resource pools are registered.
QX_INITIALISER(initPrimitiveKindNames)

// Settings classes, created by name by the user-mode driver.
QX_CLASS_REGISTRATION(nQXVEXOR100, tAORefactorDACSettings)
QX_CLASS_REGISTRATION(nQXVEXOR100, tCalPWMSettings)
QX_CLASS_REGISTRATION(nQXVEXOR100, tTemperatureSensorSettings)
QX_CLASS_REGISTRATION(nQXVEXOR100, tEEPROMSettings)
QX_CLASS_REGISTRATION(nQXVEXOR100, tAnalogTriggerSettings)
QX_CLASS_REGISTRATION(nQXVEXOR100, tAOBankSettings)
QX_CLASS_REGISTRATION(nQXVEXOR100, tKDX3CDIOImmedDigSettings)
QX_CLASS_REGISTRATION(nQXVEXOR100, tAIScanningFrontEndSettings)
QX_CLASS_REGISTRATION(nQXVEXOR100, tAOImmedTransferSettings)
QX_CLASS_REGISTRATION(nQXVEXOR100, tAORefactorMemoryMappedSettings)
QX_CLASS_REGISTRATION(nQXVEXOR100, tOutputDMATransferSettings)
QX_CLASS_REGISTRATION(nQXVEXOR100, tOutputFIFOTransferSettings)
QX_CLASS_REGISTRATION(nQXVEXOR100, tOutputTimingControllerSettings)
QX_CLASS_REGISTRATION(nQXVEXOR100, tKDX3ChangeDetectionSettings)
QX_CLASS_REGISTRATION(nQXVEXOR100, tInputDMATransferSettings)
QX_CLASS_REGISTRATION(nQXVEXOR100, tInputHWTSPControllerSettings)
QX_CLASS_REGISTRATION(nQXVEXOR100, tInputImmediateTransferSettings)
QX_CLASS_REGISTRATION(nQXVEXOR100, tInputTimingControllerSettings)
QX_CLASS_REGISTRATION(nQXVEXOR100, tOutputHWTSPControllerSettings)
QX_CLASS_REGISTRATION(nQXVEXOR100, tRemotingCalibrationManagerSettings)

// Supervisors the framework creates by name and drives.
QX_CLASS_REGISTRATION(nQXVEXOR100, tBaseAIScanningFrontEndSupervisor)
QX_CLASS_REGISTRATION(nQXVEXOR100, tAO_DACSupervisor)
QX_CLASS_REGISTRATION(nQXVEXOR100, tAOImmedTransferSupervisor)
QX_CLASS_REGISTRATION(nQXVEXOR100, tCalPWMSupervisor)
QX_CLASS_REGISTRATION(nQXVEXOR100, tTemperatureSensorSupervisor)
QX_CLASS_REGISTRATION(nQXVEXOR100, tCDIOImmedDigSupervisor)
QX_CLASS_REGISTRATION(nQXVEXOR100, tEEPROMSupervisor)
QX_CLASS_REGISTRATION(nQXVEXOR100, tAOBankSupervisor)
QX_CLASS_REGISTRATION(nQXVEXOR100, tOutputFIFOTransferSupervisor)
QX_CLASS_REGISTRATION(nQXVEXOR100, tKDX3CDIOImmedDigSupervisor)
QX_CLASS_REGISTRATION(nQXVEXOR100, tKDX3ChangeDetectionSupervisor)
QX_CLASS_REGISTRATION(nQXVEXOR100, tKDX3PFIDigSupervisor)
QX_CLASS_REGISTRATION(nQXVEXOR100, tKDX3ProgIOChangeDetectionSupervisor)
QX_CLASS_REGISTRATION(nQXVEXOR100, tInputHWTSPControllerSupervisor)
QX_CLASS_REGISTRATION(nQXVEXOR100, tInputImmediateTransferSupervisor)
QX_CLASS_REGISTRATION(nQXVEXOR100, tInputTimingControllerSupervisor)
QX_CLASS_REGISTRATION(nQXVEXOR100, tOutputHWTSPControllerSupervisor)
QX_CLASS_REGISTRATION(nQXVEXOR100, tOutputTimingControllerSupervisor)
QX_CLASS_REGISTRATION(nQXVEXOR100, tBaseAnalogTriggerSupervisor)

// Primitives and primitive factories that the subsystems and the resource layer create by name.
QX_CLASS_REGISTRATION(nQXVEXOP100, tBaseKDX3AIScanningFrontEndPrimitive)
QX_CLASS_REGISTRATION(nQXVEXOP100, tZenkAIScanningFrontEndPrimitive)
QX_CLASS_REGISTRATION(nQXVEXOP100, tManyChannelZenkAIScanningFrontEndPrimitive)
QX_CLASS_REGISTRATION(nQXVEXOP100, tTarvelAIScanningFrontEndPrimitive)
QX_CLASS_REGISTRATION(nQXVEXOP100, tDrevokKDX3ChangeDetectionPrimitive)
QX_CLASS_REGISTRATION(nQXVEXOR100, tAOImmedTransferPrimitive)
QX_CLASS_REGISTRATION(nQXVEXOR100, tAOImmedTransferPrimitiveFactory)
QX_CLASS_REGISTRATION(nQXVEXOR100, tPolyWriteAOImmedTransferPrimitive)
QX_CLASS_REGISTRATION(nQXVEXOR100, tPolyWriteAOImmedTransferPrimitiveFactory)
QX_CLASS_REGISTRATION(nQXVEXOR100, tTarvelAOImmedTransferPrimitive)
QX_CLASS_REGISTRATION(nQXVEXOR100, tTarvelAOImmedTransferPrimitiveFactory)
QX_CLASS_REGISTRATION(nQXVEXOR100, tOutputFIFOTransferPrimitive)
QX_CLASS_REGISTRATION(nQXVEXOR100, tInputImmediateTransferPrimitive)
QX_CLASS_REGISTRATION(nQXVEXOR100, tInputImmediateTransferPrimitiveFactory)
QX_CLASS_REGISTRATION(nQXVEXOP100, tTarvelAO_HWTSPControllerPrimitive)
QX_CLASS_REGISTRATION(nQXVEXOP100, tKDX3AO_HWTSPControllerPrimitive)
QX_CLASS_REGISTRATION(nQXVEXOP100, tKDX3DO_HWTSPControllerPrimitive)
QX_CLASS_REGISTRATION(nQXVEXOP100, tKDX3InputHWTSPControllerPrimitive)

// Abstract classes and interfaces: known by name, their factory and delete function refuse.
QX_CLASS_REGISTRATION(nQXVEXOP100, tKDX3ChangeDetectionPrimitive)
QX_CLASS_REGISTRATION(nQXVEXOP100, tBaseInputImmediateTransferPrimitive)
QX_CLASS_REGISTRATION(nQXVEXOR100, iAO_DACSupervisor)
QX_CLASS_REGISTRATION(nQXVEXOR100, iAOImmedTransferPrimitive)
QX_CLASS_REGISTRATION(nQXVEXOR100, iAOImmedTransferPrimitiveFactory)
QX_CLASS_REGISTRATION(nQXVEXOR100, iOutputTimingControllerSupervisor)
QX_CLASS_REGISTRATION(nQXVEXOR100, tBaseInputImmediateTransferSupervisor)
QX_CLASS_REGISTRATION(nQXVEXOR100, iVexorRoutableRegistrar)
QX_CLASS_REGISTRATION(nQXVEXOP100, iInputImmediateTransferPrimitiveFactory)
QX_CLASS_REGISTRATION(nQXVEXOR100, tBaseEEPROMSupervisor)
QX_CLASS_REGISTRATION(nQXVEXOR100, iInputTimingControllerSupervisor)

// Stream reader and writer flyweights.
QX_INITIALISER(initDataReaderRefFlyweights)
QX_INITIALISER(initNullDataReaderRefFlyweight)
QX_INITIALISER(initDataWriterRefFlyweights)
QX_INITIALISER(initNullDataWriterRefFlyweight)

// The driver-parameter cache over its data provider.
QX_INITIALISER(initGlobalDriverParameters)

// Resource identifiers of the driver base: the whole-device GUID identifier and the number
// identifier of interchangeable resources.
QX_CLASS_REGISTRATION(nQXVEXOR100, tKAV_GUIDIdentifier)
QX_CLASS_REGISTRATION(nQXVEXOR100, tMutableNumberIdentifier)

// The family drivers.
QX_CLASS_REGISTRATION(nQXVEXOR100, tDrevokQuentaDriver)
QX_CLASS_REGISTRATION(nQXVEXOR100, tDrevokMalvoraDriver)
QX_CLASS_REGISTRATION(nQXVEXOR100, tDrevokZenkDriver)
QX_CLASS_REGISTRATION(nQXVEXOR100, tDrevokTarvelDriver)
QX_CLASS_REGISTRATION(nQXVEXOR100, tDrevokSolvanderDriver)

// Routing: the registrars, and the topographies they use (each with its shared records).
QX_CLASS_REGISTRATION(nQXVEXOR100, tQuentaPXIRoutableRegistrar)
QX_CLASS_REGISTRATION(nQXVEXOR100, tQuentaVORTRoutableRegistrar)
QX_CLASS_REGISTRATION(nQXVEXOR100, tZenkNoVORTRoutableRegistrar)
QX_CLASS_REGISTRATION(nQXVEXOR100, tZenkPXIRoutableRegistrar)
QX_CLASS_REGISTRATION(nQXVEXOR100, tZenkVORTRoutableRegistrar)
QX_CLASS_REGISTRATION(nQXVEXOR100, tTarvelSinglePFIPortPXIRoutableRegistrar)
QX_CLASS_REGISTRATION(nQXVEXOR100, tTarvelSinglePFIPortVORTRoutableRegistrar)
QX_CLASS_REGISTRATION(nQXVEXOR100, tTarvelTwoPFIPortPXIRoutableRegistrar)
QX_CLASS_REGISTRATION(nQXVEXOR100, tSolvanderPXIRoutableRegistrar)
QX_CLASS_REGISTRATION(nnovortZenk, tTopography)
QX_CLASS_REGISTRATION(nPXIQuenta, tTopography)
QX_CLASS_REGISTRATION(nPXIZenk, tTopography)
QX_CLASS_REGISTRATION(nPXITarvelSinglePFIPort, tTopography)
QX_CLASS_REGISTRATION(nPXITarvelTwoPFIPort, tTopography)
QX_CLASS_REGISTRATION(nPXISolvander, tTopography)
QX_CLASS_REGISTRATION(nVORTQuenta, tTopography)
QX_CLASS_REGISTRATION(nVORTZenk, tTopography)
QX_CLASS_REGISTRATION(nVORTTarvelSinglePFIPort, tTopography)

// ---- Kept at the very end, so built first and torn down last: the trace object (second to last
// line), then the console trace destination it writes to (last line) ----
QX_INITIALISER(initialiseModuleTrace)
QX_INITIALISER(initialiseConsoleTraceDestination)
