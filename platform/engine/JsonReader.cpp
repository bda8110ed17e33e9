#include "platform/engine/JsonReader.h"

#include "platform/engine/Log.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cmath>
#include <limits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace hs {

using Json = nlohmann::json;

namespace {

/// Line and column (both from 1) of the last character read before `byte`.
std::pair<size_t, size_t> LineColumn(std::string_view text, size_t byte) {
  size_t line = 1, col = 1;
  for (size_t i = 0; i < byte && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      col = 1;
    } else {
      ++col;
    }
  }
  return {line, col > 1 ? col - 1 : 1};
}

/// Where the nesting first goes past `limit` (the text is scanned as JSON: brackets inside
/// strings do not count). The parser has already stopped there, so the text up to that point is
/// well formed.
size_t DeepestOpening(std::string_view text, int limit) {
  int depth = 0;
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\') {
        ++i;
      } else if (c == '"') {
        inString = false;
      }
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > limit) return i + 1;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return text.size();
}

/// The library's own tree builder, with a depth limit and a record of where parsing failed
/// instead of an exception.
class LimitedSax {
 public:
  LimitedSax(Json& root, int maxDepth) : dom_(root, false), maxDepth_(maxDepth) {}

  bool null() { return dom_.null(); }
  bool boolean(bool v) { return dom_.boolean(v); }
  bool number_integer(Json::number_integer_t v) { return dom_.number_integer(v); }
  bool number_unsigned(Json::number_unsigned_t v) { return dom_.number_unsigned(v); }
  bool number_float(Json::number_float_t v, const Json::string_t& s) { return dom_.number_float(v, s); }
  bool string(Json::string_t& v) { return dom_.string(v); }
  bool binary(Json::binary_t& v) { return dom_.binary(v); }
  bool start_object(std::size_t n) { return Deeper() && dom_.start_object(n); }
  bool key(Json::string_t& v) { return dom_.key(v); }
  bool end_object() {
    --depth_;
    return dom_.end_object();
  }
  bool start_array(std::size_t n) { return Deeper() && dom_.start_array(n); }
  bool end_array() {
    --depth_;
    return dom_.end_array();
  }
  bool parse_error(std::size_t byte, const std::string& token, const nlohmann::detail::exception& ex) {
    failedAt_ = byte;
    outOfRange_ = ex.id == 406;  // "number overflow": 1e400 and the like
    // The parser has read one character past the number; point at its first digit instead.
    if (outOfRange_ && token.size() < byte) failedAt_ = byte - token.size() + 1;
    return false;
  }

  bool tooDeep() const { return tooDeep_; }
  bool outOfRange() const { return outOfRange_; }
  size_t failedAt() const { return failedAt_; }

 private:
  bool Deeper() {
    if (++depth_ <= maxDepth_) return true;
    tooDeep_ = true;
    return false;
  }

  nlohmann::detail::json_sax_dom_parser<Json> dom_;
  int maxDepth_;
  int depth_ = 0;
  bool tooDeep_ = false;
  bool outOfRange_ = false;
  size_t failedAt_ = 0;
};

std::string Expected(const char* kind, double lo, double hi) {
  return Cat("expected ", kind, " from ", lo, " to ", hi);
}

}  // namespace

bool ReadTextFile(const std::string& path, std::string& out, std::string* error, const JsonLimits& limits) {
  auto fail = [&](std::string why) {
    if (error) *error = std::move(why);
    return false;
  };
  // Plain calls rather than streams: loads read a scene file each time a level starts.
  struct stat st{};
  if (::stat(path.c_str(), &st) != 0) return fail("file not found");
  if (S_ISDIR(st.st_mode)) return fail("is a folder, not a file");
  // Devices and pipes have no end to read towards; data is always a plain file.
  if (!S_ISREG(st.st_mode)) return fail("is not a plain file");
  if (static_cast<unsigned long long>(st.st_size) > limits.maxBytes) {
    return fail(Cat("is larger than ", limits.maxBytes >> 20, " MB"));
  }
  // Opened without waiting, in case the path became a pipe since the look above.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return fail("cannot be read");
  std::string text;
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  if (ok) {
    // Read to the end, whatever the size said: the file may grow or shrink meanwhile.
    text.resize(static_cast<size_t>(st.st_size) + 1);
    size_t used = 0;
    for (;;) {
      if (used == text.size()) {
        if (text.size() > limits.maxBytes) {
          ::close(fd);
          return fail(Cat("is larger than ", limits.maxBytes >> 20, " MB"));
        }
        text.resize(text.size() * 2);
      }
      const ssize_t n = ::read(fd, text.data() + used, text.size() - used);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        ok = false;
        break;
      }
      if (n == 0) break;
      used += static_cast<size_t>(n);
    }
    text.resize(used);
  }
  ::close(fd);
  if (!ok) return fail("cannot be read");
  out = std::move(text);
  return true;
}

