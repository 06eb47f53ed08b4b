#pragma once
// Inside the graphics device: the compressed forms of X files ("tzip", "bzip").
#include <string>

namespace plat::gfx {

// After the 16-byte header: the u32 size of the whole uncompressed file, then blocks of a u16
// uncompressed size (1 to 32768), a u16 compressed size counting "CK" and the data, "CK" and a raw
// deflate stream whose dictionary is the output so far. `out` receives the header as stored and
// the uncompressed body. False for anything else, a block whose output differs from its size
// included.
bool InflateXFile(const std::string& file, std::string& out);

}  // namespace plat::gfx
