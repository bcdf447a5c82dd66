/*
 * Turns JSON text into field values in one forward pass, without building a tree. A Parser holds
 * the cursor over the text; its methods each consume one construct and throw ParseFailure at the
 * first error, which the two entry points catch and turn into a message with a byte offset.
 * readObjectInto matches member names to slots and lets ValueReader choose the parse from the
 * slot's target type, while readObjectKeys walks the same grammar and keeps just the names. The
 * text is viewed, not copied, so it must stay alive for the whole call.
 */
#include "core/save/json/json_reader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>
#include <unordered_set>
#include <utility>

#include "core/save/json/utf8.h"

namespace qm::json {

namespace {

// Thrown inside the parser only; the entry points turn it into a Status.
struct ParseFailure {
  // Counted in bytes from the start of the text, with a leading byte-order mark included.
  std::size_t offset;
  std::string what;
};

// Takes an int so that the -1 from peek() can be passed straight in and counts as no digit.
bool isDigit(int c) { return c >= '0' && c <= '9'; }

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The power of ten of a number token's leading digit (0 for "5", -3 for "0.005", 2 for "1.5e2"), used only to
// tell overflow from underflow when a token is outside even the double range. Saturates rather than wraps.
long long decimalMagnitude(std::string_view token) {
  // The token must already have passed numberToken: the indexing here and after the 'e' relies on
  // its grammar.
  std::size_t i = token[0] == '-' ? 1 : 0;
  long long intDigits = 0;
  long long leadingFractionZeros = 0;
  bool sawNonZero = false;
  for (; i < token.size() && isDigit(token[i]); ++i) {
    if (token[i] != '0') sawNonZero = true;
    if (sawNonZero) ++intDigits;
  }
  if (i < token.size() && token[i] == '.') {
    for (++i; i < token.size() && isDigit(token[i]); ++i) {
      if (!sawNonZero && token[i] == '0') ++leadingFractionZeros;
      else sawNonZero = true;
    }
  }
  // With "1.5e2" there is one integer digit, giving 0, and the exponent makes it 2. With "0.005"
  // two zeros follow the point, giving -(2 + 1) = -3.
  long long magnitude = intDigits > 0 ? intDigits - 1 : -(leadingFractionZeros + 1);
  if (i < token.size() && (token[i] == 'e' || token[i] == 'E')) {
    ++i;
    const bool negative = token[i] == '-';
    if (token[i] == '+' || token[i] == '-') ++i;
    long long exponent = 0;
    // The cap keeps the next multiplication by ten far inside long long, however many exponent
    // digits the token has.
    for (; i < token.size(); ++i) exponent = std::min(exponent * 10 + (token[i] - '0'), 1'000'000'000'000LL);
    magnitude += negative ? -exponent : exponent;
  }
  return magnitude;
}

// A cursor over the text. Whitespace is skipped before a token rather than after it, so a failure
// raised after peek() points at the offending byte and not at the blanks before it.
class Parser {
 public:
  explicit Parser(std::string_view text) : text_(text) {
    if (text_.substr(0, 3) == "\xEF\xBB\xBF") pos_ = 3;
  }

  // Callers count on this not returning: several functions end in a fail() instead of a return
  // value. A message built with describeNext() is evaluated first, which moves the cursor past
  // whitespace before the offset is taken.
  [[noreturn]] void fail(std::string what) const { throw ParseFailure{pos_, std::move(what)}; }

  void skipSpace() {
    while (pos_ < text_.size()) {
      const char c = text_[pos_];
      if (c != ' ' && c != '\t' && c != '\n' && c != '\r') break;
      ++pos_;
    }
  }

  // The next byte after whitespace, or -1 at the end.
  int peek() {
    skipSpace();
    // The cast keeps a byte such as 0xFF at 255; as a signed char it would be -1 and look like the
    // end of the text.
    return pos_ < text_.size() ? static_cast<unsigned char>(text_[pos_]) : -1;
  }

  // Skips whitespace even when the answer is false, but moves past the character itself only on a
  // match.
  bool consume(char c) {
    if (peek() != static_cast<unsigned char>(c)) return false;
    ++pos_;
    return true;
  }

  void expect(char c, const char* what) {
    if (!consume(c)) fail(std::string("expected ") + what + ", found " + describeNext());
  }

