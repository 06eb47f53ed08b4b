/*
 * Turns an X file into one triangle mesh. The header picks a token source, after inflation if
 * needed; each top-level object is then parsed into a Node tree and handed at once to one Builder.
 * The Builder walks frames while multiplying their matrices, remembers named materials, and
 * appends meshes to the shared output. Because objects are built in file order, a material must
 * come before a reference to it. Any failure returns false up the chain, and ParseXFile then
 * empties the output.
 */
#include "platform/gfx/XFile.h"

#include <cfloat>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>

#include "platform/gfx/XFileTokens.h"
#include "platform/gfx/XFileZip.h"

namespace plat::gfx {

namespace {

// Parsing recurses once per nested object, and the Builder recurses over the resulting frames, so
// this bounds the stack used by both.
constexpr size_t MAX_DEPTH = 64;
constexpr uint32_t MAX_COUNT = 1u << 21;   // vertices, faces, normals, materials of one mesh
constexpr uint32_t MAX_CORNERS = 1024;     // corners of one face
// Counted over all meshes, since many small meshes could each pass MAX_COUNT and still add up.
constexpr size_t MAX_TOTAL = 1u << 22;     // vertices and triangles of the whole file
constexpr size_t MAX_NUMBERS = 1u << 21;   // numbers kept of the whole file: 16 MB

// A data object: its numbers and strings in order, then its nested objects; a reference is a
// nested object with an empty type.
struct Node {
  std::string type, name;
  std::vector<double> numbers;
  std::vector<std::string> strings;
  std::vector<Node> children;
};

// Declared early because ParseObject and ParseBody call each other.
bool ParseBody(XTokenSource& lex, Node& node, size_t depth, size_t& numbers);

// After the type name: [name] '{' body.
// numbers: how many the file has kept so far.
bool ParseObject(XTokenSource& lex, Node& node, size_t depth, size_t& numbers) {
  if (depth > MAX_DEPTH) return false;
  XTok t = lex.Next();
  if (t == XTok::Name) {
    // Copied before the next call to Next, which may overwrite lex.text.
    node.name = lex.text;
    t = lex.Next();
  }
  return t == XTok::Open && ParseBody(lex, node, depth + 1, numbers);
}

// Call with the opening brace already consumed; depth starts at 1 for it. Input that ends before
// the matching close is a failure.
bool SkipBalanced(XTokenSource& lex) {
  int depth = 1;
  while (depth > 0) {
    const XTok t = lex.Next();
    if (t == XTok::End || t == XTok::Bad) return false;
    if (t == XTok::Open) ++depth;
    else if (t == XTok::Close) --depth;
  }
  return true;
}

// Reads up to the object's closing brace. Numbers and strings go to separate lists, so their order
// relative to each other is lost; nested objects and references stay in file order. The end of
// input lands in the default case and fails.
bool ParseBody(XTokenSource& lex, Node& node, size_t depth, size_t& numbers) {
  for (;;) {
    const XTok t = lex.Next();
    switch (t) {
      case XTok::Close: return true;
      case XTok::Number:
        // Every number is read as a float or a count; NaN and numbers past the float range are refused.
        if (!(std::fabs(lex.number) <= FLT_MAX) || ++numbers > MAX_NUMBERS) return false;
        node.numbers.push_back(lex.number);
        break;
      case XTok::String: node.strings.push_back(lex.text); break;
      case XTok::Guid: break;
      case XTok::Open: {
        // A reference: { Name } or { Name <guid> } or { <guid> }.
        Node ref;
        // End and Bad are neither Name nor Guid, so truncated input leaves this loop by failing.
        for (XTok r = lex.Next(); r != XTok::Close; r = lex.Next()) {
          if (r == XTok::Name) ref.name = lex.text;
          else if (r != XTok::Guid) return false;
        }
        node.children.push_back(std::move(ref));
        break;
      }
      case XTok::Name: {
        Node child;
        child.type = lex.text;
        // ParseObject adds the level itself, so depth is passed on unchanged.
        if (!ParseObject(lex, child, depth, numbers)) return false;
        node.children.push_back(std::move(child));
        break;
      }
      default: return false;
    }
  }
}

// Reads numbers of a node in order, checking that they are there.
class Reader {
 public:
  // Keeps a reference, so the node must outlive the reader.
  explicit Reader(const Node& n) : n_(n) {}
  std::optional<float> Float() {
    if (i_ >= n_.numbers.size()) return std::nullopt;
    return static_cast<float>(n_.numbers[i_++]);
  }
  // A whole number below limit.
  std::optional<uint32_t> Count(uint32_t limit) {
    if (i_ >= n_.numbers.size()) return std::nullopt;
    const double v = n_.numbers[i_++];
    // The limit is exclusive: with 4, the value 3 passes while 4, 2.5 and -1 fail. The range is
    // checked before the cast because converting an out-of-range double to an integer is
    // undefined.
    if (v < 0.0 || v >= static_cast<double>(limit) || v != std::floor(v)) return std::nullopt;
    return static_cast<uint32_t>(v);
  }
  size_t Left() const { return n_.numbers.size() - i_; }

