/*
 * Loads a real shared library through the platform's loader, looks up symbols in it and frees it,
 * then checks how missing libraries and null handles are answered. The probe is a copy of the math
 * library already mapped into this process, so the test needs no library of its own.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/dynlib/DynLib.h"
#include "platform/fs/Fs.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// The path of the math library this program has loaded.
std::string LoadedMathLibrary() {
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line)) {
    // In a maps line the path comes last, so the first slash starts it.
    const size_t at = line.find('/');
    if (at != std::string::npos && line.find("/libm.so") != std::string::npos) return line.substr(at);
  }
  return "";
}

using CosFunction = double (*)(double);

TEST(DynLib, LoadsFromTheProgramDirectoryAndResolvesSymbols) {
  const std::string math = LoadedMathLibrary();
  ASSERT_FALSE(math.empty());
  const std::string name = "q7_dynlib_probe.dll";
  const std::string copy = plat::ProgramDirectory() + name;
  fs::copy_file(math, copy, fs::copy_options::overwrite_existing);

  q7test::ScopedTempDir elsewhere;  // the current directory must not matter
  plat::LibraryHandle library = plat::LoadLibrary(name);
  // A mapped file stays usable after its name is removed, and removing it before the assertions
  // leaves no probe behind when one fails.
  fs::remove(copy);
  ASSERT_NE(library, nullptr);
  auto cosine = reinterpret_cast<CosFunction>(plat::GetProcAddress(library, "cos"));
  ASSERT_NE(cosine, nullptr);
  EXPECT_EQ(cosine(0.0), 1.0);
  EXPECT_EQ(plat::GetProcAddress(library, "no_such_symbol"), nullptr);
  EXPECT_TRUE(plat::FreeLibrary(library));
}

TEST(DynLib, MissingLibrary) {
  EXPECT_EQ(plat::LoadLibrary("q7_missing_library.dll"), nullptr);
  EXPECT_EQ(plat::GetProcAddress(nullptr, "cos"), nullptr);
  EXPECT_FALSE(plat::FreeLibrary(nullptr));
}

}  // namespace
