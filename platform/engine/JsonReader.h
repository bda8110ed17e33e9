// The one way data files come in. Every loader (scenes, prefabs, animation controllers, the
// string table, settings, replays) reads its file through ReadJsonFile or ParseJson, which never
// let a JSON library exception escape, refuse numbers that do not fit a double (1e400) and
// nesting deeper than the game can walk, and say what went wrong in one line:
//
//   data/scenes/Level_1_2.json: malformed JSON at line 12, column 5
//   data/scenes/Level_1_2.json: number out of range at line 3, column 17
//   data/scenes/Level_1_2.json: nested deeper than 100 levels at line 40, column 9
//
// JsonReader then walks the parsed value with the JSON path of what it reads, checks each
// value's type before use and each number's range before any conversion, and stops the load
// with a LoadError: "data/anim/Shutter.json: /states/1/clip/length: expected a number from 0
// to 3600".
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace hs {

/// Thrown by JsonReader::Fail and LoadContext::Fail inside loaders; caught where a file is loaded.
struct LoadError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

/// What one data file may hold.
struct JsonLimits {
  int maxDepth = 100;                 ///< arrays and objects inside each other
  size_t maxBytes = 32u << 20;        ///< size of the file
};

/// Reads a whole file as bytes. False and `error` ("file not found", "is a folder, not a file",
/// "cannot be read", "is larger than 32 MB") when it cannot.
bool ReadTextFile(const std::string& path, std::string& out, std::string* error, const JsonLimits& limits = {});

/// Parses JSON text. False and `error` ("malformed JSON at line L, column C", "number out of
/// range at line L, column C", "nested deeper than 100 levels at line L, column C") on any fault;
/// never throws.
bool ParseJson(std::string_view text, nlohmann::json& out, std::string* error, const JsonLimits& limits = {});

/// ReadTextFile, then ParseJson; `error` is the bare problem, without the file name.
bool ReadJsonFile(const std::string& path, nlohmann::json& out, std::string* error, const JsonLimits& limits = {});

/// Checks a number and converts it; false and `expected` ("expected a whole number from 0 to
/// 31") when it is not a number, not whole or outside [lo, hi]. Nothing is converted unchecked.
bool JsonToInteger(const nlohmann::json& j, long long lo, long long hi, long long& out, std::string& expected);
/// As JsonToInteger, for any finite number in [lo, hi].
bool JsonToNumber(const nlohmann::json& j, double lo, double hi, double& out, std::string& expected);

/// Largest magnitude a float field of data may hold (larger values would not survive conversion).
inline constexpr double kMaxDataFloat = 3.0e38;

/// Walks parsed JSON keeping the path of the value being read, for one-line refusals.
class JsonReader {
 public:
  explicit JsonReader(std::string file) : file_(std::move(file)) {}

  const std::string& file() const { return file_; }
  const std::string& path() const { return path_; }
  /// "file: /json/path", as every refusal starts.
  std::string Where() const { return file_ + ": " + (path_.empty() ? "/" : path_); }
  /// Stops the load with "file: path: what".
  [[noreturn]] void Fail(std::string_view what) const;

  /// Descends into a member or element for the lifetime of the guard.
  class Scope {
   public:
    Scope(JsonReader& r, std::string_view key) : r_(r), saved_(r.path_.size()) {
      r.path_ += '/';
      r.path_ += key;
    }
    Scope(JsonReader& r, size_t index) : Scope(r, std::to_string(index)) {}
    ~Scope() { r_.path_.resize(saved_); }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    JsonReader& r_;
    size_t saved_;
  };

  const nlohmann::json& Object(const nlohmann::json& j) const;
  const nlohmann::json& Array(const nlohmann::json& j) const;
  /// The member `key` of an object, or nullptr when it is absent (fails when `j` is no object).
  const nlohmann::json* Find(const nlohmann::json& j, std::string_view key) const;
  bool Bool(const nlohmann::json& j) const;
  std::string String(const nlohmann::json& j) const;
  long long Integer(const nlohmann::json& j, long long lo, long long hi) const;
  int Int(const nlohmann::json& j, int lo, int hi) const;
  double Number(const nlohmann::json& j, double lo, double hi) const;
  float Float(const nlohmann::json& j, float lo = -static_cast<float>(kMaxDataFloat),
              float hi = static_cast<float>(kMaxDataFloat)) const;

 private:
  std::string file_;
  std::string path_;
};

}  // namespace hs
