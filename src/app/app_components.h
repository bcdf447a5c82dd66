#pragma once
// Makes every component type of the app's own screens and scene known to templates: the program and the
// tests that build the shipped templates register the same set. Calling it again changes nothing.
namespace qm::app {

void registerAppComponents();

}  // namespace qm::app
