/*
 * Connects the areas' trigger events with the order popup, the farmer, the camera and the level
 * dialog. awake finds these objects and subscribes to the areas; when the farmer enters one, it
 * becomes _currentArea and the popup opens with its products. Later calls read _currentArea to
 * know where to face, which product kind is meant and where to pick. Leaving an area hides the
 * popup but keeps _currentArea, so a pick that comes later still faces the area last entered.
 */
#include "village/game_manager.h"

#include "core/product.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/render/canvas_transform.h"
#include "engine/world/triggers.h"
#include "engine/world/world_camera.h"
#include "engine/world/world_transform.h"
#include "village/area.h"
#include "village/backpack.h"
#include "village/camera_controller.h"
#include "village/farmer.h"
#include "village/level_dialog.h"
#include "village/order_popup.h"

namespace qm {

void GameManager::awake() {
  SingletonMono<GameManager>::awake();
  flowRegistration_.emplace(*this);
  payoutRegistration_.emplace(*this);
  _player = Ref<Farmer>(Farmer::GetInstance());
  _levelDialog = Ref<LevelDialog>(LevelDialog::GetInstance());
  auto popups = GameObject::findComponents<OrderPopup>(true);
  if (!popups.empty()) _OrderDialog = Ref<OrderPopup>(popups.front());
  if (OrderPopup* popup = _OrderDialog.get()) {
    // The popup floats over the point of the world where the main camera shows the area's anchor.
    popup->SetProjector([](const WorldPoint& p) {
      WorldCamera* camera = WorldCamera::main();
      // The camera is looked up at each projection, so a change of main camera is followed.
      // Without one the popup sits in the middle of the reference canvas.
      return camera ? camera->worldToScreen({p.x, p.y, p.z}) : Vec2{kCanvasReferenceSize.x / 2, kCanvasReferenceSize.y / 2};
    });
  }
  for (Area* area : GameObject::findComponents<Area>(false)) {
    _allArea.emplace_back(area);
    // The plain area pointer is enough, since the handler is stored in that same area's event.
    area->OnEnter.add(*this, [this, area](const TriggerContact& contact, const std::vector<const Product*>&,
                                          const Product*) { OnAreaEnter(*area, contact); });
    area->OnExit.add(*this, [this](const TriggerContact& contact) { OnAreaExit(contact); });
  }
  if (!_player) log::warning("[GameManager] no farmer in the scene");
  if (!_OrderDialog) log::warning("[GameManager] no order popup in the scene");
}

Area* GameManager::CurrentArea() const { return _currentArea.get(); }
OrderPopup* GameManager::OrderDialog() const { return _OrderDialog.get(); }

void GameManager::onDestroy() {
  flowRegistration_.reset();
  payoutRegistration_.reset();
}

bool GameManager::IsFarmer(const TriggerContact& contact) const {
  // Compared by object identity, so other bodies in a zone are ignored; without a farmer no
  // contact matches.
  return _player && &contact.body.gameObject() == &_player->gameObject();
}

void GameManager::OnAreaEnter(Area& area, const TriggerContact& contact) {
  if (!IsFarmer(contact)) return;
  // Set before the checks below, so an area without products, or a scene without a popup, still
  // gives the farmer a place to face.
  _currentArea = Ref<Area>(&area);
  OrderPopup* popup = _OrderDialog.get();
  if (!popup || !area.mCurrentProduct) return;
  const Vec3 anchor = area.AnchorPosition();
  // The choice is applied to whichever area is current when the callback runs, not to a captured
  // one.
  popup->Visible({anchor.x, anchor.y, anchor.z}, area.mCurrentProduct, area.products,
                 [this](const Product& product) { OnChangedProduct(product); });
}

void GameManager::OnAreaExit(const TriggerContact& contact) {
  if (!IsFarmer(contact)) return;
  HideOrderPopup();
}

void GameManager::SetFarmer() {
  Area* area = _currentArea.get();
  Farmer* farmer = _player.get();
  if (area && farmer) farmer->SetPicking(area->AnchorPosition());
}

void GameManager::OnChangedProduct(const Product& product) {
  if (Area* area = _currentArea.get()) area->SetCurrentProduct(product);
}

void GameManager::StopFarmer() {
  if (Farmer* farmer = _player.get()) farmer->Stop();
}

void GameManager::SetCameraFocus(bool isFocus) {
  if (CameraController* camera = CameraController::GetInstance()) camera->SetFocus(isFocus);
}

void GameManager::HideOrderPopup() {
  if (OrderPopup* popup = _OrderDialog.get()) popup->Hide();
}

std::optional<Item> GameManager::CurrentAreaProductType() const {
  const Area* area = _currentArea.get();
  // None has two causes: no area entered yet, or an area without products.
  return area ? area->ProductType() : std::nullopt;
}

void GameManager::OnFarmerPickItem(Item item, std::int32_t amount) {
  Farmer* farmer = _player.get();
  if (!farmer) {
    log::warning("[GameManager] no farmer to pick; the products go straight into the backpack");
    // Without a figure to animate, the products are still added, so the player loses nothing.
    Backpack::Add(item, amount);
    return;
  }
  // Before any area was entered the farmer picks where it stands, so no reward is lost.
  const Area* area = _currentArea.get();
  farmer->Pick(area ? area->AnchorPosition() : WorldTransform::positionOf(farmer->gameObject()), item, amount);
}

void GameManager::SetFarmerIdle() {
  if (Farmer* farmer = _player.get()) farmer->SetIdle();
}

std::int32_t GameManager::GenerateExp(std::int32_t min, std::int32_t max) {
  // Looked up again when the reference from awake is empty, which covers a dialog that registers
  // later.
  LevelDialog* dialog = _levelDialog ? _levelDialog.get() : LevelDialog::GetInstance();
  if (!dialog) {
    log::warning("[GameManager] no level dialog: no experience handed out");
    return 0;
  }
  return dialog->GenerateExp(min, max);
}

}  // namespace qm
