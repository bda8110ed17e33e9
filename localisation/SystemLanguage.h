// The device's interface language as the game first sees it, read from the POSIX locale
// environment, for choosing the language at first start.
#pragma once

#include <functional>
#include <string>

namespace hs {

/// Reads an environment variable; nullptr when unset. Tests pass their own.
using EnvReader = std::function<const char*(const char*)>;

/// The primary language subtag of the user's interface language in lower case ("uk" for
/// "uk_UA.UTF-8", "zh" for "zh_TW", "pt" for "pt-BR"), taken from the first usable one of
/// LANGUAGE (a colon-separated list; its first entry), LC_ALL, LC_MESSAGES and LANG. The locales
/// "C" and "POSIX" say nothing about a language and are passed over. "" when nothing is set.
std::string SystemLanguageCode(const EnvReader& env = {});

}  // namespace hs
