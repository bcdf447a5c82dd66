#pragma once
// Points and directions of the world: x to the east (right on screen), y up, z to the north (away from the
// viewer). Rotations turn about the vertical axis only: a yaw in degrees, 0 facing +z, 90 facing +x.
#include <cmath>

namespace qm {

struct Vec3 {
  float x = 0;
  float y = 0;
  float z = 0;

  Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
  Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
  Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  Vec3 operator-() const { return {-x, -y, -z}; }
  Vec3& operator+=(const Vec3& o) { return *this = *this + o; }
  friend bool operator==(const Vec3&, const Vec3&) = default;

  float dot(const Vec3& o) const { return x * o.x + y * o.y + z * o.z; }
  float length() const { return std::sqrt(dot(*this)); }
  // Along the ground only (x and z), as walking distances are measured.
  float groundDistance(const Vec3& o) const { return std::hypot(x - o.x, z - o.z); }
  Vec3 normalized() const {
    float l = length();
    return l > 0 ? *this * (1.f / l) : Vec3{};
  }
};

inline constexpr float kDegreesToRadians = 3.14159265358979f / 180.f;

// `v` turned by `yawDegrees` about the vertical axis (clockwise seen from above, as yaw grows from +z
// towards +x).
inline Vec3 rotateYaw(const Vec3& v, float yawDegrees) {
  if (yawDegrees == 0) return v;
  float a = yawDegrees * kDegreesToRadians;
  float c = std::cos(a), s = std::sin(a);
  return {v.x * c + v.z * s, v.y, -v.x * s + v.z * c};
}

// The horizontal direction a yaw faces.
inline Vec3 yawForward(float yawDegrees) { return rotateYaw({0, 0, 1}, yawDegrees); }

// The yaw that faces from `from` towards `to` on the ground; `fallback` when they stand on one spot.
inline float yawTowards(const Vec3& from, const Vec3& to, float fallback) {
  float dx = to.x - from.x, dz = to.z - from.z;
  if (std::abs(dx) < 1e-6f && std::abs(dz) < 1e-6f) return fallback;
  return std::atan2(dx, dz) / kDegreesToRadians;
}

}  // namespace qm
