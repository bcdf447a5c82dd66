// The production order as the player meets it over an area: the focus time of each quantity, the bounds of
// the quantity, switching kinds from the list (built a row a frame), unlocking a locked kind with all its
// materials or none, a saved unlock, the pick button opening the focus panel, and the popup following its
// point of the world.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "core/focus_flow.h"
#include "core/product.h"
#include "core/product_catalog.h"
#include "engine/template.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "ui/base_panel.h"
#include "ui/toast_manager.h"
#include "ui/ui_mgr.h"
#include "village/backpack.h"
#include "village/order_popup.h"
#include "village/village_ui_fixture.h"

namespace qm::test {
namespace {

constexpr const char* kWindow = "OrderPopup/Popup/Window";
constexpr const char* kList = "OrderPopup/Popup/Window/SelectionPanel/Scroll/Viewport/List";
constexpr const char* kMaterials = "OrderPopup/Popup/Window/UpgradePanel/Materials";

std::string inWindow(const std::string& path) { return std::string(kWindow) + "/" + path; }
// Rows and materials are found by the item's name, so these helpers must build the same names as
// the popup gives its objects.
std::string listRow(Item item) { return std::string(kList) + "/Product_" + ItemName(item); }
std::string material(Item item) { return std::string(kMaterials) + "/Material_" + ItemName(item); }

class OrderPopupTest : public VillageUiTest {
 protected:
  // Looked up on every call instead of being kept, so village() must have built the interface
  // first.
  OrderPopup& popup() {
    OrderPopup* p = component<OrderPopup>("OrderPopup");
    EXPECT_NE(p, nullptr);
    return *p;
  }
  // Returns the catalog's own object, not a copy, so tests can compare addresses with
  // CurrentProduct and the recorded selections.
  const Product& shipped(Item item) { return *ProductCatalog::GetInstance().Find(item); }

  // The farmer enters an area that offers `products`, `current` first; switches are recorded.
  void enter(const Product& current, std::vector<const Product*> products) {
    village();
    frames(1);
    // The point {4, 0, -2} is the one the projector test below turns into canvas coordinates. The
    // callback keeps only addresses, so a product passed in must live as long as selected is read.
    popup().Visible({4, 0, -2}, &current, std::move(products), [this](const Product& p) { selected.push_back(&p); });
    frames(1);
  }
  void setQuantity(int quantity) {
    // The popup starts at 1, so a quantity of 3 takes two taps. Asking for 12 taps eleven times,
    // which is how the upper bound is reached and passed.
    for (int i = 1; i < quantity; ++i) tap(inWindow("QuantityRow/Button_Plus"));
  }
  // Opens the product list and lets it build every row.
  void openList(std::size_t rows) {
    tap(inWindow("Toggle_Change"));
    // One frame per row is more than enough, since the first row already appears with the tap.
    frames(static_cast<int>(rows));
  }

