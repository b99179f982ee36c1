// What one test leaves behind in the process (the emulated simulator's connection and
// transcript, the SimConnect context's id counters and mapped events, the virtual panels and
// their handles), put back as a fresh process finds it, so that tests can share a process and
// run in any order. For test fixtures' SetUp only.
#pragma once

#include <new>

#include "emulator/panels/virtual_panels.h"
#include "emulator/simulator/simconnect_emulator_table.h"
#include "host/simconnect_context.h"
#include "panels/hid_table.h"

// The emulated simulator as new (not running, nothing recorded), bound as the process's
// SimConnect, and a fresh context: no connection, ids counted from the start again.
inline void StartWithFreshSimulator() {
    TheEmulatedSimulator().Reset();
    SetSimConnectTable(EmulatedSimConnectTable());
    // The context has no reset of its own (the product never needs one): a new object takes the
    // place of the old, which every reference to it then names.
    SimConnectContext& context = GetSimConnectContext();
    context.~SimConnectContext();
    new (&context) SimConnectContext();
}

// No virtual panel plugged or open, the virtual panels bound as the process's HID.
inline void StartWithNoPanels() {
    virtual_panels::Reset();
    SetHidTable(virtual_panels::Table());
}