  std::string describeNext() {
    switch (peek()) {
      case -1: return "the end of the text";
      case '"': return "a string";
      case '{': return "an object";
      case '[': return "an array";
      case 't':
      case 'f': return "a literal (true/false?)";
      case 'n': return "a literal (null?)";
      case '-': return "a number";
      default: break;
    }
    if (isDigit(peek())) return "a number";
    // The end of the text has already returned above, so there is a byte to index here.
    const auto byte = static_cast<unsigned char>(text_[pos_]);
    static constexpr char kHex[] = "0123456789ABCDEF";
    // Printable bytes are shown as themselves; others, such as a stray 0x80, in hexadecimal so the
    // message stays plain ASCII.
    if (byte >= 0x20 && byte < 0x7F) return std::string("'") + static_cast<char>(byte) + "'";
    return std::string("byte 0x") + kHex[byte >> 4] + kHex[byte & 0xF];
  }

  void finish() {
    if (peek() != -1) fail("unexpected text after the end of the document: " + describeNext());
  }

  // The cursor must already be on the first letter. Just the word's own length is compared, so
  // "nullx" passes here and the x is refused by whatever expects a comma, a bracket or the end
  // next.
  void literal(std::string_view word) {
    if (text_.substr(pos_, word.size()) != word) fail("invalid literal, expected " + std::string(word));
    pos_ += word.size();
  }

  // A number token as RFC 8259 spells it; `integral` tells whether it had neither fraction nor exponent.
  std::string_view numberToken(bool& integral) {
    skipSpace();
    const std::size_t start = pos_;
    if (pos_ < text_.size() && text_[pos_] == '-') ++pos_;
    if (pos_ < text_.size() && text_[pos_] == '0') {
      ++pos_;
    } else if (pos_ < text_.size() && text_[pos_] >= '1' && text_[pos_] <= '9') {
      while (pos_ < text_.size() && isDigit(text_[pos_])) ++pos_;
    } else {
      fail("invalid number");
    }
    integral = true;
    if (pos_ < text_.size() && text_[pos_] == '.') {
      ++pos_;
      if (pos_ >= text_.size() || !isDigit(text_[pos_])) fail("invalid number: a digit must follow '.'");
      while (pos_ < text_.size() && isDigit(text_[pos_])) ++pos_;
      integral = false;
    }
    if (pos_ < text_.size() && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
      ++pos_;
      if (pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '-')) ++pos_;
      if (pos_ >= text_.size() || !isDigit(text_[pos_])) fail("invalid number: the exponent has no digits");
      while (pos_ < text_.size() && isDigit(text_[pos_])) ++pos_;
      integral = false;
    }
    // Reached with a digit only after a lone zero, since the other branches take all the digits
    // they find: in "012" the zero is consumed and the 1 is left over.
    if (pos_ < text_.size() && isDigit(text_[pos_])) fail("invalid number: a leading zero");
    // A view into the text, not a copy; it includes the minus sign.
    return text_.substr(start, pos_ - start);
  }

  // A string (positioned at its opening quote, after whitespace) decoded into `out`.
  void string(std::string& out) {
    // Callers pass the same buffer again and again, so what it held before must go.
    out.clear();
    expect('"', "a string");
    for (;;) {
      // Plain ASCII in one piece: this is nearly all of a save file.
      std::size_t run = pos_;
      while (run < text_.size()) {
        const auto byte = static_cast<unsigned char>(text_[run]);
        if (byte < 0x20 || byte >= 0x80 || byte == '"' || byte == '\\') break;
        ++run;
      }
      out.append(text_, pos_, run - pos_);
      pos_ = run;
      if (pos_ >= text_.size()) fail("unterminated string");
      const auto byte = static_cast<unsigned char>(text_[pos_]);
      if (byte == '"') {
        ++pos_;
        return;
      }
      if (byte == '\\') {
        escape(out);
      } else if (byte < 0x20) {
        fail("a control character inside a string must be escaped");
      } else {
        // decodeUtf8 moves the cursor by at least one byte even on damaged input, so the loop
        // makes progress.
        appendUtf8(out, decodeUtf8(text_, pos_));
      }
    }
  }

