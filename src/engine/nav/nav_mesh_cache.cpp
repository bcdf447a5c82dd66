/*
 * Saves built navigation meshes to disk and loads them back, falling back to a fresh build
 * whenever a file cannot be used. buildOrReadBack hashes the input into a key that names the file
 * and is also stored in its header; keptData compares the header and the data's hash before the
 * bytes go to NavMesh::fromData. A new build is written over the old file, and a failed write
 * costs only a note, not the mesh. The folder setting is one value for the whole process, without
 * a lock, and buildOrReadBack works on the folder it is given instead.
 */
#include "engine/nav/nav_mesh_cache.h"

#include <DetourNavMesh.h>

#include <bit>
#include <cstdio>
#include <cstring>

#include "engine/atomic_file.h"

namespace qm::nav {

namespace {

// Raised whenever what a file holds, or how the mesh is built from the same input, changes.
constexpr std::uint32_t kFormatVersion = 1;
// Eight characters without a terminator, so sizeof gives 8. The fields then start at 8 (version),
// 12 (key), 20 (size) and 24 (hash), and the data at 32; keptData reads at these offsets.
constexpr char kMagic[8] = {'Q', 'M', 'N', 'A', 'V', 'M', 'S', 'H'};

// The file: magic, format version, key, data size, data hash (all little-endian), then Detour's data.
constexpr std::size_t kHeaderSize = sizeof kMagic + 4 + 8 + 4 + 8;

class Hash {
 public:
  void bytes(const void* data, std::size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) value_ = (value_ ^ p[i]) * 0x100000001b3ull;
  }
  void u32(std::uint32_t v) {
    // Lowest byte first whatever the machine's own order, so the key does not depend on it.
    for (int i = 0; i < 4; ++i) {
      const unsigned char b = static_cast<unsigned char>(v >> (8 * i));
      bytes(&b, 1);
    }
  }
  // Hashes the exact bits, so even 0 and -0 give different keys; that costs a build at worst.
  void f32(float v) { u32(std::bit_cast<std::uint32_t>(v)); }
  void vec(Vec3 v) {
    f32(v.x);
    f32(v.y);
    f32(v.z);
  }
  std::uint64_t value() const { return value_; }

 private:
  std::uint64_t value_ = 0xcbf29ce484222325ull;  // FNV-1a
};

std::uint64_t dataHash(std::string_view data) {
  Hash h;
  h.bytes(data.data(), data.size());
  return h.value();
}

void putLe(std::string& out, std::uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
}

std::uint64_t getLe(std::string_view in, std::size_t at, int bytes) {
  std::uint64_t v = 0;
  // The cast to unsigned char matters: a negative char would be sign-extended and overwrite the
  // higher bytes. The caller makes sure the bytes are there.
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(in[at + static_cast<std::size_t>(i)]);
  return v;
}

// The kept mesh's data when `file` is whole and of `key`; empty with `why` set otherwise.
std::string_view keptData(std::string_view file, std::uint64_t key, std::string& why) {
  // The size is tested first, so the fixed offsets below lie inside the file.
  if (file.size() < kHeaderSize || std::memcmp(file.data(), kMagic, sizeof kMagic) != 0) {
    why = "it is not a kept mesh";
    return {};
  }
  if (getLe(file, 8, 4) != kFormatVersion) {
    why = "it is of another format";
    return {};
  }
  if (getLe(file, 12, 8) != key) {
    why = "it was built from other ground";
    return {};
  }
  const std::uint64_t size = getLe(file, 20, 4);
  std::string_view data = file.substr(kHeaderSize);
  // The size must match exactly, so extra bytes at the end are refused as well as missing ones.
  if (data.size() != size || dataHash(data) != getLe(file, 24, 8)) {
    why = "it is damaged or cut short";
    return {};
  }
  // Points into `file`, which must outlive it.
  return data;
}

// A static inside a function is made on first use, so it is ready even if another file's static
// initialiser sets it.
std::filesystem::path& folderSetting() {
  static std::filesystem::path folder;
  return folder;
}

}  // namespace

