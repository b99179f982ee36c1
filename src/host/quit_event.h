// The name of the quit event shared by every instance: the running add-on waits on it, the
// command line creates it as the single-instance marker and signals it to stop that add-on.
#pragma once

inline constexpr const wchar_t* kQuitEventName = L"{3E8F61B2-7A4C-4D95-B0E6-91C2F5A7D843}";