  // Any value, checked and dropped.
  void skipValue(int depth) {
    // `depth` is the level of the value about to be read, and the check bounds the recursion and
    // so the stack. An empty array may sit at level 64, but a number inside it would be level 65
    // and is refused.
    if (depth > kMaxNestingDepth) fail("nested deeper than " + std::to_string(kMaxNestingDepth) + " levels");
    switch (peek()) {
      case '{':
        ++pos_;
        // The empty object needs its own exit because the loop demands a member first. For the
        // same reason a trailing comma is an error: after it another member name is expected.
        if (consume('}')) return;
        do {
          string(scratch_);
          expect(':', "':'");
          skipValue(depth + 1);
        } while (consume(','));
        expect('}', "',' or '}'");
        return;
      case '[':
        ++pos_;
        if (consume(']')) return;
        do {
          // In "[1,]" this is called again after the comma, meets the ']' and fails with "expected
          // a value".
          skipValue(depth + 1);
        } while (consume(','));
        expect(']', "',' or ']'");
        return;
      case '"':
        string(scratch_);
        return;
      case 't':
        literal("true");
        return;
      case 'f':
        literal("false");
        return;
      case 'n':
        literal("null");
        return;
      default: {
        bool integral = false;
        if (peek() == '-' || isDigit(peek())) {
          numberToken(integral);
          return;
        }
        fail("expected a value, found " + describeNext());
      }
    }
  }

  // Elements of an array into `read`, one call per element.
  template <class ReadElement>
  void array(ReadElement&& read) {
    expect('[', "an array");
    if (consume(']')) return;
    do {
      read();
    } while (consume(','));
    expect(']', "',' or ']'");
  }

  int32_t int32() {
    if (peek() != '-' && !isDigit(peek())) fail("expected an integer, found " + describeNext());
    bool integral = false;
    // peek() has already skipped the whitespace, so this is the token's first byte, and range
    // errors point there.
    const std::size_t start = pos_;
    const std::string_view token = numberToken(integral);
    if (!integral) failAt(start, "expected an integer, found " + std::string(token));
    int32_t value = 0;
    // The token holds nothing but an optional minus and digits by now, so the error code alone
    // decides: 3000000000 comes back as out of range.
    const auto result = std::from_chars(token.data(), token.data() + token.size(), value);
    if (result.ec != std::errc()) failAt(start, std::string(token) + " is out of the int32 range");
    return value;
  }

  // Works in three steps, each for tokens the one before could not settle: parse as float, parse
  // as double and narrow by hand, and finally judge by the power of ten alone.
  float number() {
    if (peek() == '"') {
      // The writer's spelling of the values JSON has no number for.
      const std::size_t start = pos_;
      string(scratch_);
      if (scratch_ == "NaN") return std::numeric_limits<float>::quiet_NaN();
      if (scratch_ == "Infinity") return std::numeric_limits<float>::infinity();
      if (scratch_ == "-Infinity") return -std::numeric_limits<float>::infinity();
      failAt(start, "expected a number, found a string");
    }
    if (peek() != '-' && !isDigit(peek())) fail("expected a number, found " + describeNext());
    bool integral = false;
    const std::size_t start = pos_;
    const std::string_view token = numberToken(integral);
    const char* first = token.data();
    const char* last = first + token.size();
    float value = 0;
    auto result = std::from_chars(first, last, value);
    if (result.ec == std::errc()) return value;
    // Out of the float range, or at its very edge, where the float parse may refuse a value that still
    // rounds to the largest float: decide through the double.
    double wide = 0;
    result = std::from_chars(first, last, wide);
    if (result.ec == std::errc()) {
      // Half an ulp above the largest float still rounds down to it; from there on it would be infinite.
      constexpr double kLimit = 3.4028235677973366e38;
      const double magnitude = std::fabs(wide);
      if (magnitude >= kLimit) failAt(start, std::string(token) + " is out of the float range");
      // If 3.4028235e38 gets this far, it lies between the largest float (about 3.40282347e38) and
      // the limit, so it becomes that largest float with its sign kept.
      if (magnitude > std::numeric_limits<float>::max()) {
        return wide < 0 ? -std::numeric_limits<float>::max() : std::numeric_limits<float>::max();
      }
      // Tiny values end here: 1e-50 is a normal double but too small for a float, and narrows to
      // zero.
      return static_cast<float>(wide);
    }
    // Too extreme even for a double, which leaves no value to compare. 1e-400 has magnitude -400
    // and becomes zero with its sign; 1e400 has 400 and is an error.
    if (decimalMagnitude(token) < 0) return token[0] == '-' ? -0.0f : 0.0f;
    failAt(start, std::string(token) + " is out of the float range");
  }