  // The products reported by the popup, in order and with repeats, so a test sees both a missing
  // and a surplus call.
  std::vector<const Product*> selected;
};

struct TimeCase {
  const char* name;
  float produceTime;
  int quantity;  // reached by pressing plus from 1
  const char* shown;
  std::int32_t focusMins;
  std::int32_t amount;
};

// The minutes of one unit are cut to a whole number before multiplying: 1.9 becomes 1, and three
// units take 3 minutes, not 5. The minimum of one minute applies to the total, not to the unit:
// 0.5 becomes 0, nine units make 0, and 1 is shown rather than 9. With twelve asked for, the
// quantity stops at 9, and 9 times 30 gives 270 minutes, or 4h30min.
const TimeCase kTimes[] = {
    {"TwentyFiveMinutesOnce", 25, 1, "25min", 25, 1},
    {"TwentyFiveMinutesThrice", 25, 3, "1h15min", 75, 3},
    {"TwentyFiveMinutesNineTimes", 25, 9, "3h45min", 225, 9},
    {"ThirtyMinutesFourTimesIsTwoHoursFlat", 30, 4, "2h", 120, 4},
    {"NoTimeIsOneMinute", 0, 5, "1min", 1, 5},
    {"LessThanAMinuteIsOneMinute", 0.5f, 9, "1min", 1, 9},
    {"PartsOfAMinuteAreDropped", 1.9f, 3, "3min", 3, 3},
    {"PlusStopsAtNine", 30, 12, "4h30min", 270, 9},
};

class OrderTimes : public OrderPopupTest, public ::testing::WithParamInterface<TimeCase> {};

TEST_P(OrderTimes, TheFocusTimeIsTheQuantityTimesTheWholeMinutesPerUnit) {
  // A product made here takes its time from the case, so the expected values do not depend on the
  // shipped catalog.
  const Product product{"Corn", Item::Wheat, GetParam().produceTime};
  enter(product, {&product});
  EXPECT_TRUE(shown("OrderPopup/Popup"));
  setQuantity(GetParam().quantity);
  // The label, the text field, the minutes and the amount are checked separately, because each
  // could fall out of step with the others.
  EXPECT_EQ(textAt(inWindow("TimeRow/TMP_FocusTime")), GetParam().shown);
  EXPECT_EQ(popup().FocusMinsText, GetParam().shown);
  EXPECT_EQ(popup().FocusMins, GetParam().focusMins);
  EXPECT_EQ(popup().ProductAmount, GetParam().amount);
  EXPECT_EQ(textAt(inWindow("QuantityRow/OptionLabel")), std::to_string(GetParam().amount));
}

INSTANTIATE_TEST_SUITE_P(Quantities, OrderTimes, ::testing::ValuesIn(kTimes),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(OrderPopupTest, MinusStopsAtOneAndAnAreaWithoutAProductShowsNothing) {
  village();
  frames(1);
  // Without a current product the popup must stay hidden, even though the call asks for it to be
  // visible.
  popup().Visible({}, nullptr, {}, {});
  EXPECT_FALSE(shown("OrderPopup/Popup"));
  const Product product{"Corn", Item::Wheat, 25};
  popup().Visible({}, &product, {&product}, {});
  // The quantity is already 1, so this tap must change neither the amount nor the time.
  tap(inWindow("QuantityRow/Button_Minus"));
  EXPECT_EQ(popup().ProductAmount, 1);
  EXPECT_EQ(textAt(inWindow("TimeRow/TMP_FocusTime")), "25min");
  popup().Hide();
  EXPECT_FALSE(shown("OrderPopup/Popup"));
}

TEST_F(OrderPopupTest, ReselectingTheSameKindKeepsTheQuantityAndAnotherKindStartsAtOne) {
  const Product& milk = shipped(Item::Milk);
  const Product& eggs = shipped(Item::Eggs);
  const Product& pork = shipped(Item::Pork);
  enter(milk, {&milk, &eggs, &pork});
  // Any quantity above 1 would do: it tells a kept quantity from one set back to 1.
  setQuantity(3);
  tap(inWindow("Toggle_Change"));  // the first row at once, the next at the end of the frame, and so on
  EXPECT_TRUE(shown(inWindow("SelectionPanel")));
  EXPECT_FALSE(shown(inWindow("NamePanel")));
  EXPECT_TRUE(at(listRow(Item::Eggs)));
  EXPECT_FALSE(at(listRow(Item::Pork))) << "one row a frame";
  frames(1);
  ASSERT_TRUE(at(listRow(Item::Pork)));
  // The badge shows the time of one unit: the quantity is 3 here, yet the row reads the same 3min
  // that the popup shows for a single unit of eggs further down.
  EXPECT_EQ(textAt(listRow(Item::Eggs) + "/TimeBadge/TMP_Time"), "3min");

  tap(listRow(Item::Milk));
  EXPECT_EQ(popup().ProductAmount, 3);
  EXPECT_FALSE(shown(inWindow("SelectionPanel"))) << "selecting closes the list";
  EXPECT_TRUE(shown(inWindow("NamePanel")));
  // The selection above closed the list, so it has to be opened and built again before another row
  // can be tapped.
  openList(3);
  tap(listRow(Item::Eggs));
  EXPECT_EQ(popup().ProductAmount, 1);
  EXPECT_EQ(popup().CurrentProduct, &eggs);
  EXPECT_EQ(textAt(inWindow("NamePanel/TMP_Name")), "Eggs");
  EXPECT_EQ(textAt(inWindow("TimeRow/TMP_FocusTime")), "3min");
  // Milk is in the list too: choosing the current kind again keeps the quantity but still calls
  // the callback.
  EXPECT_THAT(selected, ::testing::ElementsAre(&milk, &eggs));
}

TEST_F(OrderPopupTest, AnUnlockTakesEveryMaterialOrNone) {
  const Product& milk = shipped(Item::Milk);
  const Product& cheese = shipped(Item::Cheese);  // locked: 6 milk and 2 lumber
  ASSERT_TRUE(cheese.isLocked);
  // Enough milk but one lumber short, so an unlock that took materials one by one would be caught
  // with the milk already gone.
  Backpack::Add(Item::Milk, 6);
  Backpack::Add(Item::Lumber, 1);
  enter(milk, {&milk, &cheese});
  openList(2);
  EXPECT_TRUE(shown(listRow(Item::Cheese) + "/Lock"));
  EXPECT_FALSE(shown(listRow(Item::Cheese) + "/TimeBadge"));
  tap(listRow(Item::Cheese));
  EXPECT_TRUE(shown(inWindow("UpgradePanel")));
  EXPECT_EQ(popup().CurrentProduct, &milk) << "a locked kind is not selected";
  frames(2);
  EXPECT_EQ(textAt(material(Item::Milk) + "/TMP_Amount"), "6");
  EXPECT_EQ(textAt(material(Item::Lumber) + "/TMP_Amount"), "2");
  // The milk is sufficient, so its colour serves as the reference for the lumber, and the test
  // need not name either colour.
  const Color valid = component<Text>(material(Item::Milk) + "/TMP_Amount")->color();
  EXPECT_NE(component<Text>(material(Item::Lumber) + "/TMP_Amount")->color(), valid) << "the short one stands out";
  // The button is grey while a material is short; after the missing lumber is added it is expected
  // in green. It can still be tapped when grey, and the tap is answered with a toast.
  EXPECT_EQ(component<Image>(inWindow("UpgradePanel/Button_Upgrade"))->color(), Color::rgba8(200, 200, 200));

  tap(inWindow("UpgradePanel/Button_Upgrade"));  // one lumber short
  ASSERT_TRUE(ToastManager::GetInstance().showing());
  EXPECT_EQ(ToastManager::GetInstance().showing()->title, "Cannot unlock yet");
  // The refused unlock must leave both stocks as they were and record nothing as unlocked.
  EXPECT_EQ(Backpack::Get(Item::Milk), 6);
  EXPECT_EQ(Backpack::Get(Item::Lumber), 1);
  EXPECT_FALSE(mgr().IsUnlocked("Cheese"));

  Backpack::Add(Item::Lumber, 1);
  // The row is tapped without opening the list again, which relies on the refused unlock having
  // left the list open.
  tap(listRow(Item::Cheese));
  frames(2);
  EXPECT_EQ(component<Image>(inWindow("UpgradePanel/Button_Upgrade"))->color(), Color::rgba8(96, 163, 148));
  tap(inWindow("UpgradePanel/Button_Upgrade"));
  // Both stocks end at exactly zero: 6 - 6 milk, and 1 + 1 - 2 lumber.
  EXPECT_EQ(Backpack::Get(Item::Milk), 0);
  EXPECT_EQ(Backpack::Get(Item::Lumber), 0);
  EXPECT_EQ(popup().CurrentProduct, &cheese);
  EXPECT_FALSE(shown(inWindow("SelectionPanel")));
  // A single entry shows that neither the taps on the locked row nor the refused attempt called
  // the callback; the successful unlock selects the kind by itself.
  EXPECT_THAT(selected, ::testing::ElementsAre(&cheese));
  EXPECT_EQ(textAt(inWindow("TimeRow/TMP_FocusTime")), "18min");
  // The unlock and the materials paid for it are saved together.
  PlayerDataMgr& again = restart();
  // The restarted manager has to load its data before it is asked, so the answers below come from
  // the saves and not from the popup's state.
  again.InitData();
  EXPECT_TRUE(again.IsUnlocked("Cheese"));
  EXPECT_EQ(again.GetBackpack(Item::Milk), 0);
}

TEST_F(OrderPopupTest, AKindUnlockedInTheSavesCanBeOrderedAtOnce) {
  // Recorded before the popup opens, so the row is built for a kind that is already unlocked, with
  // a time badge in place of the lock.
  mgr().AddUnlocked("Cheese");
  const Product& milk = shipped(Item::Milk);
  const Product& cheese = shipped(Item::Cheese);
  enter(milk, {&milk, &cheese});
  openList(2);
  EXPECT_FALSE(shown(listRow(Item::Cheese) + "/Lock"));
  EXPECT_EQ(textAt(listRow(Item::Cheese) + "/TimeBadge/TMP_Time"), "18min");
  tap(listRow(Item::Cheese));
  EXPECT_EQ(popup().CurrentProduct, &cheese);
  EXPECT_FALSE(shown(inWindow("UpgradePanel")));
}

// The shipped assets without the focus panel's template.
void useAssetsWithoutAFocusPanel(const std::filesystem::path& dir);

TEST_F(OrderPopupTest, WithoutAFocusPanelThePickButtonOpensNothing) {
  // Must come before enter(), so that the interface and the later panel lookup use the replaced
  // resources.
  useAssetsWithoutAFocusPanel(root / "assets");
  const Product product{"Corn", Item::Wheat, 25};
  enter(product, {&product});
  tap(inWindow("Button_Pick"));
  // The failure shows only after some frames, so the test waits for the log line before checking
  // that no panel exists.
  ASSERT_TRUE(framesUntil([this] {
    return hasLine(log::Level::Error, "[UIMgr] panel template UI/Panel/FocusPanel is missing; nothing opened");
  }));
  EXPECT_EQ(UIMgr::GetInstance().GetPanel<BasePanel>(FocusFlow::kPanelName), nullptr);
}

// Builds an asset tree of symbolic links in which one panel file is absent. Only dir, UI and
// UI/Panel are real directories; everything else links to the staged assets. A linked Panel
// directory would be the staged one itself, and a file added to it would land among the shipped
// assets.
void mirrorAssetsExcept(const std::filesystem::path& dir, const std::string& panelLeftOut) {
  namespace fs = std::filesystem;
  const fs::path staged = QUILLMERE_STAGED_ASSETS;
  // Links each entry of one directory except the named one. The call throws if a link already
  // exists, so the target directory must not have been filled before.
  auto mirror = [](const fs::path& from, const fs::path& to, const std::string& except) {
    fs::create_directories(to);
    for (const auto& entry : fs::directory_iterator(from))
      if (entry.path().filename() != except) fs::create_symlink(entry.path(), to / entry.path().filename());
  };
  // Each level leaves out the directory that the next call creates for real; the last leaves out
  // the panel file.
  mirror(staged, dir, "UI");
  mirror(staged / "UI", dir / "UI", "Panel");
  mirror(staged / "UI" / "Panel", dir / "UI" / "Panel", panelLeftOut);
}

void useAssetsWithoutAFocusPanel(const std::filesystem::path& dir) {
  mirrorAssetsExcept(dir, "FocusPanel.tpl.json");
  // The render assets are registered before the store is made current, so nothing can load from a
  // store that lacks them.
  auto store = std::make_shared<Resources>(dir);
  registerRenderAssets(*store);
  setResources(store);
}

// A focus panel that records the period it is asked to start.
struct RecordingFocusPanel : BasePanel, FocusFlow {
  // The product is kept as an address, so the test can check that the very object of the order was
  // passed on.
  struct Period {
    dotnet::TimeSpan duration;
    const Product* product;
    std::int32_t amount;
  };
  // Static because the panel is created from its template and the test holds no instance
  // beforehand. It outlives a test, so it must be cleared before use.
  static inline std::vector<Period> started;
  void EnterFocusMode(dotnet::TimeSpan focusHMS, const Product& currentProduct, std::int32_t productAmount) override {
    started.push_back({focusHMS, &currentProduct, productAmount});
  }
  // The remaining overrides do nothing or return fixed values; the tests look only at the period
  // started.
  void InitInfo() override {}
  void DeleteTodoData(const TodoData&) override {}
  bool AllowScreenSleepDuringFocus() const override { return false; }
  std::optional<songData> GetCurrentSong() const override { return std::nullopt; }
  void SetCurrentSong(const songData&) override {}
  void OnNativeFocusTimerCompleted() override {}
};

// The shipped assets with a focus panel of the test's own beside the shipped screens.
void useAssetsWithAFocusPanel(const std::filesystem::path& dir) {
  // Leaving out the shipped template matters here as well: writing through a link of that name
  // would overwrite the staged file.
  mirrorAssetsExcept(dir, "FocusPanel.tpl.json");
  // The temporary stream is closed at the end of this statement, so the file is complete before
  // the new store is created.
  std::ofstream(dir / "UI" / "Panel" / "FocusPanel.tpl.json")
      << R"({"name": "FocusPanel", "components": [{"type": "RectTransform", "stretch": true}, {"type": "Tests.FocusPanel"}]})";
  // The name must match the component type in the template above, and be registered before the
  // panel is instantiated.
  ComponentTypes::add<RecordingFocusPanel>("Tests.FocusPanel");
  auto store = std::make_shared<Resources>(dir);
  registerRenderAssets(*store);
  setResources(store);
}

TEST_F(OrderPopupTest, ThePickButtonStartsAPeriodOfTheOrdersMinutesProductAndQuantity) {
  useAssetsWithAFocusPanel(root / "assets");
  RecordingFocusPanel::started.clear();
  const Product product{"Corn", Item::Wheat, 25};
  enter(product, {&product});
  setQuantity(3);
  tap(inWindow("Button_Pick"));
  ASSERT_TRUE(framesUntil([] { return !RecordingFocusPanel::started.empty(); }));
  ASSERT_EQ(RecordingFocusPanel::started.size(), 1u);
  // Three units of 25 minutes make one period of 75, not three periods.
  EXPECT_EQ(RecordingFocusPanel::started[0].duration.TotalMinutes(), 75.0);
  EXPECT_EQ(RecordingFocusPanel::started[0].product, &product);
  EXPECT_EQ(RecordingFocusPanel::started[0].amount, 3);
  EXPECT_NE(UIMgr::GetInstance().GetPanel<RecordingFocusPanel>(FocusFlow::kPanelName), nullptr);
}

TEST_F(OrderPopupTest, ThePopupFloatsAtTheCanvasPointOfItsWorldPoint) {
  const Product product{"Corn", Item::Wheat, 25};
  enter(product, {&product});
  RectTransform* box = component<RectTransform>("OrderPopup");
  const Vec2 resting = box->worldPosition();
  frames(1);
  EXPECT_EQ(box->worldPosition(), resting) << "without a projector the popup stays where it is";
  Vec2 cameraOffset{500, 900};
  // The offset is captured by reference, so changing it later acts as a camera movement without
  // setting a new projector. For the point {4, 0, -2} it gives x = 500 + 40 = 540 and y = 900 - 20
  // = 880.
  popup().SetProjector([&cameraOffset](const WorldPoint& p) { return Vec2{cameraOffset.x + 10 * p.x, cameraOffset.y + 10 * p.z}; });
  frames(1);
  EXPECT_EQ(box->worldPosition(), (Vec2{540, 880}));
  cameraOffset = {400, 1000};  // the camera moved
  // The position is worked out again each frame: 400 + 40 = 440 and 1000 - 20 = 980.
  frames(1);
  EXPECT_EQ(box->worldPosition(), (Vec2{440, 980}));
}

// An area near the canvas's edge: the whole popup stays on the canvas, below the coin bar.
TEST_F(OrderPopupTest, ThePopupOfAnAreaAtTheEdgeStaysWhollyOnTheCanvasBelowTheCoinBar) {
  const Product product{"Corn", Item::Wheat, 25};
  enter(product, {&product});
  RectTransform* box = component<RectTransform>("OrderPopup");
  Vec2 point;
  popup().SetProjector([&point](const WorldPoint&) { return point; });
  const Rect canvas = UiBox::canvas().layout;
  // The first three points lie near the left, the right and the bottom edge. The last has room on
  // all sides and must stay last, because the check after the loop reads the position it leaves.
  for (Vec2 at : {Vec2{30, 300}, Vec2{1060, 150}, Vec2{540, 1910}, Vec2{540, 880}}) {
    point = at;
    frames(1);
    const Rect r = RectTransform::uiBoxOf(box->gameObject()).canvasRect();
    EXPECT_GE(r.x, canvas.x) << at.x << "," << at.y;
    EXPECT_LE(r.right(), canvas.right()) << at.x << "," << at.y;
    // The upper bound is 170 rather than the canvas's own top, to keep the popup clear of the coin
    // bar.
    EXPECT_GE(r.y, 170) << at.x << "," << at.y;
    EXPECT_LE(r.bottom(), canvas.bottom()) << at.x << "," << at.y;
  }
  EXPECT_EQ(box->worldPosition(), (Vec2{540, 880})) << "a popup with room floats at its point";
}

TEST_F(OrderPopupTest, ALanguageChangeShowsTheProductAndTheTimeInTheNewLanguage) {
  const Product& cheese = shipped(Item::Cheese);
  enter(cheese, {&cheese});
  setQuantity(5);  // 90 minutes
  mgr().SetLanguage("简体中文", true);
  // The texts are checked after this call, which must keep the quantity: five units of 18 minutes
  // still make 90, shown as one hour and thirty minutes.
  popup().ApplyLocalization();
  EXPECT_EQ(textAt(inWindow("NamePanel/TMP_Name")), "奶酪");
  EXPECT_EQ(textAt(inWindow("TimeRow/TMP_FocusTime")), "1小时30分钟");
}

}  // namespace
}  // namespace qm::test
