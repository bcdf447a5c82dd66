#pragma once
// Values and failures as they cross the boundary to the Java side. Every call across may fail the way a
// JNI call does: it throws JavaException, and callers catch.
#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace qm::platform {

class JavaException : public std::runtime_error {
 public:
  // `javaClass` is the Java exception's class, e.g. "java.lang.IllegalArgumentException".
  JavaException(std::string javaClass, std::string message);
  explicit JavaException(std::string message) : JavaException("java.lang.RuntimeException", std::move(message)) {}

  const std::string& javaClass() const { return javaClass_; }
  // The exception's own message, without its class.
  const std::string& message() const { return message_; }
  // "class: message", as the exception prints itself; what() gives the same.
  std::string fullText() const { return what(); }

 private:
  std::string javaClass_;
  std::string message_;
};

class Activity;
class JavaProxy;

// An org.json.JSONObject argument.
struct JsonObject {
  nlohmann::json value = nlohmann::json::object();
  bool operator==(const JsonObject&) const = default;
};

// One argument or result of a call into a Java class. std::monostate is Java's null (or a void result).
// Java's int, long, float and double stay distinct because a JNI signature names them.
using JavaValue = std::variant<std::monostate, bool, int32_t, int64_t, float, double, std::string, JsonObject,
                               std::shared_ptr<Activity>, std::shared_ptr<JavaProxy>>;
using JavaArgs = std::vector<JavaValue>;

// A C++ object standing in for a Java interface (a listener), called back from the Java side, possibly on
// one of its own threads.
class JavaProxy {
 public:
  explicit JavaProxy(std::string javaInterface) : interface_(std::move(javaInterface)) {}
  virtual ~JavaProxy() = default;
  const std::string& javaInterface() const { return interface_; }
  virtual JavaValue invoke(const std::string& method, const JavaArgs& args) = 0;

 private:
  std::string interface_;
};

bool isNull(const JavaValue& v);
// Reading a result as a type it does not hold throws java.lang.ClassCastException; reading null as a
// primitive throws java.lang.NullPointerException.
bool asBool(const JavaValue& v);
int32_t asInt(const JavaValue& v);
int64_t asLong(const JavaValue& v);  // also accepts an int
double asDouble(const JavaValue& v); // also accepts int, long and float
// A null string reads as none.
std::optional<std::string> asString(const JavaValue& v);

// A short readable form for call records: true, 128, 1.5, text as is, null.
std::string describe(const JavaValue& v);
std::string describe(const JavaArgs& args);  // joined with ", "

}  // namespace qm::platform