  bool boolean() {
    switch (peek()) {
      case 't':
        literal("true");
        return true;
      case 'f':
        literal("false");
        return false;
      default: fail("expected true or false, found " + describeNext());
    }
  }

  // Null gives an unset value, whereas "" gives a set but empty string; the two stay distinct.
  std::optional<std::string> optionalString() {
    if (peek() == 'n') {
      literal("null");
      return std::nullopt;
    }
    if (peek() != '"') fail("expected a string or null, found " + describeNext());
    std::string out;
    string(out);
    return out;
  }

  std::size_t position() const { return pos_; }

 private:
  // For errors noticed after a token was consumed, when the cursor already stands behind it.
  [[noreturn]] void failAt(std::size_t offset, std::string what) const { throw ParseFailure{offset, std::move(what)}; }

  // Called with the cursor on the backslash; leaves it after the whole escape, including the
  // second half of a surrogate pair.
  void escape(std::string& out) {
    ++pos_;  // the backslash
    if (pos_ >= text_.size()) fail("unterminated string");
    const char c = text_[pos_++];
    switch (c) {
      case '"': out += '"'; return;
      case '\\': out += '\\'; return;
      case '/': out += '/'; return;
      case 'b': out += '\b'; return;
      case 'f': out += '\f'; return;
      case 'n': out += '\n'; return;
      case 'r': out += '\r'; return;
      case 't': out += '\t'; return;
      case 'u': break;
      default:
        // Steps back so the reported offset is that of the unknown letter.
        --pos_;
        fail("invalid escape sequence");
    }
    char32_t unit = hex4();
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      // A high surrogate pairs only with a low one written right after it.
      if (text_.substr(pos_, 2) == "\\u") {
        const std::size_t save = pos_;
        pos_ += 2;
        const char32_t low = hex4();
        if (low >= 0xDC00 && low <= 0xDFFF) {
          appendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
          return;
        }
        pos_ = save;  // not a partner: read it again as a character of its own
      }
      unit = kReplacementCharacter;
    } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
      unit = kReplacementCharacter;
    }
    appendUtf8(out, unit);
  }

  // Reads exactly four digits, so the result is at most 0xFFFF; on a bad digit the cursor stays on
  // it for the error offset.
  char32_t hex4() {
    char32_t value = 0;
    for (int i = 0; i < 4; ++i) {
      const int digit = pos_ < text_.size() ? hexValue(text_[pos_]) : -1;
      if (digit < 0) fail("\\u must be followed by four hexadecimal digits");
      value = value * 16 + static_cast<char32_t>(digit);
      ++pos_;
    }
    return value;
  }

  std::string_view text_;
  std::size_t pos_ = 0;
  // Shared buffer for strings that are checked or compared and then dropped. The next such string
  // overwrites it, at any nesting level, so its content must be used at once.
  std::string scratch_;
};

// With length 5, {1,2,3} becomes {1,2,3,0,0}; with length 2 it becomes {1,2}. Zero leaves the
// array as stored.
void fitLength(std::vector<int32_t>& values, std::size_t length) {
  if (length > 0) values.resize(length, 0);
}

// Visitor over FieldTarget: the pointer type held by the slot selects the overload and with it the
// JSON type that is accepted. A new alternative in FieldTarget needs an overload here or the visit
// does not compile.
struct ValueReader {
  Parser& parser;
  std::size_t fixedLength;

  void operator()(int32_t* out) const { *out = parser.int32(); }
  void operator()(float* out) const { *out = parser.number(); }
  void operator()(bool* out) const { *out = parser.boolean(); }
  void operator()(std::optional<std::string>* out) const { *out = parser.optionalString(); }
  void operator()(std::vector<int32_t>* out) const {
    // Filled locally and moved at the end, so an error halfway through the array leaves the target
    // as it was.
    std::vector<int32_t> values;
    parser.array([&] { values.push_back(parser.int32()); });
    fitLength(values, fixedLength);
    *out = std::move(values);
  }
  void operator()(std::vector<std::string>* out) const {
    std::vector<std::string> values;
    parser.array([&] {
      if (parser.peek() != '"') parser.fail("expected a string, found " + parser.describeNext());
      parser.string(values.emplace_back());
    });
    *out = std::move(values);
  }
};

