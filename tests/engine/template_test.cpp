// Templates as authors write them: a node that uses another template and changes it, references between
// objects of one template, palette colours, and every mistake reported with its file and node path.
#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/asset_problems.h"
#include "engine/palette.h"
#include "engine/template.h"
#include "engine/ui/ui_fixture.h"

namespace qm::test {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;

// Notes, when it wakes, the names of the objects its references lead to; keeps the lists it is given.
struct Probe : Component {
  // Gives each property its kind, which the template code checks before load() sees a value.
  // `counts` must be whole numbers and exactly two of them; `uses` must be a list of paths to
  // existing templates.
  static PropertyList declaredProperties() {
    return {prop::object("below"), prop::object("self"), prop::object("fromRoot"), prop::objects("list"),
            prop::withLength(prop::integers("counts"), 2), prop::assets<TemplateData>("uses")};
  }
  std::vector<std::string> seen;
  std::vector<std::string> listed;
  nlohmann::json counts, uses;
  void load(const nlohmann::json& props) override {
    // A property that is absent keeps the member's present value, which is null on a new probe.
    // The tests use that null to see that nothing was handed over.
    counts = props.value("counts", counts);
    uses = props.value("uses", uses);
  }
  void awake() override {
    // Reading the references in awake() is the point of the probe: an unresolved one would be
    // noted as "-" here.
    for (const char* p : {"below", "self", "fromRoot"}) seen.push_back(reference(p) ? reference(p)->name() : "-");
    for (GameObject* o : references("list")) listed.push_back(o ? o->name() : "-");
  }
};

class TemplateTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // Registers the name that templates use in "type" and that reports print in parentheses.
    ComponentTypes::add<Probe>("Tests.Probe");
    setResources(std::make_shared<Resources>(QUILLMERE_TEST_FIXTURES "/assets"));
    // Discards reports left over from earlier work, so that a test expecting an empty list sees
    // only its own.
    takeAssetProblems();
  }
  void TearDown() override {
    takeAssetProblems();
    UiTest::TearDown();
    // Comes after the base teardown, so the resources are still set while the scene is being taken
    // down.
    setResources(nullptr);
  }
  GameObject* make(const std::string& doc) {
    TemplateData data(nlohmann::json::parse(doc));
    // The path stands in for a file name: reports about an inline document begin with
    // "Tests/Inline".
    data.setResourcePath("Tests/Inline");
    return instantiateTemplate(data, canvas, &resources());
  }
  // A template whose one child carries `component`.
  GameObject* makeWith(const std::string& component) {
    // The text is pasted between the array's brackets, so it may hold several components separated
    // by commas.
    return make(R"({"name": "Root", "children": [{"name": "Child", "components": [)" + component + "]}]}");
  }
};

TEST_F(TemplateTest, AUsingNodeChangesTheUsedComponentsInsteadOfAddingSecondOnes) {
  // The override is keyed by the name inside the used template, "Label", and renames that node.
  // After that the child is found as "Caption".
  GameObject* row = make(R"({"name": "Row", "children": [{
      "use": "Tests/Badge", "name": "Button_Ok",
      "components": [{"type": "Image", "color": "#00FF00"}, {"type": "CanvasGroup", "alpha": 0.5}],
      "overrides": {"Label": {"name": "Caption", "components": [{"type": "Text", "text": "OK"}]}}}]})");
  GameObject* ok = row->findChild("Button_Ok");
  ASSERT_NE(ok, nullptr);
  // A count of 1 shows that the Image entry was merged into the badge's own Image; adding a second
  // component would give 2.
  EXPECT_EQ(ok->getComponentsInChildren<Image>(true).size(), 1u);
  EXPECT_EQ(ok->getComponent<Image>()->color(), Color::rgba8(0, 255, 0));
  EXPECT_FLOAT_EQ(ok->getComponent<Image>()->radius(), 4) << "what the override leaves out stays";
  EXPECT_FLOAT_EQ(ok->getComponent<CanvasGroup>()->alpha(), 0.5f) << "a type the used root lacks is added";
  GameObject* caption = ok->findChild("Caption");
  ASSERT_NE(caption, nullptr);
  ASSERT_EQ(caption->getComponentsInChildren<Text>(true).size(), 1u);
  EXPECT_EQ(caption->getComponent<Text>()->text(), "OK");
  // The override sets only the text, so 20 comes from the badge; a Text with no size of its own
  // would have 36.
  EXPECT_FLOAT_EQ(caption->getComponent<Text>()->fontSize(), 20);
  EXPECT_TRUE(takeAssetProblems().empty());
}

