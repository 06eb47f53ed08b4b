/*
 * Encodes a mesh description as a DirectX .x file in text or binary form, optionally compressed.
 * Encode walks the mesh once and issues abstract write calls, and the Sink behind them decides how
 * the numbers and braces look, so both forms share one object order. EncodeXFile picks the sink,
 * collects the body in a string and puts the 16-byte header in front, passing through
 * CompressXFile for the zipped forms. The sinks hold a reference to that string, which must
 * outlive them.
 */
#include "tools/lib/XFileWriter.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>

#include <zlib.h>

#include "platform/fs/Fs.h"

namespace {

// The members of the data objects, as each form writes them.
class Sink {
 public:
  // Open and Close must be paired by the caller; no sink checks the nesting. Array calls write no
  // element count, so the caller sends it first with Dword.
  virtual ~Sink() = default;
  virtual void Open(const std::string& type, const std::string& name) = 0;
  virtual void Close() = 0;
  virtual void Dword(uint32_t v) = 0;
  virtual void DwordArray(const std::vector<uint32_t>& list) = 0;
  virtual void Faces(const std::vector<std::vector<uint32_t>>& faces) = 0;  // MeshFace array
  virtual void Float(float f) = 0;
  virtual void FloatStruct(const std::vector<float>& members) = 0;  // a colour
  virtual void FloatArray(const std::vector<float>& list) = 0;      // a matrix
  virtual void VectorArray(const std::vector<float>& flat, size_t size) = 0;  // vectors of `size` floats
  virtual void String(const std::string& s) = 0;
};

// The methods differ mainly in their separators, which are part of the text format: a semicolon
// ends each member, a comma parts array elements, and a further semicolon ends the array or
// struct.
class TextSink : public Sink {
 public:
  explicit TextSink(std::string& out) : out_(out) {}

  void Open(const std::string& type, const std::string& name) override {
    out_ += type + (name.empty() ? "" : " " + name) + " {\n";
  }
  void Close() override { out_ += "}\n"; }
  void Dword(uint32_t v) override { out_ += std::to_string(v) + ";\n"; }
  void DwordArray(const std::vector<uint32_t>& list) override {
    for (size_t i = 0; i < list.size(); ++i) out_ += (i ? "," : "  ") + std::to_string(list[i]);
    out_ += ";;\n";
  }
  // Each face is its corner count and its indices, so a lone quad becomes "4;0,1,2,3;;". An empty
  // list writes nothing.
  void Faces(const std::vector<std::vector<uint32_t>>& faces) override {
    for (size_t i = 0; i < faces.size(); ++i) {
      out_ += "  " + std::to_string(faces[i].size()) + ";";
      for (size_t k = 0; k < faces[i].size(); ++k) out_ += (k ? "," : "") + std::to_string(faces[i][k]);
      out_ += i + 1 < faces.size() ? ";,\n" : ";;\n";
    }
  }
  void Float(float f) override { out_ += "  " + Num(f) + ";\n"; }
  void FloatStruct(const std::vector<float>& members) override {
    out_ += "  ";
    for (float f : members) out_ += Num(f) + ";";
    out_ += ";\n";
  }
  void FloatArray(const std::vector<float>& list) override {
    out_ += "  ";
    for (size_t i = 0; i < list.size(); ++i) out_ += Num(list[i]) + (i + 1 < list.size() ? "," : ";;\n");
  }
  // The length of flat must be a multiple of size, since the inner loop reads a full vector each
  // time. Two 2-float vectors come out as "0;0;," and "1;1;;".
  void VectorArray(const std::vector<float>& flat, size_t size) override {
    for (size_t i = 0; i < flat.size(); i += size) {
      out_ += "  ";
      for (size_t k = 0; k < size; ++k) out_ += Num(flat[i + k]) + ";";
      out_ += i + size < flat.size() ? ",\n" : ";\n";
    }
  }
  void String(const std::string& s) override { out_ += "  \"" + s + "\";\n"; }

