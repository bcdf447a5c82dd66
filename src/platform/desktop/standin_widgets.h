#pragma once
// The few UI pieces the desktop stand-ins of vendor SDKs build their own screens from (the ad screen, the
// login dialogue): a placed box, a centred plain label, a filled button with a caption.
#include <string>

#include "engine/render/types.h"
#include "engine/ui/rect_transform.h"

namespace qm {
class Button;
class GameObject;
class Text;
}  // namespace qm

namespace qm::platform::standin {

RectTransform* place(GameObject& o, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 position, Vec2 size);
// A label that fills its parent, centred, without rich text.
Text* addLabel(GameObject& parent, const char* name, const std::string& text, float size, Color color);
// A button object under `parent`, not yet placed: a filled image, the button and its centred caption.
GameObject* addButton(GameObject& parent, const char* name, const std::string& caption, float captionSize,
                      Color fill, Color captionColor);

}  // namespace qm::platform::standin
