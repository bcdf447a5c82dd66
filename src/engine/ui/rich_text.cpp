/*
 * Turns label markup into spans of equal look in one pass. Recognised tags only push to or pop
 * from the colour and underline stacks, and emit compares the current look with the last span to
 * extend it or start another. stripRichText joins the same spans, so both functions agree on what
 * counts as a tag.
 */
#include "engine/ui/rich_text.h"

#include <optional>

namespace qm {

namespace {

struct Style {
  std::optional<Color> color;
  bool underline = false;
};

class Parser {
 public:
  explicit Parser(std::string_view m) : m_(m) {}

  std::vector<TextSpan> run() {
    size_t i = 0;
    while (i < m_.size()) {
      if (m_[i] == '<') {
        size_t close = m_.find('>', i + 1);
        // A refused tag shows only its '<', and scanning goes on right after it: in "a<b<u>c" the
        // text "b<u" is refused, yet <u> is still found and underlines the c.
        if (close != std::string_view::npos && tag(m_.substr(i + 1, close - i - 1))) {
          i = close + 1;
          continue;
        }
      }
      emit(m_[i]);
      ++i;
    }
    return std::move(out_);
  }

 private:
  // Applies a tag's effect; false when it is not one of ours (it then shows as text).
  bool tag(std::string_view t) {
    if (t == "u") {
      underlines_.push_back(true);
      return true;
    }
    if (t == "/u") {
      if (!underlines_.empty()) underlines_.pop_back();
      return true;
    }
    if (t == "/color") {
      if (!colors_.empty()) colors_.pop_back();
      return true;
    }
    constexpr std::string_view kColor = "color=";
    if (t.substr(0, kColor.size()) == kColor) {
      std::string_view value = t.substr(kColor.size());
      // The size test keeps front() off an empty value and a lone quote from counting as a pair.
      if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
      if (auto c = Color::fromHex(value)) {
        colors_.push_back(*c);
        return true;
      }
    }
    return false;
  }

  void emit(char ch) {
    std::optional<Color> color = colors_.empty() ? std::nullopt : std::optional<Color>(colors_.back());
    bool underline = !underlines_.empty();
    if (out_.empty() || out_.back().color != color || out_.back().underline != underline)
      out_.push_back(TextSpan{"", color, underline});
    out_.back().text.push_back(ch);
  }

  std::string_view m_;
  // The last entry is the innermost colour, so a pop brings the outer one back.
  std::vector<Color> colors_;
  std::vector<bool> underlines_;
  std::vector<TextSpan> out_;
};

}  // namespace

std::vector<TextSpan> parseRichText(std::string_view markup) { return Parser(markup).run(); }

std::string stripRichText(std::string_view markup) {
  std::string out;
  for (auto& s : parseRichText(markup)) out += s.text;
  return out;
}

}  // namespace qm