 private:
  const Node& n_;
  size_t i_ = 0;
};

using Faces = std::vector<std::vector<uint32_t>>;

// count; then count faces of n; i0 .. i(n-1), each index below indexLimit.
bool ReadFaces(Reader& r, uint32_t indexLimit, Faces& faces) {
  const auto count = r.Count(MAX_COUNT);
  // Each face needs at least its own corner count, so more faces than remaining numbers is
  // impossible. Checking here avoids a large allocation for a false count.
  if (!count || *count > r.Left()) return false;
  faces.resize(*count);
  for (auto& face : faces) {
    // The + 1 makes MAX_CORNERS itself acceptable, since Count excludes its limit.
    const auto corners = r.Count(MAX_CORNERS + 1);
    if (!corners || *corners < 3 || *corners > r.Left()) return false;
    face.resize(*corners);
    for (uint32_t& index : face) {
      const auto v = r.Count(indexLimit);
      if (!v) return false;
      index = *v;
    }
  }
  return true;
}

// size is the number of floats per entry, 3 for positions and normals, 2 for texture coordinates.
// The product is checked against what is left, so the dereferences below cannot meet an empty
// optional.
bool ReadVectors(Reader& r, int size, std::vector<float>& out, uint32_t& count) {
  const auto n = r.Count(MAX_COUNT);
  if (!n || static_cast<size_t>(*n) * static_cast<size_t>(size) > r.Left()) return false;
  count = *n;
  out.resize(static_cast<size_t>(*n) * static_cast<size_t>(size));
  for (float& f : out) f = *r.Float();
  return true;
}

// Returns the first child of the type, or null; the pointer is valid only while the node lives.
const Node* Child(const Node& n, const char* type) {
  for (const Node& c : n.children)
    if (c.type == type) return &c;
  return nullptr;
}

std::optional<MeshMaterial> ReadMaterial(const Node& n) {
  Reader r(n);
  // Four diffuse values, one power, three specular and three emissive make 11; having them all
  // lets the reads below go unchecked.
  if (r.Left() < 11) return std::nullopt;
  MeshMaterial m{};
  // Braced initializers are evaluated left to right, so the components are taken in file order; a
  // function call's arguments would not guarantee that.
  m.material.Diffuse = {*r.Float(), *r.Float(), *r.Float(), *r.Float()};
  m.material.Power = *r.Float();
  m.material.Specular = {*r.Float(), *r.Float(), *r.Float(), 1.0f};
  m.material.Emissive = {*r.Float(), *r.Float(), *r.Float(), 1.0f};
  for (const Node& c : n.children)
    if ((c.type == "TextureFilename" || c.type == "TextureFileName") && !c.strings.empty()) {
      m.hasTexture = true;
      m.texture = c.strings[0];
    }
  return m;
}

using Matrix = float[4][4];

class Builder {
 public:
  explicit Builder(MeshData& out) : out_(out) {}