// A setting that shapes the mesh must be hashed here, or changing it would read back the old mesh.
// Each list is preceded by its length, so that outlines of 3 and 5 points do not hash like two of
// 4 with the same points.
std::uint64_t meshKey(const Ground& ground, const NavMeshSettings& s) {
  Hash h;
  h.u32(kFormatVersion);
  h.u32(DT_NAVMESH_VERSION);
  for (float v : {s.cellSize, s.cellHeight, s.agentRadius, s.agentHeight, s.agentMaxClimb, s.maxSlopeDegrees,
                  s.minRegionArea, s.mergeRegionArea, s.maxEdgeLength, s.maxEdgeError, s.detailSampleDistance,
                  s.detailMaxError}) {
    h.f32(v);
  }
  h.u32(static_cast<std::uint32_t>(s.maxVerticesPerPolygon));
  h.vec(s.searchHalfExtents);
  h.u32(static_cast<std::uint32_t>(ground.vertices.size()));
  for (Vec3 v : ground.vertices) h.vec(v);
  h.u32(static_cast<std::uint32_t>(ground.triangles.size()));
  for (int t : ground.triangles) h.u32(static_cast<std::uint32_t>(t));
  h.u32(static_cast<std::uint32_t>(ground.obstacles.size()));
  for (const Obstacle& o : ground.obstacles) {
    h.u32(static_cast<std::uint32_t>(o.outline.size()));
    for (GroundPoint p : o.outline) {
      h.f32(p.x);
      h.f32(p.z);
    }
  }
  return h.value();
}

std::string meshFileName(std::uint64_t key) {
  char name[40];
  // Zero-padded to 16 digits, the name takes 28 characters and its terminator.
  std::snprintf(name, sizeof name, "navmesh-%016llx.bin", static_cast<unsigned long long>(key));
  return name;
}

CachedMesh buildOrReadBack(const Ground& ground, const NavMeshSettings& settings, const std::filesystem::path& folder) {
  CachedMesh result;
  const std::uint64_t key = meshKey(ground, settings);
  const std::filesystem::path file = folder / meshFileName(key);
  std::error_code ec;
  // With an error code exists reports false instead of throwing, and the mesh is simply built.
  if (std::filesystem::exists(file, ec)) {
    if (auto bytes = readFile(file)) {
      std::string why;
      std::string_view data = keptData(*bytes, key, why);
      if (!data.empty()) {
        result.built = NavMesh::fromData(data, settings);
        if (result.built.mesh) {
          result.readBack = true;
          return result;
        }
        why = result.built.status.message();
      }
      result.note = "the kept mesh " + file.string() + " was not used (" + why + ")";
    } else {
      result.note = "the kept mesh " + file.string() + " could not be read";
    }
  }
  result.built = NavMesh::build(ground, settings);
  // A failed build is not kept, so the next load tries again.
  if (!result.built.mesh) return result;
  const std::string_view data = result.built.mesh->data();
  std::string out(kMagic, sizeof kMagic);
  putLe(out, kFormatVersion, 4);
  putLe(out, key, 8);
  // Four bytes are enough, as Detour holds the size in an int.
  putLe(out, data.size(), 4);
  putLe(out, dataHash(data), 8);
  out.append(data);
  // An error here is not looked at; if the folder is missing, the write below fails and says so.
  std::filesystem::create_directories(folder, ec);
  if (Status st = writeFileAtomicNoSync(file, out); !st) {
    // Appended, so the reason an old file was not used is kept as well.
    result.note += (result.note.empty() ? "" : "; ") + std::string("the mesh could not be kept: ") + st.message();
  }
  return result;
}

void setMeshCacheFolder(std::filesystem::path folder) { folderSetting() = std::move(folder); }
const std::filesystem::path& meshCacheFolder() { return folderSetting(); }

}  // namespace qm::nav