TEST_F(TemplateTest, ReferencesAreResolvedBeforeAnythingWakes) {
  // "@Icon/Dot" is looked up from the node that carries the component, "@." is that node itself,
  // and "@/Other" starts at the template's root. Other is written after Panel and is inactive, yet
  // Panel's probe must already reach it when it wakes.
  GameObject* root = make(R"({"name": "Root", "children": [
      {"name": "Panel", "components": [{"type": "Tests.Probe", "below": "@Icon/Dot", "self": "@.", "fromRoot": "@/Other",
                                        "list": ["@/Other", "@Icon", "@."]}],
       "children": [{"name": "Icon", "children": [{"name": "Dot"}]}]},
      {"name": "Other", "active": false}]})");
  auto* probe = root->findChild("Panel")->getComponent<Probe>();
  EXPECT_EQ(probe->seen, (std::vector<std::string>{"Dot", "Panel", "Other"}));
  EXPECT_EQ(probe->listed, (std::vector<std::string>{"Other", "Icon", "Panel"})) << "in the list's order";
  EXPECT_TRUE(takeAssetProblems().empty());
}

TEST_F(TemplateTest, PaletteNamesGiveTheirColours) {
  // A "$" before the name asks for a palette entry instead of a hex colour.
  GameObject* root = makeWith(R"({"type": "Image", "color": "$cream"}, {"type": "Button", "pressedColor": "$ink"})");
  GameObject* child = root->findChild("Child");
  EXPECT_EQ(child->getComponent<Image>()->color(), Color::rgba8(0xFF, 0xF8, 0xEC));
  EXPECT_EQ(child->getComponent<Button>()->colors().pressed, Color::rgba8(0x5A, 0x43, 0x30));
  EXPECT_TRUE(takeAssetProblems().empty());
}

