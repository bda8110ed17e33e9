/*
 * Answers which platform and interface language the game sees, hands links to SDL and passes Quit
 * on to the current engine. Platform and language each have a process-wide override that is looked
 * at before the real source. The language calls share one path: FindLocale picks a source,
 * ParseLocale splits its text, and the caller takes either the bare code or the name from
 * LanguageName. OpenURL puts each link through IsOpenableURL before anything else happens with it.
 */
#include "platform/os/Application.h"

#include "platform/engine/Engine.h"
#include "platform/engine/EventLog.h"
#include "platform/engine/Log.h"
#include "platform/engine/ProcessState.h"
#include "platform/engine/SdlLibrary.h"

#include <SDL.h>

#include <cctype>
#include <cstdlib>
#include <string_view>
#include <utility>

namespace hs {

namespace {

// Empty means that no pose is active and the real value is used. Both are plain globals without a
// lock.
std::optional<RuntimePlatform> gFakePlatform;
std::optional<std::string> gFakeLocale;

std::string Lower(std::string_view s) {
  std::string out(s);
  // tolower is undefined for negative values, which a plain char from 0x80 up may have; hence the
  // cast.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

struct Locale {
  std::string language;  // "zh"
  std::string region;    // "tw" (lower case), "" when not given
  std::string script;    // "hant" for "zh-Hant", "" when not given
};

// "uk_UA.UTF-8@euro", "zh-Hant-TW", "pt-BR" → language, region and script. C and POSIX give nothing.
std::optional<Locale> ParseLocale(std::string_view text) {
  text = text.substr(0, text.find_first_of(".@"));
  Locale out;
  size_t start = 0;
  int part = 0;
  // The test is <= so that empty text still makes one pass, where its empty first piece is refused
  // by the length check.
  while (start <= text.size()) {
    size_t end = text.find_first_of("_-", start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view piece = text.substr(start, end - start);
    for (char c : piece) {
      if (!std::isalnum(static_cast<unsigned char>(c))) return std::nullopt;
    }
    // The first piece must be a language of two or three letters, which is what turns away "C" and
    // "POSIX". Later pieces are told apart by length: "zh-Hant-TW" gives language "zh", then
    // "hant" as script because it has four characters, then "tw" as region. Once a region is set,
    // further pieces are dropped.
    if (part == 0) {
      if (piece.size() < 2 || piece.size() > 3) return std::nullopt;
      for (char c : piece) {
        if (!std::isalpha(static_cast<unsigned char>(c))) return std::nullopt;
      }
      out.language = Lower(piece);
    } else if (piece.size() == 4) {
      out.script = Lower(piece);
    } else if (!piece.empty() && out.region.empty()) {
      out.region = Lower(piece);
    }
    ++part;
    start = end + 1;
  }
  return out;
}

std::optional<Locale> FindLocale(const EnvironmentReader& env, bool askSdl) {
  // A fake replaces all the other sources: if it does not parse, the result is empty and neither
  // the environment nor SDL is asked.
  if (gFakeLocale) return ParseLocale(*gFakeLocale);
  const auto read = [&](const char* name) -> std::string_view {
    // An empty reader means the process environment. The view points into storage owned by the
    // environment; ParseLocale copies what it keeps.
    const char* value = env ? env(name) : std::getenv(name);
    return value ? std::string_view(value) : std::string_view();
  };
  // LANGUAGE lists preferences in order; only its first entry is the interface language.
  std::string_view language = read("LANGUAGE");
  language = language.substr(0, language.find(':'));
  for (std::string_view value : {language, read("LC_ALL"), read("LC_MESSAGES"), read("LANG")}) {
    if (value.empty()) continue;
    // A value that does not parse passes the question on: with LC_ALL "C" and LANG "de_DE.UTF-8"
    // the answer is "de".
    if (auto locale = ParseLocale(value)) return locale;
  }
  if (!askSdl) return std::nullopt;
  std::optional<Locale> found;
  if (SDL_Locale* locales = Sdl().GetPreferredLocales()) {
    // SDL ends the array with an entry whose language is null; country may be null in a valid
    // entry.
    for (SDL_Locale* l = locales; l->language; ++l) {
      std::string text = l->language;
      if (l->country) text += std::string("_") + l->country;
      if ((found = ParseLocale(text))) break;
    }
    // The array is one SDL allocation and goes back to SDL's own free. found holds copies, so it
    // stays valid.
    Sdl().free(locales);
  }
  return found;
}

std::string LanguageName(const Locale& l) {
  static const std::pair<const char*, const char*> kNames[] = {
      {"af", "Afrikaans"},     {"ar", "Arabic"},        {"eu", "Basque"},    {"be", "Belarusian"},
      {"bg", "Bulgarian"},     {"ca", "Catalan"},       {"cs", "Czech"},     {"da", "Danish"},
      {"nl", "Dutch"},         {"en", "English"},       {"et", "Estonian"},  {"fo", "Faroese"},
      {"fi", "Finnish"},       {"fr", "French"},        {"de", "German"},    {"el", "Greek"},
      {"he", "Hebrew"},        {"hu", "Hungarian"},     {"is", "Icelandic"}, {"id", "Indonesian"},
      {"it", "Italian"},       {"ja", "Japanese"},      {"ko", "Korean"},    {"lv", "Latvian"},
      {"lt", "Lithuanian"},    {"nb", "Norwegian"},     {"nn", "Norwegian"}, {"no", "Norwegian"},
      {"pl", "Polish"},        {"pt", "Portuguese"},    {"ro", "Romanian"},  {"ru", "Russian"},
      {"sr", "SerboCroatian"}, {"hr", "SerboCroatian"}, {"sk", "Slovak"},    {"sl", "Slovenian"},
      {"es", "Spanish"},       {"sv", "Swedish"},       {"th", "Thai"},      {"tr", "Turkish"},
      {"uk", "Ukrainian"},     {"vi", "Vietnamese"},    {"hi", "Hindi"},
  };
  if (l.language == "zh") {
    // A given script decides over the region: "zh_TW" is traditional, but "zh-Hans-TW" is
    // simplified. With neither, plain "zh" counts as simplified.
    const bool traditional = l.script == "hant" ||
                             (l.script.empty() && (l.region == "tw" || l.region == "hk" || l.region == "mo"));
    return traditional ? "ChineseTraditional" : "ChineseSimplified";
  }
  for (const auto& [code, name] : kNames) {
    if (l.language == code) return name;
  }
  return "Unknown";
}

// Only s is lowered, so prefix must be passed in lower case.
bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
  }
  return true;
}

}  // namespace

RuntimePlatform Application::platform() { return gFakePlatform.value_or(RuntimePlatform::LinuxPlayer); }

std::string Application::platformName() {
  switch (platform()) {
    case RuntimePlatform::LinuxPlayer:
      return "LinuxPlayer";
    case RuntimePlatform::WindowsPlayer:
      return "WindowsPlayer";
    case RuntimePlatform::OSXPlayer:
      return "OSXPlayer";
    case RuntimePlatform::Android:
      return "Android";
    case RuntimePlatform::IPhonePlayer:
      return "IPhonePlayer";
  }
  return "Unknown";
}

bool Application::isMobilePlatform() {
  const RuntimePlatform p = platform();
  return p == RuntimePlatform::Android || p == RuntimePlatform::IPhonePlayer;
}

void Application::FakePlatformForTesting(std::optional<RuntimePlatform> p) {
  // A fake lasts until the test's engine goes.
  static const bool reset = ResetWhenEnginesEnd([] { gFakePlatform.reset(); });
  (void)reset;
  gFakePlatform = p;
}

std::string Application::SystemLanguageFrom(const EnvironmentReader& env, bool askSdl) {
  const auto l = FindLocale(env, askSdl);
  return l ? l->language : std::string();
}

std::string Application::SystemLanguageNameFrom(const EnvironmentReader& env, bool askSdl) {
  const auto l = FindLocale(env, askSdl);
  return l ? LanguageName(*l) : std::string("Unknown");
}

std::string Application::systemLanguage() { return SystemLanguageFrom({}, true); }
std::string Application::systemLanguageName() { return SystemLanguageNameFrom({}, true); }

void Application::FakeSystemLanguageForTesting(std::optional<std::string> locale) {
  static const bool reset = ResetWhenEnginesEnd([] { gFakeLocale.reset(); });
  (void)reset;
  gFakeLocale = std::move(locale);
}

bool Application::IsOpenableURL(const std::string& url) {
  size_t rest = 0;
  if (StartsWithNoCase(url, "https://")) {
    rest = 8;
  } else if (StartsWithNoCase(url, "http://")) {
    rest = 7;
  } else if (StartsWithNoCase(url, "mailto:")) {
    rest = 7;
  } else {
    return false;
  }
  // rest is the length of the scheme, so a link that is nothing but "mailto:" (7 characters) is
  // refused.
  if (url.size() == rest) return false;
  // Spaces, quotes and control characters have no business in a link (they must be escaped).
  for (unsigned char c : url) {
    if (c <= 0x20 || c == 0x7f || c == '"' || c == '\\' || c == '<' || c == '>') return false;
  }
  return true;
}

bool Application::OpenURL(const std::string& url) {
  if (!IsOpenableURL(url)) {
    LogError("OS", Cat("refused to open \"", url, "\": only http, https and mailto links are opened"));
    return false;
  }
  // The event is written after the check and before the attempt, so refused links leave none,
  // while a link that SDL then fails to open does.
  EventLog::Emit("url", {{"url", url}});
  const Engine* engine = Engine::Current();
  // With no engine or a headless one, the link counts as opened and SDL is not called.
  if (!engine || engine->config().headless) return true;
  if (Sdl().OpenURL(url.c_str()) != 0) {
    LogError("OS", Cat("could not open \"", url, "\": ", Sdl().GetError()));
    return false;
  }
  return true;
}

void Application::Quit() {
  // Without a current engine this does nothing.
  if (Engine* engine = Engine::Current()) engine->Quit();
}

}  // namespace hs
