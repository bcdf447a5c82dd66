#pragma once
// Makes the privacy screen's component types known to templates by name. Called once at start, with the
// other registrations, before any template is used.
namespace qm {

void registerPrivacyComponents();

}  // namespace qm
