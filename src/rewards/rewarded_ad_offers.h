#pragma once
// Lets screens below the rewards layer use the rewarded-ad flow (RewardedAdOffer in core): each asks for a
// flow with its own entry of the ad screens' table.
namespace qm::rewards {

// Registers the maker. Calling it again changes nothing.
void registerRewardedAdOffers();

}  // namespace qm::rewards