bool ParseJson(std::string_view text, Json& out, std::string* error, const JsonLimits& limits) {
  Json result;
  LimitedSax sax(result, limits.maxDepth);
  bool ok = false;
  try {
    ok = Json::sax_parse(text.begin(), text.end(), &sax, nlohmann::detail::input_format_t::json, true);
  } catch (const Json::exception& e) {
    // The parser reports through the handler; anything else is still one line, never an abort.
    if (error) *error = Cat("malformed JSON (", e.what(), ")");
    return false;
  }
  if (ok) {
    out = std::move(result);
    return true;
  }
  if (error) {
    if (sax.tooDeep()) {
      const auto [line, col] = LineColumn(text, DeepestOpening(text, limits.maxDepth));
      *error = Cat("nested deeper than ", limits.maxDepth, " levels at line ", line, ", column ", col);
    } else {
      const auto [line, col] = LineColumn(text, sax.failedAt());
      *error = Cat(sax.outOfRange() ? "number out of range" : "malformed JSON", " at line ", line, ", column ", col);
    }
  }
  return false;
}

bool ReadJsonFile(const std::string& path, Json& out, std::string* error, const JsonLimits& limits) {
  std::string text;
  return ReadTextFile(path, text, error, limits) && ParseJson(text, out, error, limits);
}

bool JsonToInteger(const Json& j, long long lo, long long hi, long long& out, std::string& expected) {
  // The refusal is only worded when it is given: loads read thousands of numbers.
  auto refuse = [&] {
    expected = Cat("expected a whole number from ", lo, " to ", hi);
    return false;
  };
  if (j.is_number_unsigned()) {
    const auto u = j.get<Json::number_unsigned_t>();
    if (hi < 0 || u > static_cast<unsigned long long>(hi)) return refuse();
    if (static_cast<long long>(u) < lo) return refuse();
    out = static_cast<long long>(u);
    return true;
  }
  if (j.is_number_integer()) {
    const auto v = j.get<Json::number_integer_t>();
    if (v < lo || v > hi) return refuse();
    out = v;
    return true;
  }
  if (j.is_number_float()) {
    const double d = j.get<double>();
    // Compared as doubles before any conversion; 9.2e18 keeps the cast inside long long.
    if (!std::isfinite(d) || d != std::floor(d) || d < -9.2e18 || d > 9.2e18) return refuse();
    if (d < static_cast<double>(lo) || d > static_cast<double>(hi)) return refuse();
    const long long v = static_cast<long long>(d);
    if (v < lo || v > hi) return refuse();
    out = v;
    return true;
  }
  return refuse();
}

bool JsonToNumber(const Json& j, double lo, double hi, double& out, std::string& expected) {
  const double d = j.is_number() ? j.get<double>() : 0.0;
  if (!j.is_number() || !std::isfinite(d) || d < lo || d > hi) {
    expected = Expected("a number", lo, hi);
    return false;
  }
  out = d;
  return true;
}

void JsonReader::Fail(std::string_view what) const { throw LoadError(Cat(Where(), ": ", what)); }

const Json& JsonReader::Object(const Json& j) const {
  if (!j.is_object()) Fail("expected an object");
  return j;
}

const Json& JsonReader::Array(const Json& j) const {
  if (!j.is_array()) Fail("expected an array");
  return j;
}

const Json* JsonReader::Find(const Json& j, std::string_view key) const {
  Object(j);
  auto it = j.find(key);
  return it == j.end() ? nullptr : &*it;
}

bool JsonReader::Bool(const Json& j) const {
  if (!j.is_boolean()) Fail("expected true or false");
  return j.get<bool>();
}

std::string JsonReader::String(const Json& j) const {
  if (!j.is_string()) Fail("expected a string");
  return j.get<std::string>();
}

long long JsonReader::Integer(const Json& j, long long lo, long long hi) const {
  long long v = 0;
  std::string expected;
  if (!JsonToInteger(j, lo, hi, v, expected)) Fail(expected);
  return v;
}

int JsonReader::Int(const Json& j, int lo, int hi) const { return static_cast<int>(Integer(j, lo, hi)); }

double JsonReader::Number(const Json& j, double lo, double hi) const {
  double v = 0;
  std::string expected;
  if (!JsonToNumber(j, lo, hi, v, expected)) Fail(expected);
  return v;
}

float JsonReader::Float(const Json& j, float lo, float hi) const { return static_cast<float>(Number(j, lo, hi)); }

}  // namespace hs
