/*
 * Uses the panel's own name constant as its template name, keeping both equal.
 */
#include "account/register_privacy_components.h"

#include "account/privacy_policy_panel.h"
#include "engine/template.h"

namespace qm {

void registerPrivacyComponents() { ComponentTypes::add<PrivacyPolicyPanel>(PrivacyPolicyPanel::kPanelName); }

}  // namespace qm
