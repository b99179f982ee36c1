// What every thread of this process is doing, for a test that has stopped making progress: each
// thread's instruction pointer and the return addresses below it, as module+offset, which
// x86_64-w64-mingw32-addr2line turns back into functions and lines (address = the module's
// image base, 0x140000000 for our test programs, plus the offset).
#pragma once

#include <cstdio>

// Writes the dump of every thread but the calling one to the stream. The threads are suspended
// one at a time while their stacks are read, and resumed.
void DumpOtherThreads(std::FILE* out);
