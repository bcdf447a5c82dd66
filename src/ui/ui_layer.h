#pragma once
// The four layers of the UI canvas, drawn in this order: System is on top.
namespace qm {

enum class E_UI_Layer { Bot = 0, Mid = 1, Top = 2, System = 3 };

}  // namespace qm