  // Handles top-level objects and, through Frame, nested ones. False means malformed data, not an
  // unused type.
  bool Top(const Node& n, const Matrix& world) {
    if (n.type == "Material") {
      const auto m = ReadMaterial(n);
      if (!m) return false;
      // Stores a copy, as the Node is discarded later; a later material with the same name
      // replaces it.
      if (!n.name.empty()) library_[n.name] = *m;
    } else if (n.type == "Frame") {
      return Frame(n, world);
    } else if (n.type == "Mesh") {
      return Mesh(n, world);
    }
    return true;  // objects of other types are not used
  }

  bool meshes = false;

 private:
  bool Frame(const Node& n, const Matrix& parent) {
    Matrix world;
    // A frame with no matrix of its own takes its parent's.
    std::memcpy(world, parent, sizeof(world));
    if (const Node* t = Child(n, "FrameTransformMatrix")) {
      Reader r(*t);
      if (r.Left() < 16) return false;
      Matrix local;
      for (auto& row : local)
        for (float& v : row) v = *r.Float();
      for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
          float sum = 0.0f;
          // Row vectors put the local matrix first. A local shift of 1 along x under a parent
          // scale of 2 gives world[3][0] = 1 * 2 = 2.
          for (int k = 0; k < 4; ++k) sum += local[i][k] * parent[k][j];
          world[i][j] = sum;
        }
    }
    // The matrix was looked up beforehand, so its place among the children does not matter, but
    // materials and meshes are handled in order.
    for (const Node& c : n.children)
      if ((c.type == "Frame" || c.type == "Mesh" || c.type == "Material") && !Top(c, world)) return false;
    return true;
  }

