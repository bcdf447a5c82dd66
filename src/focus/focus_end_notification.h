#pragma once
// The desktop's notice that a focus period ended while the user was elsewhere: when the window is not in
// front (another window has the focus, it is minimised, or the session is locked), the notification area
// names the product and the quantity ordered, in the player's language. With the window in front the reward
// screen says it all, and nothing is sent.
#include <cstdint>
#include <string>

namespace qm {

struct Product;

// Texts of the notice, in the player's language.
struct FocusEndNotificationText {
  std::string title;
  std::string body;
};
FocusEndNotificationText FocusEndNotificationTexts(const Product& product, std::int32_t quantity);

// Hands the notice to the platform when the window is not in front; true when it did.
bool NotifyFocusPeriodEnded(const Product& product, std::int32_t quantity);

}  // namespace qm
