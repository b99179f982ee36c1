// The SimConnect operations served by the emulated simulator, for tests in-process and for
// the emulator's SimConnect.dll.
#pragma once

#include "emulator/simulator/emulated_simulator.h"
#include "host/simconnect_api.h"

// The process's one emulated simulator; it lives until the process ends.
emulator::EmulatedSimulator& TheEmulatedSimulator();

// The ten operations bound to TheEmulatedSimulator().
const SimConnectTable& EmulatedSimConnectTable();