  bool Mesh(const Node& n, const Matrix& world) {
    Reader r(n);
    std::vector<float> positions;
    uint32_t positionCount = 0;
    Faces faces;
    if (!ReadVectors(r, 3, positions, positionCount) || !ReadFaces(r, positionCount, faces)) return false;

    std::vector<float> normals;
    uint32_t normalCount = 0;
    Faces normalFaces;
    if (const Node* c = Child(n, "MeshNormals")) {
      Reader nr(*c);
      if (!ReadVectors(nr, 3, normals, normalCount) || !ReadFaces(nr, normalCount, normalFaces)) return false;
      // Normals have their own face list. It must match the position faces corner for corner,
      // because vertexOf below pairs entry [f][k] of both.
      if (normalFaces.size() != faces.size()) return false;
      for (size_t f = 0; f < faces.size(); ++f)
        if (normalFaces[f].size() != faces[f].size()) return false;
    }
    std::vector<float> uvs;
    if (const Node* c = Child(n, "MeshTextureCoords")) {
      Reader tr(*c);
      uint32_t uvCount = 0;
      // Texture coordinates have no index list; they share the position's index, hence the equal
      // counts.
      if (!ReadVectors(tr, 2, uvs, uvCount) || uvCount != positionCount) return false;
    }

    // Materials: the list's own, or one white material.
    const uint32_t materialBase = static_cast<uint32_t>(out_.materials.size());
    std::vector<uint32_t> faceMaterial(faces.size(), 0);
    if (const Node* c = Child(n, "MeshMaterialList")) {
      Reader mr(*c);
      const auto materialCount = mr.Count(MAX_COUNT);
      const auto indexCount = mr.Count(MAX_COUNT);
      if (!materialCount || !indexCount || *indexCount > mr.Left()) return false;
      // Without materials, no face could have a valid number.
      if (*materialCount == 0 && !faces.empty()) return false;
      std::vector<uint32_t> indexes(*indexCount);
      for (uint32_t& m : indexes) {
        const auto v = mr.Count(*materialCount);
        if (!v) return false;
        m = *v;
      }
      // Faces past the list take its last number.
      for (size_t f = 0; f < faces.size(); ++f)
        faceMaterial[f] = indexes.empty() ? 0 : indexes[std::min(f, indexes.size() - 1)];
      std::vector<MeshMaterial> list;
      for (const Node& m : c->children) {
        // Children past the declared count are ignored; too few are refused below.
        if (list.size() == *materialCount) break;
        if (m.type == "Material") {
          const auto made = ReadMaterial(m);
          if (!made) return false;
          if (!m.name.empty()) library_[m.name] = *made;
          list.push_back(*made);
        } else if (m.type.empty()) {
          // An empty type marks a reference. It finds only materials already seen, including those
          // defined earlier in this list.
          const auto found = library_.find(m.name);
          if (found == library_.end()) return false;
          list.push_back(found->second);
        }
      }
      if (list.size() != *materialCount) return false;
      out_.materials.insert(out_.materials.end(), list.begin(), list.end());
    } else {
      // Gives the default number 0 of each face a material to point to.
      MeshMaterial white{};
      white.material.Diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
      white.material.Specular = {0.0f, 0.0f, 0.0f, 1.0f};
      white.material.Emissive = {0.0f, 0.0f, 0.0f, 1.0f};
      out_.materials.push_back(white);
    }

    const bool moved = !IsIdentity(world);
    std::unordered_map<uint64_t, uint32_t> made;
    auto vertexOf = [&](uint32_t p, uint32_t nIndex) -> std::optional<uint32_t> {
      // One output vertex is made per distinct pair of position and normal. Position 2 with
      // normals 5 and 7 makes two vertices, so a cube with 8 positions and 6 face normals gets 24.
      // The map is local to this mesh, so meshes do not share vertices.
      const uint64_t key = static_cast<uint64_t>(p) << 32 | nIndex;
      const auto found = made.find(key);
      if (found != made.end()) return found->second;
      // Counts the vertices of earlier meshes too, so indices address the combined list.
      const size_t index = out_.vertices.size() / 8;
      if (index >= MAX_TOTAL) return std::nullopt;
      float v[8] = {positions[p * 3], positions[p * 3 + 1], positions[p * 3 + 2], 0, 0, 0, 0, 0};
      if (!normals.empty()) {
        v[3] = normals[nIndex * 3];
        v[4] = normals[nIndex * 3 + 1];
        v[5] = normals[nIndex * 3 + 2];
      }
      if (!uvs.empty()) {
        v[6] = uvs[p * 2];
        v[7] = uvs[p * 2 + 1];
      }
      // Skipped for an identity matrix, so such a mesh keeps its stored normals without rescaling.
      if (moved) Transform(world, v);
      out_.vertices.insert(out_.vertices.end(), v, v + 8);
      made.emplace(key, static_cast<uint32_t>(index));
      return static_cast<uint32_t>(index);
    };
    for (size_t f = 0; f < faces.size(); ++f) {
      std::vector<uint32_t> corners(faces[f].size());
      for (size_t k = 0; k < corners.size(); ++k) {
        // Without normals the second index is 0, and corners merge by position alone.
        const auto v = vertexOf(faces[f][k], normalFaces.empty() ? 0 : normalFaces[f][k]);
        if (!v) return false;
        corners[k] = *v;
      }
      // Splits the face into a fan around its first corner: a quad 0,1,2,3 becomes 0,1,2 and
      // 0,2,3. Each triangle gets its own attribute entry, keeping attributes at one third the
      // length of indices.
      for (size_t k = 1; k + 1 < corners.size(); ++k) {
        if (out_.attributes.size() >= MAX_TOTAL) return false;
        out_.indices.insert(out_.indices.end(), {corners[0], corners[k], corners[k + 1]});
        out_.attributes.push_back(materialBase + faceMaterial[f]);
      }
    }
    meshes = true;
    return true;
  }