 private:
  static std::string Num(float f) {
    char buf[32];
    // Nine significant digits are enough to restore any finite float exactly.
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(f));
    return buf;
  }

  std::string& out_;
};

// Consecutive numbers of one kind go out as one integer or float list.
class BinarySink : public Sink {
 public:
  BinarySink(std::string& out, bool doubles) : out_(out), doubles_(doubles) {}
  // Writes out numbers still pending, in case the last call was not a Close.
  ~BinarySink() override { Flush(); }

  // Pending numbers belong to the enclosing object, so they must go out before the new object's
  // name.
  void Open(const std::string& type, const std::string& name) override {
    Flush();
    Name(type);
    if (!name.empty()) Name(name);
    Word(TOKEN_OBRACE);
  }
  void Close() override {
    Flush();
    Word(TOKEN_CBRACE);
  }
  void Dword(uint32_t v) override { Ints({v}); }
  void DwordArray(const std::vector<uint32_t>& list) override { Ints(list); }
  // Counts and indices join the same pending list: one quad after its face count of 1 gives the
  // single integer list 1, 4, 0, 1, 2, 3.
  void Faces(const std::vector<std::vector<uint32_t>>& faces) override {
    for (const auto& face : faces) {
      Ints({static_cast<uint32_t>(face.size())});
      Ints(face);
    }
  }
  void Float(float f) override { Floats({f}); }
  void FloatStruct(const std::vector<float>& members) override { Floats(members); }
  void FloatArray(const std::vector<float>& list) override { Floats(list); }
  void VectorArray(const std::vector<float>& flat, size_t) override { Floats(flat); }
  void String(const std::string& s) override {
    Flush();
    Word(TOKEN_STRING);
    Dwords(static_cast<uint32_t>(s.size()));
    out_ += s;
    Word(TOKEN_SEMICOLON);
  }

 private:
  enum : uint16_t {
    TOKEN_NAME = 1,
    TOKEN_STRING = 2,
    TOKEN_INTEGER_LIST = 6,
    TOKEN_FLOAT_LIST = 7,
    TOKEN_OBRACE = 10,
    TOKEN_CBRACE = 11,
    TOKEN_SEMICOLON = 20
  };

  void Word(uint16_t v) { out_.append({static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}); }
  // Despite the plural name, this writes one 32-bit value, low byte first.
  void Dwords(uint32_t v) {
    for (int i = 0; i < 4; ++i) out_.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  }
  void Name(const std::string& s) {
    Word(TOKEN_NAME);
    Dwords(static_cast<uint32_t>(s.size()));
    out_ += s;
  }
  // Flushes floats that are waiting before it queues integers, and Floats does the reverse. At
  // most one of the two buffers therefore holds data, which keeps the numbers in call order.
  void Ints(const std::vector<uint32_t>& list) {
    if (!floats_.empty()) Flush();
    ints_.insert(ints_.end(), list.begin(), list.end());
  }
  void Floats(const std::vector<float>& list) {
    if (!ints_.empty()) Flush();
    floats_.insert(floats_.end(), list.begin(), list.end());
  }
  // Writes the pending list as a token, a count and the values, then empties both buffers. Without
  // pending numbers it writes nothing, so extra calls do no harm.
  void Flush() {
    if (!ints_.empty()) {
      Word(TOKEN_INTEGER_LIST);
      Dwords(static_cast<uint32_t>(ints_.size()));
      for (uint32_t v : ints_) Dwords(v);
    }
    if (!floats_.empty()) {
      Word(TOKEN_FLOAT_LIST);
      Dwords(static_cast<uint32_t>(floats_.size()));
      for (float f : floats_) {
        char bytes[8];
        const double d = f;
        // Both widths use the same token; only the 0064 or 0032 at the end of the file header
        // tells a reader which one follows.
        std::memcpy(bytes, doubles_ ? static_cast<const void*>(&d) : static_cast<const void*>(&f), doubles_ ? 8 : 4);
        out_.append(bytes, doubles_ ? 8 : 4);
      }
    }
    ints_.clear();
    floats_.clear();
  }

