// The aircraft profile as the panels act on it: the profile that serves the aircraft flown now,
// the registry of the simulator variables its displays, lamps and scripts read (A: and the
// aircraft's own L: variables, in a data definition of their own, asked for every frame in which
// one changed), and the sender of what its scripts ask for. One object for the four panels.
//
// Threads: SetProfile, Begin, End and OnSimData run on the add-on's thread; Profile, Run,
// Evaluate and Send on any thread, the panels' read threads included.
// Locks: the registry lock guards the profile pointer and the registry. It is the innermost lock:
// a panel may take it with its panel lock held (to evaluate a display or run a script while it
// decides), and nothing is called while it is held, the simulator least of all. What a script
// asks for is sent by Send, with no lock of the caller's held.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "gauge/gauge_variables.h"
#include "host/input_event_list.h"
#include "host/profile_action_sender.h"
#include "profiles/aircraft_profile.h"
#include "profiles/profile_actions.h"

class CProfileBindings {
public:
    // transmit false: scripts still run, nothing reaches the simulator (the panels' NoTransmit).
    explicit CProfileBindings(bool transmit = true);

    // A connection's start: no profile, and the sender forgets the event ids and L: definitions
    // of the connection before. Its end: the request for the registry's data stops, no profile.
    void Begin();
    void End();

    // A new profile, or null for none: its variables are declared in a new data definition,
    // asked for on change. True when the profile is another than before (the panels refresh).
    bool SetProfile(std::shared_ptr<const AircraftProfile> profile);
    // True when the record is the registry's; changed then tells whether a value moved (the
    // panels refresh their displays and lamps).
    bool OnSimData(uint32_t requestId, const void* data, uint32_t size, bool* changed);
    // The loaded aircraft's input events (the hashes its scripts' (>B:…) need).
    void SetInputEvents(const InputEventList& events);

    // The profile in effect, or null (the built-in behaviour). The caller may hold it as long as
    // it likes; scripts and expressions it finds in it are what Run and Evaluate take.
    std::shared_ptr<const AircraftProfile> Profile() const;

    // A bound script run over the registry: what it asks of the simulator, in order. Nothing for
    // a script that is not bound or does not parse (the profile's check traced it at load).
    std::vector<ProfileAction> Run(const ProfileScript& script);
    // A display's value or a lamp's condition over the registry; 0 when not bound.
    double Evaluate(const ProfileScript& expression);
    // Sends what Run returned. Call with no panel lock held.
    void Send(const std::vector<ProfileAction>& actions);

    // The data definition and request id of the registry; 0 while no profile has variables.
    uint32_t DefinitionId() const { return m_definitionId; }

private:
    ProfileActionSender m_sender;

    mutable std::mutex m_registryLock;  // innermost; see above
    std::shared_ptr<const AircraftProfile> m_profile;
    std::unique_ptr<GaugeVariables> m_registry;
    uint32_t m_definitionId = 0;  // add-on's thread; the request the registry's data comes by
};
