// A library's entry point, found by name, as a function pointer of the caller's type.
#pragma once

#include <windows.h>

// Null when the library is null or has no entry point of that name.
template <typename Proc>
Proc LookUpEntryPoint(HMODULE library, const char* name) {
    if (!library) return nullptr;
    return reinterpret_cast<Proc>(reinterpret_cast<void*>(GetProcAddress(library, name)));
}
