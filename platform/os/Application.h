// The application as the operating system sees it: which platform it runs on, the user's
// interface language, opening links in the user's browser or mail program, and quitting.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace hs {

/// The platforms the game knows about; this build runs as LinuxPlayer.
enum class RuntimePlatform {
  LinuxPlayer = 0,
  WindowsPlayer = 1,
  OSXPlayer = 2,
  Android = 3,
  IPhonePlayer = 4
};

/// Reads an environment variable; nullptr when unset. Tests pass their own.
using EnvironmentReader = std::function<const char*(const char*)>;

class Application final {
 public:
  /// The platform the game runs on (LinuxPlayer here, unless a test poses as another).
  static RuntimePlatform platform();
  /// "LinuxPlayer", "Android", …
  static std::string platformName();
  static bool isMobilePlatform();
  /// Poses as another platform until called with nullopt (tests of phone and tablet layouts).
  static void FakePlatformForTesting(std::optional<RuntimePlatform> platform);

  /// The user's interface language as a lower-case ISO 639 code ("uk" for "uk_UA.UTF-8"), from the
  /// first usable one of LANGUAGE (its first entry), LC_ALL, LC_MESSAGES and LANG, then the
  /// preferred locales SDL reports; "" when nothing says. "C" and "POSIX" say nothing.
  static std::string systemLanguage();
  /// The same as an English language name ("Ukrainian", "ChineseSimplified", "Unknown").
  static std::string systemLanguageName();
  /// As systemLanguage/systemLanguageName, reading the environment through `env` (tests).
  static std::string SystemLanguageFrom(const EnvironmentReader& env, bool askSdl);
  static std::string SystemLanguageNameFrom(const EnvironmentReader& env, bool askSdl);
  /// Poses as a system language (a locale such as "ru_RU.UTF-8") until called with nullopt.
  static void FakeSystemLanguageForTesting(std::optional<std::string> locale);

  /// Opens an http, https or mailto link in the user's program for it, through SDL (never a
  /// shell). Other schemes and malformed links are refused with one log line. Every opened link
  /// is written to the event log as "url"; headless runs only write the event. True when opened.
  static bool OpenURL(const std::string& url);
  /// Whether OpenURL would accept the link (scheme and characters only).
  static bool IsOpenableURL(const std::string& url);

  /// Ends the application after the current frame.
  static void Quit();
};

}  // namespace hs