  std::string& out_;
  const bool doubles_;
  std::vector<uint32_t> ints_;
  std::vector<float> floats_;
};

// Writes the number of vectors, not of floats, and then the flattened components.
template <size_t N>
void Vectors(Sink& sink, const std::vector<std::array<float, N>>& list) {
  std::vector<float> flat;
  for (const auto& v : list) flat.insert(flat.end(), v.begin(), v.end());
  sink.Dword(static_cast<uint32_t>(list.size()));
  sink.VectorArray(flat, N);
}

// Members carry no labels in the file, so their order here is what gives them meaning: diffuse,
// power, specular, emissive, then the optional texture object.
void Material(Sink& sink, const XMaterialDesc& m) {
  sink.Open("Material", "");
  sink.FloatStruct({m.diffuse.begin(), m.diffuse.end()});
  sink.Float(m.power);
  sink.FloatStruct({m.specular.begin(), m.specular.end()});
  sink.FloatStruct({m.emissive.begin(), m.emissive.end()});
  if (m.hasTexture) {
    sink.Open("TextureFilename", "");
    sink.String(m.texture);
    sink.Close();
  }
  sink.Close();
}

// Child objects sit inside the Mesh braces after its own members, and normals, texture coordinates
// and materials are left out when their lists are empty. Normals have their own face list, which
// indexes normals instead of positions.
void Encode(Sink& sink, const XMeshDesc& mesh) {
  if (mesh.inFrame) {
    sink.Open("Frame", "Root");
    sink.Open("FrameTransformMatrix", "");
    sink.FloatArray({mesh.frame.begin(), mesh.frame.end()});
    sink.Close();
  }
  sink.Open("Mesh", "");
  Vectors(sink, mesh.positions);
  sink.Dword(static_cast<uint32_t>(mesh.faces.size()));
  sink.Faces(mesh.faces);
  if (!mesh.normals.empty()) {
    sink.Open("MeshNormals", "");
    Vectors(sink, mesh.normals);
    sink.Dword(static_cast<uint32_t>(mesh.normalFaces.size()));
    sink.Faces(mesh.normalFaces);
    sink.Close();
  }
  if (!mesh.uvs.empty()) {
    sink.Open("MeshTextureCoords", "");
    Vectors(sink, mesh.uvs);
    sink.Close();
  }
  if (!mesh.materials.empty()) {
    sink.Open("MeshMaterialList", "");
    // Two counts come first: the materials, then the entries that assign one to each face.
    sink.Dword(static_cast<uint32_t>(mesh.materials.size()));
    sink.Dword(static_cast<uint32_t>(mesh.faceMaterials.size()));
    sink.DwordArray(mesh.faceMaterials);
    for (const XMaterialDesc& m : mesh.materials) Material(sink, m);
    sink.Close();
  }
  sink.Close();
  // The Frame opened at the start encloses the mesh, so it is closed last.
  if (mesh.inFrame) sink.Close();
}

// Equals the largest deflate window, so one whole preceding block can serve as the dictionary.
constexpr size_t ZIP_BLOCK = 32768;

void PutLe(std::string& out, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

}  // namespace

