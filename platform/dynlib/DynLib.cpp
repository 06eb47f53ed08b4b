/*
 * Maps the Windows library calls to dlopen, dlsym and dlclose; a null handle gives nullptr or
 * false.
 */
#include "platform/dynlib/DynLib.h"

#include <dlfcn.h>

#include <string>

#include "platform/fs/Fs.h"

namespace plat {

LibraryHandle LoadLibrary(std::string_view name) {
  std::string n(name);
  for (char& c : n) {
    if (c == '\\') c = '/';
  }
  if (n.find('/') == std::string::npos) {
    if (void* h = dlopen((ProgramDirectory() + n).c_str(), RTLD_NOW | RTLD_LOCAL)) return h;
    // Without a slash, dlopen would search the system's library directories instead of the current
    // one.
    n = "./" + n;
  }
  return dlopen(NativePath(n).c_str(), RTLD_NOW | RTLD_LOCAL);
}

void* GetProcAddress(LibraryHandle library, const char* symbol) {
  return library ? dlsym(library, symbol) : nullptr;
}

bool FreeLibrary(LibraryHandle library) { return library && dlclose(library) == 0; }

}  // namespace plat
