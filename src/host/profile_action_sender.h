// Sends what a profile's script asked for (profiles/profile_actions.h) to the simulator: events by
// name (the standard ones and the aircraft's own), the aircraft's L: variables, and its input
// events by the hashes listed for the loaded aircraft. Panels' read threads and the main thread
// send at once. What a name needs is set up the first time it is sent (an event mapped, an L:
// variable's data definition made) and kept for the connection.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "host/input_event_list.h"
#include "profiles/profile_actions.h"
#include "support/ascii_case.h"

class ProfileActionSender {
public:
    // transmit false: nothing reaches the simulator (the registry's NoTransmit), as for the panels.
    explicit ProfileActionSender(bool transmit = true) : m_transmit(transmit) {}

    void Send(const std::vector<ProfileAction>& actions);

    // The loaded aircraft's input events, replacing those of the aircraft before.
    void SetInputEvents(const InputEventList& events);
    // A new connection: the ids mapped and definitions made on the one before mean nothing to it,
    // nor do the input events listed there.
    void ForgetConnection();

private:
    void SendEvent(const ProfileAction& action);
    void SetLocalVariable(const ProfileAction& action);
    void SetInputEvent(const ProfileAction& action);

    const bool m_transmit;
    // Guards the three tables below, and only while reading or changing them: never held across
    // a call to the simulator, so a read thread killed in such a call leaves it free.
    std::mutex m_lock;
    std::map<std::string, uint32_t, AsciiCaseLess> m_events;     // event name -> client event id
    std::map<std::wstring, uint32_t, AsciiCaseLess> m_locals;    // "name,units" -> data definition
    InputEventList m_inputEvents;
};
