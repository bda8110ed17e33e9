/*
 * Turns the POSIX locale variables into one short language code: each value in turn is cut down to
 * its leading tag, and the first tag that looks like a language code is returned.
 */
#include "localisation/SystemLanguage.h"

#include <cctype>
#include <cstdlib>
#include <string_view>

namespace hs {

namespace {

// "uk_UA.UTF-8@euro" → "uk"; "C.UTF-8", "POSIX" and malformed values → "".
std::string PrimarySubtag(std::string_view locale) {
  const size_t end = locale.find_first_of("_-.@");
  std::string_view tag = locale.substr(0, end);
  // Length alone refuses "C" and "POSIX"; two or three letters fit codes such as "uk".
  if (tag.size() < 2 || tag.size() > 3) return {};
  std::string out;
  for (char c : tag) {
    if (!std::isalpha(static_cast<unsigned char>(c))) return {};
    out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return out;
}

}  // namespace

std::string SystemLanguageCode(const EnvReader& env) {
  const auto read = [&](const char* name) -> std::string_view {
    const char* value = env ? env(name) : std::getenv(name);
    return value == nullptr ? std::string_view() : std::string_view(value);
  };
  // LANGUAGE lists preferences in order; only its first entry is the interface language.
  std::string_view language = read("LANGUAGE");
  language = language.substr(0, language.find(':'));
  for (std::string_view value : {language, read("LC_ALL"), read("LC_MESSAGES"), read("LANG")}) {
    if (value.empty()) continue;
    // A value that is set but unusable does not end the search: LC_ALL "C" with LANG "de_DE.UTF-8"
    // gives "de".
    std::string code = PrimarySubtag(value);
    if (!code.empty()) return code;
  }
  return {};
}

}  // namespace hs
