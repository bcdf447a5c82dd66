/*
 * Holds a string with its font and layout options, and draws it as a list of spans. spans_ is
 * derived from text_ and richText_, so whatever changes either must call reparse before
 * lookChanged. Drawing works from the spans, while measuring works from the plain string with the
 * markup stripped. The font is looked up on first need if none was set, and both drawing and
 * measuring cope with having none.
 */
#include "engine/ui/text.h"

#include <nlohmann/json.hpp>

#include "engine/log.h"
#include "engine/object.h"
#include "engine/render/font.h"
#include "engine/render/renderer.h"
#include "engine/resources.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/rich_text.h"
#include "engine/ui/ui_json.h"

namespace qm {

void Text::reparse() {
  if (richText_) spans_ = parseRichText(text_);
  else if (text_.empty()) spans_.clear();
  else spans_ = {TextSpan{text_, std::nullopt, false}};
}

void Text::setText(std::string text) {
  if (text == text_) return;
  // The new string must be in place first, since reparse reads text_.
  text_ = std::move(text);
  reparse();
  lookChanged();
}

std::string Text::plainText() const { return richText_ ? stripRichText(text_) : text_; }

std::shared_ptr<Font> Text::font() const {
  // The default font is tried once and the result kept, so a failed load is not repeated on every
  // draw and measurement. A font that was set explicitly skips the lookup.
  if (!font_ && !defaultTried_) {
    defaultTried_ = true;
    if (hasResources()) font_ = resources().load<Font>(kDefaultFontPath);
  }
  return font_;
}

void Text::setFont(std::shared_ptr<Font> font) {
  if (font == font_) return;
  font_ = std::move(font);
  lookChanged();
}

bool Text::setFont(const std::string& resourcePath) {
  std::shared_ptr<Font> f = hasResources() ? resources().load<Font>(resourcePath) : nullptr;
  // A failed load keeps the current font; the caller learns of it from the return value and the
  // log.
  if (!f) {
    log::warning("[UI] no font \"" + resourcePath + "\" for " + gameObject().name());
    return false;
  }
  setFont(std::move(f));
  return true;
}

void Text::setFontSize(float size) {
  // As in the other setters here, setting the same value again returns before lookChanged, so
  // repeated calls cost nothing further.
  if (size == fontSize_) return;
  fontSize_ = size;
  lookChanged();
}
void Text::setAlignment(HAlign a) {
  if (a == options_.hAlign) return;
  options_.hAlign = a;
  lookChanged();
}
void Text::setVerticalAlignment(VAlign a) {
  if (a == options_.vAlign) return;
  options_.vAlign = a;
  lookChanged();
}
void Text::setWrap(bool on) {
  if (on == options_.wrap) return;
  options_.wrap = on;
  lookChanged();
}
void Text::setOverflow(TextOverflow o) {
  if (o == options_.overflow) return;
  options_.overflow = o;
  lookChanged();
}
void Text::setLineSpacing(float s) {
  if (s == options_.lineSpacing) return;
  options_.lineSpacing = s;
  lookChanged();
}
void Text::setRichText(bool on) {
  if (on == richText_) return;
  richText_ = on;
  // The same string splits into different spans in the other mode, so the old ones cannot be kept.
  reparse();
  lookChanged();
}

Vec2 Text::preferredSize() const {
  auto f = font();
  // Without a font nothing can be measured, and the size is zero.
  if (!f) return {};
  float wrapWidth = kNoWrap;
  if (options_.wrap)
    if (auto* rt = gameObject().getComponent<RectTransform>()) wrapWidth = rt->layoutRect().w;
  // Measured at the unscaled font size, unlike draw, which applies the world scale.
  return measureText(*f, fontSize_, plainText(), wrapWidth, options_.lineSpacing);
}

void Text::draw(Renderer& renderer, const Rect& box, float alpha) {
  Color c = drawColor(alpha);
  // Invisible or empty text returns before font() is called, so it does not set off the default
  // font's load.
  if (c.a <= 0 || spans_.empty()) return;
  auto f = font();
  if (!f) return;
  float size = fontSize_;
  // The vertical scale alone sets the glyph size: font size 20 at a world scale of 1.5 is drawn at
  // 30, whatever the horizontal scale.
  if (auto* rt = gameObject().getComponent<RectTransform>()) size *= rt->worldScale().y;
  if (size <= 0) return;
  renderer.drawTextSpans(*f, size, spans_, box, c, options_);
}

PropertyList Text::declaredProperties() {
  return Graphic::declaredProperties() +
         PropertyList{prop::boolean("richText"),
                      prop::text("text"),
                      prop::asset<Font>("font"),
                      prop::number("fontSize"),
                      prop::oneOf("align", {"left", "center", "right"}),
                      prop::oneOf("valign", {"top", "middle", "bottom"}),
                      prop::oneOf("overflow", {"truncate", "ellipsis", "overflow"}),
                      prop::boolean("wrap"),
                      prop::number("lineSpacing")};
}

void Text::load(const nlohmann::json& props) {
  Graphic::load(props);
  // richText and text go straight into their fields, bypassing the setters, so the spans are out
  // of date until reparse runs at the end. Parsing there, once both are read, uses the right mode
  // and happens only once.
  uijson::read(props, "richText", richText_);
  uijson::read(props, "text", text_);
  std::string fontPath;
  uijson::read(props, "font", fontPath);
  // An empty path keeps the present font, and a path that fails to load only logs a warning.
  if (!fontPath.empty()) setFont(fontPath);
  uijson::read(props, "fontSize", fontSize_);
  std::string align, valign, overflow;
  uijson::read(props, "align", align);
  uijson::read(props, "valign", valign);
  uijson::read(props, "overflow", overflow);
  // A word that matches none of the choices leaves the option unchanged, here and for valign and
  // overflow below.
  if (align == "center") options_.hAlign = HAlign::Center;
  else if (align == "right") options_.hAlign = HAlign::Right;
  else if (align == "left") options_.hAlign = HAlign::Left;
  if (valign == "middle") options_.vAlign = VAlign::Middle;
  else if (valign == "bottom") options_.vAlign = VAlign::Bottom;
  else if (valign == "top") options_.vAlign = VAlign::Top;
  if (overflow == "truncate") options_.overflow = TextOverflow::Truncate;
  else if (overflow == "ellipsis") options_.overflow = TextOverflow::Ellipsis;
  else if (overflow == "overflow") options_.overflow = TextOverflow::Overflow;
  uijson::read(props, "wrap", options_.wrap);
  uijson::read(props, "lineSpacing", options_.lineSpacing);
  reparse();
  lookChanged();
}

}  // namespace qm