TEST_F(TemplateTest, EachMistakeIsReportedWithFileAndNodePathAndLogged) {
  struct Case {
    const char* component;
    // A part of the expected report; some entries also carry the file and node path. List entries
    // are numbered from 0, so "@Gone", the second of two, is reported as list[1].
    const char* report;
  } cases[] = {
      {R"({"type": "Button", "colr": "#FFF"})",
       R"(Tests/Inline: Root/Child.components[0] (Button): unknown property "colr")"},
      {R"({"type": "Text", "fontSize": "big"})", R"("fontSize" must be a number, not "big")"},
      {R"({"type": "Canvas", "sortOrder": 1.5})", R"("sortOrder" must be a whole number)"},
      {R"({"type": "Text", "align": "centre"})", R"("align" must be one of "left", "center", "right")"},
      {R"({"type": "Image", "color": "#12345"})", R"("color" must be a colour)"},
      {R"({"type": "Image", "color": "$rose"})", R"("color": no colour "rose" in the palette UI/palette)"},
      {R"({"type": "Image", "sprite": "Tests/NoSuchSprite"})", R"("sprite": no asset "Tests/NoSuchSprite")"},
      {R"({"type": "Slider", "fillRect": "Fill"})", R"("fillRect" must be an object reference "@path")"},
      {R"({"type": "Slider", "fillRect": "@Fill"})", R"(Root/Child.components[0] (Slider): "fillRect": no object "@Fill")"},
      {R"({"type": "Tests.Probe", "list": "@."})", R"("list" must be an array of object references)"},
      {R"({"type": "Tests.Probe", "list": ["@.", "@Gone"]})", R"((Tests.Probe): "list[1]": no object "@Gone")"},
      {R"({"type": "Tests.Probe", "counts": [1, 2, 3]})", R"("counts" must have 2 entries, not 3)"},
      {R"({"type": "Tests.Probe", "counts": [1, 2.5]})", R"("counts" must be an array of whole numbers)"},
      {R"({"type": "Tests.Probe", "uses": "Tests/Badge"})", R"("uses" must be an array of asset paths)"},
      {R"({"type": "Tests.Probe", "uses": ["Tests/Badge", "Tests/Nope"]})", R"("uses[1]": no asset "Tests/Nope")"},
      {R"({"type": "Nope"})", R"(Root/Child.components[0] (Nope): unknown component type "Nope")"},
  };
  for (const auto& c : cases) {
    // Clearing the log per case means a logged message found below comes from this component and
    // not from an earlier one.
    logs->clear();
    makeWith(c.component);
    // The same text has to turn up in two places, the collected problems and the log. Contains
    // allows other problems beside the expected one.
    EXPECT_THAT(takeAssetProblems(), Contains(HasSubstr(c.report))) << c.component;
    EXPECT_TRUE(logs->contains(c.report)) << c.component;
  }
  // The using node gives no name, so the path shows it as Badge, and the override's key follows in
  // brackets.
  make(R"({"name": "Root", "children": [{"use": "Tests/Badge", "overrides": {"Icon": {"active": false}}}]})");
  EXPECT_THAT(takeAssetProblems(), Contains(HasSubstr(R"(Root/Badge.overrides["Icon"]: no object "Icon" in Tests/Badge)")));
}

TEST_F(TemplateTest, ListsOfNumbersAndAssetsArriveWholeOrNotAtAll) {
  auto* probe = makeWith(R"({"type": "Tests.Probe", "counts": [3, 4.0], "uses": ["Tests/Badge", "Tests/Cell"]})")
                    ->findChild("Child")
                    ->getComponent<Probe>();
  // 4.0 passes as a whole number, while 2.5 in the table of mistakes does not.
  EXPECT_EQ(probe->counts, nlohmann::json::parse("[3, 4.0]"));
  EXPECT_EQ(probe->uses, nlohmann::json::parse(R"(["Tests/Badge", "Tests/Cell"])"));
  EXPECT_TRUE(takeAssetProblems().empty());

  // One count where two are declared, and one missing asset out of two. The reports this causes
  // are not checked here; TearDown discards them.
  probe = makeWith(R"({"type": "Tests.Probe", "counts": [3], "uses": ["Tests/Badge", "Tests/Nope"]})")
              ->findChild("Child")
              ->getComponent<Probe>();
  EXPECT_TRUE(probe->counts.is_null()) << "a list of the wrong length is not handed on in part";
  EXPECT_TRUE(probe->uses.is_null()) << "nor one with a missing asset";
}

TEST_F(TemplateTest, AValueOfTheWrongKindLeavesTheDefault) {
  GameObject* root = makeWith(R"({"type": "Text", "text": "Hi", "fontSize": "big", "align": "centre"})");
  auto* text = root->findChild("Child")->getComponent<Text>();
  // A bad property is skipped on its own: the text next to it in the same component still arrives.
  EXPECT_EQ(text->text(), "Hi");
  EXPECT_FLOAT_EQ(text->fontSize(), 36) << "the default size";
  EXPECT_EQ(text->alignment(), HAlign::Left);
}

TEST_F(TemplateTest, APaletteEntryThatIsNoColourIsReported) {
  const auto file = std::filesystem::path(::testing::TempDir()) / "palette_with_a_bad_entry.json";
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before decodePalette reads it.
  std::ofstream(file) << R"({"cream": "#FFF8EC", "sky": "blue"})";
  auto palette = std::dynamic_pointer_cast<Palette>(decodePalette(file, "UI/palette"));
  // Removed before the first assertion, since a failing ASSERT leaves the test and would leave the
  // file behind.
  std::filesystem::remove(file);
  // The cast gives null if the decoder returned another kind of asset, so this has to hold before
  // the palette is used.
  ASSERT_NE(palette, nullptr);
  // One bad entry does not cost the palette its good ones.
  EXPECT_NE(palette->find("cream"), nullptr);
  EXPECT_EQ(palette->find("sky"), nullptr);
  EXPECT_THAT(takeAssetProblems(), Contains(HasSubstr(R"(UI/palette: "sky" is not a colour)")));
}

}  // namespace
}  // namespace qm::test
