#pragma once
// A label: text in a font at a size, coloured, aligned in its box, wrapped or not, with what to do when it
// does not fit, and rich-text markup (see rich_text.h) unless turned off. Texts are no hit targets unless
// asked (a button's caption must not steal its clicks).
//   {"type":"Text", "text":"提示", "font":"Fonts/SimplifiedChinese", "fontSize":48, "color":"#4A3B2A",
//    "align":"center", "valign":"middle", "wrap":true, "overflow":"overflow"|"truncate"|"ellipsis",
//    "richText":true, "lineSpacing":1, "raycastTarget":false}
// "align" is "left", "center" or "right"; "valign" is "top", "middle" or "bottom". Without a font the text
// uses "Fonts/English" from the resource store.
#include <memory>
#include <string>
#include <vector>

#include "engine/render/text_layout.h"
#include "engine/ui/graphic.h"

namespace qm {

class Font;

class Text : public Graphic {
 public:
  static constexpr const char* kDefaultFontPath = "Fonts/English";

  Text() : Graphic(false) {}

  const std::string& text() const { return text_; }
  void setText(std::string text);
  // The text without markup, as shown.
  std::string plainText() const;
  const std::vector<TextSpan>& spans() const { return spans_; }

  // The font in use: the one set, else the default one from the resource store (null when none loads).
  std::shared_ptr<Font> font() const;
  void setFont(std::shared_ptr<Font> font);
  // Loads from the resource store; false (font unchanged, with a warning) when it is missing.
  bool setFont(const std::string& resourcePath);

  float fontSize() const { return fontSize_; }
  void setFontSize(float size);
  HAlign alignment() const { return options_.hAlign; }
  void setAlignment(HAlign a);
  VAlign verticalAlignment() const { return options_.vAlign; }
  void setVerticalAlignment(VAlign a);
  bool wrap() const { return options_.wrap; }
  void setWrap(bool on);
  TextOverflow overflow() const { return options_.overflow; }
  void setOverflow(TextOverflow o);
  float lineSpacing() const { return options_.lineSpacing; }
  void setLineSpacing(float s);
  bool richText() const { return richText_; }
  void setRichText(bool on);
  const TextOptions& options() const { return options_; }

  // The size the text needs, wrapped at its box's width when it wraps (0,0 without a font).
  Vec2 preferredSize() const;

  void draw(Renderer& renderer, const Rect& box, float alpha) override;
  std::optional<std::string> scriptText() const override { return plainText(); }
  void load(const nlohmann::json& props) override;
  static PropertyList declaredProperties();

 private:
  void reparse();

  std::string text_;
  std::vector<TextSpan> spans_;
  mutable std::shared_ptr<Font> font_;
  mutable bool defaultTried_ = false;
  float fontSize_ = 36;
  TextOptions options_{};
  bool richText_ = true;
};

}  // namespace qm
