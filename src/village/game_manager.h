#pragma once
// The village scene manager: it finds the farmer, the order popup, the level dialog and the production
// areas when it is created, shows the order popup while the farmer stands in an area, and is the village
// side of a focus period (VillageFlow) and of its rewards (VillagePayout). One scene instance; create it
// after the village's interface and its areas.
//   {"type":"GameManager"}
#include <cstdint>
#include <optional>
#include <vector>

#include "core/singleton_mono.h"
#include "core/village_flow.h"
#include "core/village_payout.h"
#include "engine/ref.h"

namespace qm {

class Area;
class Farmer;
class LevelDialog;
class OrderPopup;
struct Product;
struct TriggerContact;

class GameManager : public SingletonMono<GameManager>, public VillageFlow, public VillagePayout {
 public:
  Ref<Farmer> _player;
  std::vector<Ref<Area>> _allArea;
  Ref<Area> _currentArea;
  Ref<OrderPopup> _OrderDialog;
  Ref<LevelDialog> _levelDialog;

  Area* CurrentArea() const;
  OrderPopup* OrderDialog() const;

  // The farmer works at the current area: turns to its anchor and plays its picking animation.
  void SetFarmer();
  // The order popup's choice of another kind: it becomes the current area's product.
  void OnChangedProduct(const Product& product);

  // VillageFlow
  void StopFarmer() override;
  void SetCameraFocus(bool isFocus) override;
  void HideOrderPopup() override;
  Component& RoutineHost() override { return *this; }

  // VillagePayout
  std::optional<Item> CurrentAreaProductType() const override;
  void OnFarmerPickItem(Item item, std::int32_t amount) override;
  void SetFarmerIdle() override;
  std::int32_t GenerateExp(std::int32_t min, std::int32_t max) override;

  void awake() override;
  void onDestroy() override;
  static PropertyList declaredProperties() { return {}; }

 private:
  bool IsFarmer(const TriggerContact& contact) const;
  void OnAreaEnter(Area& area, const TriggerContact& contact);
  void OnAreaExit(const TriggerContact& contact);

  std::optional<VillageFlow::Registration> flowRegistration_;
  std::optional<VillagePayout::Registration> payoutRegistration_;
};

}  // namespace qm