// `hint` is the index to try first and is advanced past each match; the caller starts it at 0. An
// unknown name leaves it unchanged, so the next known member can still match directly.
const FieldSlot* findSlot(std::span<const FieldSlot> slots, std::string_view name, std::size_t& hint) {
  // Files are written in field order, so the slot after the last match is nearly always the one.
  if (hint < slots.size() && slots[hint].name == name) return &slots[hint++];
  // Handles members out of order or repeated. With slots a, b, c and a file ordered c, a, b, both
  // c and a are found by this scan, then b matches through the hint.
  for (std::size_t i = 0; i < slots.size(); ++i) {
    if (slots[i].name == name) {
      hint = i + 1;
      return &slots[i];
    }
  }
  return nullptr;
}

std::string describe(const ParseFailure& failure) {
  return failure.what + " (at byte " + std::to_string(failure.offset) + ")";
}

}  // namespace

Status readObjectInto(std::string_view text, std::span<const FieldSlot> slots) {
  Parser parser(text);
  try {
    if (parser.peek() == -1) parser.fail("the document is empty");
    if (parser.peek() != '{') parser.fail("the document is not a JSON object: it starts with " + parser.describeNext());
    parser.expect('{', "'{'");
    if (!parser.consume('}')) {
      std::string name;
      std::size_t hint = 0;
      do {
        if (parser.peek() != '"') parser.fail("expected a member name, found " + parser.describeNext());
        parser.string(name);
        parser.expect(':', "':'");
        const FieldSlot* slot = findSlot(slots, name, hint);
        if (!slot) {
          // Level 2, because the enclosing object is level 1. The continue goes to the loop
          // condition, so the following comma is still consumed.
          parser.skipValue(2);
          continue;
        }
        try {
          std::visit(ValueReader{parser, slot->fixedLength}, slot->target);
        } catch (ParseFailure& failure) {
          // The exception is caught by non-const reference and rethrown bare, so the outer handler
          // sees this same object with the member's name in front.
          failure.what = "member \"" + name + "\": " + failure.what;
          throw;
        }
      } while (parser.consume(','));
      parser.expect('}', "',' or '}'");
    }
    // Trailing text is noticed after the slots have been filled, one of the ways a failure can
    // leave them written.
    parser.finish();
  } catch (const ParseFailure& failure) {
    return Status::failure(describe(failure));
  }
  return Status::success();
}

bool ObjectKeys::has(std::string_view key) const { return std::find(keys.begin(), keys.end(), key) != keys.end(); }

ObjectKeys readObjectKeys(std::string_view text) {
  ObjectKeys result;
  Parser parser(text);
  try {
    if (parser.peek() == -1) parser.fail("the document is empty");
    if (parser.peek() != '{') {
      // The value is still parsed to its end, so that broken text is reported as Invalid and not
      // as NotAnObject. It is the top level itself, hence depth 1.
      parser.skipValue(1);
      parser.finish();
      result.shape = ObjectKeys::Shape::NotAnObject;
      return result;
    }
    parser.expect('{', "'{'");
    if (!parser.consume('}')) {
      std::string name;
      std::unordered_set<std::string> seen;
      do {
        if (parser.peek() != '"') parser.fail("expected a member name, found " + parser.describeNext());
        parser.string(name);
        parser.expect(':', "':'");
        parser.skipValue(2);
        if (seen.insert(name).second) result.keys.push_back(name);
      } while (parser.consume(','));
      parser.expect('}', "',' or '}'");
    }
    parser.finish();
    // Set after finish(), because trailing text must still be able to make the document Invalid.
    result.shape = ObjectKeys::Shape::Object;
  } catch (const ParseFailure& failure) {
    result.shape = ObjectKeys::Shape::Invalid;
    // Names collected before the error are dropped, so an invalid document does not offer a
    // partial list.
    result.keys.clear();
    result.error = describe(failure);
  }
  return result;
}

}  // namespace qm::json
