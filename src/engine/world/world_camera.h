#pragma once
// The camera of the world: it looks down at the ground at a fixed angle (`pitch`, degrees below the
// horizon) towards its own facing, and draws in parallel projection: what stands higher (y) or farther
// (z) is higher on the screen, and nothing shrinks with distance inside one picture. The picture's scale
// follows how far the camera is from the ground along its view, through `fieldOfView`: a camera moved
// closer along its view shows the same spot larger, as a zoom. The centre of the canvas shows the point
// the camera looks through.
//
// Points on screen are canvas pixels of the 1080x1920 canvas (y down). A ray through a screen point runs
// along the view; it starts far behind the camera, so the view has no near plane and everything on the
// ray counts.
//
// One camera draws the world: the active one marked "main" (the first when several are), else the first
// active camera.
//   {"type": "WorldCamera", "pitch": 50, "fieldOfView": 30, "groundHeight": 0, "main": true,
//    "background": "#8DBF6A"}
// "background" fills the canvas under the world (none when transparent, the default).
// "stillFrameRate" paces the pictures while the camera stands still: figures walking about in a still view
// are shown at most this many times a second (0, the default: whenever they change). A moving camera is
// drawn at once, every frame.
#include <nlohmann/json_fwd.hpp>
#include <optional>

#include "engine/component.h"
#include "engine/render/types.h"
#include "engine/world/physics.h"
#include "engine/world/vec3.h"

namespace qm {

// Where the camera stands and how it maps the world; a value, so that a frame's picture can be compared
// with the last one drawn.
struct CameraView {
  Vec3 position;
  Vec3 right{1, 0, 0};
  Vec3 up{0, 1, 0};           // the screen's up, in the world
  Vec3 forward{0, 0, 1};      // along the view, into the screen
  float pixelsPerUnit = 100;  // canvas pixels per world unit
  Vec2 centre{540, 960};      // where the camera's position appears on the canvas
  float sinPitch = 1;

  Vec2 toScreen(Vec3 world) const;
  // Along the view, from the camera: larger is farther.
  float depth(Vec3 world) const { return (world - position).dot(forward); }
  Ray rayThrough(Vec2 screen) const;
  friend bool operator==(const CameraView&, const CameraView&) = default;
};

class WorldCamera : public Component {
 public:
  // The camera that draws the world, or null when there is none.
  static WorldCamera* main();

  float pitch() const { return pitch_; }
  void setPitch(float degrees) { pitch_ = degrees; }
  float fieldOfView() const { return fieldOfView_; }
  void setFieldOfView(float degrees) { fieldOfView_ = degrees; }
  float groundHeight() const { return groundHeight_; }
  bool isMain() const { return main_; }
  void setMain(bool on) { main_ = on; }
  Color background() const { return background_; }
  void setBackground(Color c) { background_ = c; }
  int stillFrameRate() const { return stillFrameRate_; }
  void setStillFrameRate(int fps) { stillFrameRate_ = fps; }

  // The camera's position: its object's transform (a WorldTransform on it or an ancestor).
  Vec3 position() const;
  CameraView view() const;
  float pixelsPerUnit() const { return view().pixelsPerUnit; }

  Vec2 worldToScreen(Vec3 world) const { return view().toScreen(world); }
  Ray screenPointToRay(Vec2 screen) const { return view().rayThrough(screen); }
  // Where the ray through a screen point meets the level plane at `height`; none when it runs level.
  std::optional<Vec3> screenToWorld(Vec2 screen, float height = 0) const;

  void onEnable() override;
  void onDisable() override;
  void load(const nlohmann::json& props) override;
  static PropertyList declaredProperties();

 private:
  float pitch_ = 50;
  float fieldOfView_ = 30;
  float groundHeight_ = 0;
  bool main_ = true;
  Color background_ = Color::clear();
  int stillFrameRate_ = 0;
};

}  // namespace qm
