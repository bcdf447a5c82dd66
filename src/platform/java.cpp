/*
 * Reads and prints values that cross the Java boundary. The typed readers return the held
 * alternative, widen numbers where no Java cast is needed, and otherwise end in one shared helper
 * that throws the matching Java exception. That helper builds its message with the same text form
 * that call records use.
 */
#include "platform/java.h"

#include <charconv>

#include "platform/android.h"

namespace qm::platform {
namespace {

// Must stay noreturn, because the readers below end with this call and have no return after it. A
// long 5 read through asInt gives "5 cannot be cast to int".
[[noreturn]] void wrongType(const JavaValue& v, const char* wanted) {
  if (isNull(v)) throw JavaException("java.lang.NullPointerException", std::string("null where ") + wanted + " expected");
  throw JavaException("java.lang.ClassCastException", describe(v) + " cannot be cast to " + wanted);
}

// Instantiated per type so a float is printed at its own precision: 0.1f gives "0.1", while
// widening it to double first would expose extra digits. The shortest form fits well within 64
// characters, and 2.0 prints as "2".
template <class T>
std::string shortestNumber(T x) {
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, x);
  return std::string(buf, res.ptr);
}

}  // namespace

// The base is initialized before the members, so both strings are still intact when the combined
// text is built and are moved only afterwards.
JavaException::JavaException(std::string javaClass, std::string message)
    : std::runtime_error(message.empty() ? javaClass : javaClass + ": " + message),
      javaClass_(std::move(javaClass)),
      message_(std::move(message)) {}

bool isNull(const JavaValue& v) { return std::holds_alternative<std::monostate>(v); }

bool asBool(const JavaValue& v) {
  if (const auto* b = std::get_if<bool>(&v)) return *b;
  wrongType(v, "boolean");
}

int32_t asInt(const JavaValue& v) {
  if (const auto* i = std::get_if<int32_t>(&v)) return *i;
  wrongType(v, "int");
}

int64_t asLong(const JavaValue& v) {
  if (const auto* l = std::get_if<int64_t>(&v)) return *l;
  // Widening an int loses nothing; asInt has no reverse case, so a long is refused there even when
  // its value would fit.
  if (const auto* i = std::get_if<int32_t>(&v)) return *i;
  wrongType(v, "long");
}

double asDouble(const JavaValue& v) {
  if (const auto* d = std::get_if<double>(&v)) return *d;
  if (const auto* f = std::get_if<float>(&v)) return *f;
  // Longs beyond 2^53 in magnitude may be rounded, since a double cannot hold them all exactly.
  if (const auto* l = std::get_if<int64_t>(&v)) return static_cast<double>(*l);
  if (const auto* i = std::get_if<int32_t>(&v)) return *i;
  wrongType(v, "double");
}

std::optional<std::string> asString(const JavaValue& v) {
  if (isNull(v)) return std::nullopt;
  if (const auto* s = std::get_if<std::string>(&v)) return *s;
  wrongType(v, "java.lang.String");
}

std::string describe(const JavaValue& v) {
  struct Visitor {
    std::string operator()(std::monostate) const { return "null"; }
    std::string operator()(bool b) const { return b ? "true" : "false"; }
    std::string operator()(int32_t i) const { return std::to_string(i); }
    std::string operator()(int64_t l) const { return std::to_string(l); }
    std::string operator()(float f) const { return shortestNumber(f); }
    std::string operator()(double d) const { return shortestNumber(d); }
    std::string operator()(const std::string& s) const { return s; }
    std::string operator()(const JsonObject& j) const {
      // Indent -1 keeps the JSON on one line, and the replace handler substitutes invalid UTF-8
      // where the default handler would throw.
      return j.value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }
    // An empty pointer prints as "null" although isNull() is false for it, as that tests only for
    // monostate.
    std::string operator()(const std::shared_ptr<Activity>& a) const { return a ? "activity" : "null"; }
    std::string operator()(const std::shared_ptr<JavaProxy>& p) const {
      return p ? "proxy(" + p->javaInterface() + ")" : "null";
    }
  };
  return std::visit(Visitor{}, v);
}

std::string describe(const JavaArgs& args) {
  std::string out;
  for (size_t i = 0; i < args.size(); ++i) {
    if (i) out += ", ";
    out += describe(args[i]);
  }
  return out;
}

}  // namespace qm::platform