  static bool IsIdentity(const Matrix& m) {
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j)
        if (m[i][j] != (i == j ? 1.0f : 0.0f)) return false;
    return true;
  }

  // Position as a point, normal as a direction (made unit length again).
  static void Transform(const Matrix& m, float* v) {
    // Results go to temporaries because each component needs the old values of v.
    float p[3], n[3];
    for (int c = 0; c < 3; ++c) {
      p[c] = v[0] * m[0][c] + v[1] * m[1][c] + v[2] * m[2][c] + m[3][c];
      n[c] = v[3] * m[0][c] + v[4] * m[1][c] + v[5] * m[2][c];
    }
    const float length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    for (int c = 0; c < 3; ++c) {
      v[c] = p[c];
      // A zero normal, as in a mesh without normals, stays zero instead of being divided by 0.
      v[3 + c] = length > 0.0f ? n[c] / length : 0.0f;
    }
  }

  MeshData& out_;
  std::map<std::string, MeshMaterial> library_;
};

struct Header {
  bool binary, zipped, doubles;
};

// The first 16 bytes are four fields of four: "xof 0303bzip0064" means binary, zipped, with
// doubles.
std::optional<Header> ReadHeader(const std::string& s) {
  if (s.size() < 16 || s.compare(0, 4, "xof ") != 0) return std::nullopt;
  const std::string version = s.substr(4, 4), format = s.substr(8, 4), floats = s.substr(12, 4);
  if ((version != "0302" && version != "0303") || (floats != "0032" && floats != "0064")) return std::nullopt;
  if (format != "txt " && format != "bin " && format != "tzip" && format != "bzip") return std::nullopt;
  return Header{format == "bin " || format == "bzip", format == "tzip" || format == "bzip", floats == "0064"};
}

bool ParseTokens(XTokenSource& lex, MeshData& out) {
  Builder builder(out);
  const Matrix identity = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  // Runs on across top-level objects, making MAX_NUMBERS a limit for the file and not for each
  // object.
  size_t numbers = 0;
  for (;;) {
    const XTok t = lex.Next();
    if (t == XTok::End) break;
    if (t == XTok::Template) {
      // The order of the || operands matters: each consumes tokens, taking the name, the brace and
      // then the body.
      if (lex.Next() != XTok::Name || lex.Next() != XTok::Open || !lex.SkipTemplateBody()) return false;
      continue;
    }
    if (t == XTok::Open) {  // a reference at the top: nothing to do
      if (!SkipBalanced(lex)) return false;
      continue;
    }
    if (t != XTok::Name) return false;
    Node node;
    node.type = lex.text;
    if (!ParseObject(lex, node, 0, numbers) || !builder.Top(node, identity)) return false;
  }
  // A mesh with no faces sets meshes but adds no indices, so a file with nothing to draw is
  // refused.
  return builder.meshes && !out.indices.empty();
}

}  // namespace

bool ParseXFile(const std::string& bytes, MeshData& out) {
  out = MeshData{};
  const std::optional<Header> header = ReadHeader(bytes);
  if (!header) return false;
  std::string inflated;
  if (header->zipped && !InflateXFile(bytes, inflated)) return false;
  // The token source may keep a reference, as BinarySource does, so it must point to a string that
  // lives through the parse.
  const std::string& file = header->zipped ? inflated : bytes;
  const std::unique_ptr<XTokenSource> tokens = header->binary ? BinaryTokens(file, header->doubles) : TextTokens(file);
  if (!ParseTokens(*tokens, out)) {
    // Meshes read before the failure are already in out; clearing it keeps callers from seeing
    // half a file.
    out = MeshData{};
    return false;
  }
  return true;
}

}  // namespace plat::gfx
