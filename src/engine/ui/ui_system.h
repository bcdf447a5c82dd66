#pragma once
// Entry points of the UI: drawing every canvas, the pointer's hit test and the component registry.
#include "engine/render/types.h"
#include "engine/ui/keyboard.h"

namespace qm {

class GameObject;
class Renderer;

// Registers every UI component type by name for templates ("RectTransform", "Canvas", "CanvasGroup",
// "RectMask", "Image", "Text", "Button", "Toggle", "ToggleGroup", "Slider", "Scrollbar", "ScrollRect",
// "InputField", "Dropdown", "VerticalLayoutGroup", "HorizontalLayoutGroup", "GridLayoutGroup",
// "LayoutElement", "ContentSizeFitter"). Safe to call more than once.
void registerUiComponents();

// Installs uiHitTest as the pointer's hit test, the keyboard's press watch and dispatchKeyCommand.
void installUiInput();

// Offers Enter or Escape to the key receivers of the active UI from the front: canvases from the highest
// sort order, within each from the last drawn object back, until one takes it.
void dispatchKeyCommand(Key key);

// Runs the layout groups and size fitters of every active canvas (drawUi and uiHitTest do it first).
void updateUiLayout();

// Draws every active root canvas by sort order, each subtree in hierarchy order, clipped by its masks.
// Does not begin or end the frame: call it after beginFrame.
void drawUi(Renderer& renderer);

// The topmost raycast target at a canvas point: the last drawn graphic with raycastTarget on whose box
// (inside its masks) holds the point, skipping inactive objects, disabled graphics and subtrees whose
// canvas groups do not block raycasts. Null when none.
GameObject* uiHitTest(float x, float y);
GameObject* uiHitTest(Vec2 p);

// Whether the pointer (at Input's last position) is over a UI raycast target.
bool isPointerOverUI();

// A drag that scrolled during the current press cancels the press's click; the controls ask this.
bool uiClickCancelled();
void cancelUiClick();
void resetUiClickCancel();
// Adds pointer travel to the current press and returns the press's total (reset at each press).
float noteUiDragTravel(float distance);

}  // namespace qm