// After the header: the whole file's size, then blocks of at most 32 KB, each a raw deflate stream
// that takes the body before it (its last 32 KB) as its dictionary.
std::string CompressXFile(const std::string& header, const std::string& body) {
  std::string out = header;
  // Counts the unpacked header and body but not these four bytes: 16 + 40000 gives 40016.
  PutLe(out, static_cast<uint32_t>(header.size() + body.size()), 4);
  z_stream z{};
  // The negative window size asks zlib for raw deflate, without its header and checksum.
  if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    throw std::runtime_error("deflateInit2");
  // Releases the deflate state on every exit, including the throws below.
  std::unique_ptr<z_stream, int (*)(z_stream*)> end(&z, deflateEnd);
  for (size_t at = 0; at < body.size(); at += ZIP_BLOCK) {
    const size_t size = std::min(ZIP_BLOCK, body.size() - at);
    // A 40000-byte body makes two blocks: 32768 bytes with no dictionary, then 7232 bytes with the
    // first 32768 as dictionary.
    const size_t window = std::min(ZIP_BLOCK, at);
    std::string packed(deflateBound(&z, size), '\0');
    // The reset ends the previous stream and forgets its history, so the dictionary must be set
    // after it and before deflate.
    if (deflateReset(&z) != Z_OK ||
        (window && deflateSetDictionary(&z, reinterpret_cast<const Bytef*>(body.data() + at - window),
                                        static_cast<uInt>(window)) != Z_OK))
      throw std::runtime_error("deflate dictionary");
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(body.data() + at));
    z.avail_in = static_cast<uInt>(size);
    z.next_out = reinterpret_cast<Bytef*>(packed.data());
    z.avail_out = static_cast<uInt>(packed.size());
    // The buffer has deflateBound's size, so a single call can finish the block; any other result
    // is treated as an error.
    if (deflate(&z, Z_FINISH) != Z_STREAM_END) throw std::runtime_error("deflate");
    packed.resize(packed.size() - z.avail_out);
    PutLe(out, static_cast<uint32_t>(size), 2);
    // The packed size includes the two "CK" bytes written in front of the stream.
    PutLe(out, static_cast<uint32_t>(packed.size() + 2), 2);
    out += "CK" + packed;
  }
  return out;
}

// Returns the complete file bytes. With a text form, doubles changes only the header, because
// TextSink does not use it. The zipped forms can throw std::runtime_error from CompressXFile.
std::string EncodeXFile(const XMeshDesc& mesh, XForm form, bool doubles) {
  // Indexed by the numeric value of XForm, so this order must match the enum.
  static const char* const FORMS[] = {"txt ", "bin ", "tzip", "bzip"};
  const std::string header = std::string("xof 0302") + FORMS[static_cast<int>(form)] + (doubles ? "0064" : "0032");
  std::string body;
  if (form == XForm::Text || form == XForm::TextZip) {
    // Ends the header line; in the zipped text form this newline is part of the compressed body.
    body = "\n";
    TextSink sink(body);
    Encode(sink, mesh);
  } else {
    BinarySink sink(body, doubles);
    Encode(sink, mesh);
  }
  return form == XForm::TextZip || form == XForm::BinaryZip ? CompressXFile(header, body) : header + body;
}

bool WriteXFile(const std::string& path, const XMeshDesc& mesh, XForm form, bool doubles) {
  return plat::WriteFileAtomic(path, EncodeXFile(mesh, form, doubles));
}

std::string EncodeXFileText(const XMeshDesc& mesh) { return EncodeXFile(mesh, XForm::Text, false); }

bool WriteXFileText(const std::string& path, const XMeshDesc& mesh) { return WriteXFile(path, mesh, XForm::Text, false); }

// Makes a square of side 2 * half in the z = 0 plane, facing negative z. Its four corners share
// normal 0, and texture coordinate (0, 0) lies at the corner (-half, half).
XMeshDesc XQuad(float half, const XMaterialDesc& material) {
  XMeshDesc mesh;
  mesh.positions = {{-half, half, 0.0f}, {half, half, 0.0f}, {half, -half, 0.0f}, {-half, -half, 0.0f}};
  mesh.faces = {{0, 1, 2, 3}};
  mesh.normals = {{0.0f, 0.0f, -1.0f}};
  mesh.normalFaces = {{0, 0, 0, 0}};
  mesh.uvs = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
  mesh.materials = {material};
  // One entry per face: the only face uses material 0.
  mesh.faceMaterials = {0};
  return mesh;
}
