#pragma once
// Run-time loading of shared libraries (LoadLibraryA, GetProcAddress, FreeLibrary).
#include <string_view>

namespace plat {

using LibraryHandle = void*;

// A bare name is looked up in the program's directory first, as Windows does; a name with a
// separator is used as given. nullptr when it cannot be loaded.
LibraryHandle LoadLibrary(std::string_view name);
void* GetProcAddress(LibraryHandle library, const char* symbol);
bool FreeLibrary(LibraryHandle library);

}  // namespace plat
