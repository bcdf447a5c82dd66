#pragma once
// Turns a bridge payload into the org.json.JSONObject the SDK's Android class takes.
#include <optional>

#include "ads/velmora_ad_request.h"
#include "platform/java.h"

namespace qm::ads {

// None for an empty payload or when the object cannot be built. Entries without a key or a value are
// skipped; an entry that cannot be added is logged and skipped.
std::optional<platform::JsonObject> ToJsonObject(const VelmoraPayload& payload);

}  // namespace qm::ads
