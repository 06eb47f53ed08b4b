#pragma once
// Process-level calls: exit codes, the COM apartment stubs, committed memory blocks.
#include <cstddef>

namespace plat {

// Ends the process at once from any thread, without running static destructors (-1 becomes 255).
[[noreturn]] void ExitProcess(int code);

// COM needs no set-up here; both succeed.
bool CoInitializeEx();
void CoUninitialize();

// A block of committed, zero-filled memory of exactly the size (VirtualAlloc); nullptr on failure
// or for size 0. VirtualFree releases it whole.
void* VirtualAlloc(size_t size);
bool VirtualFree(void* block);

}  // namespace plat
