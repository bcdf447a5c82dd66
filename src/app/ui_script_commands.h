#pragma once
// Automation-script commands that reach the UI before the start-up sequence opens it: set the language,
// show and hide panels by name, bring up the menu canvas and open the confirmation popup. They are tools
// for tests and automation, not features a user meets.
//
//   language English|简体中文|繁體中文
//   panel show NAME [Bot|Mid|Top|System]      (Mid when no layer is given)
//   panel hide NAME
//   menu
//   popup TITLE INFO [CONFIRM CANCEL]
namespace qm::app {

// Adds the commands to every script runner of this process. Calling it again changes nothing.
void registerUiScriptCommands();

}  // namespace qm::app
