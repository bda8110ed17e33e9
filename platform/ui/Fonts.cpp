#include "platform/ui/Fonts.h"

#include "platform/engine/Log.h"
#include "platform/engine/SdlLibrary.h"
#include "platform/ui/FontLibraries.h"

#include <algorithm>
#include <filesystem>
#include <future>
#include <map>
#include <set>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

namespace hs {

namespace {

// The families behind the two roles the scenes use. The "Arial.ttf" role asks for a font that
// covers Chinese so that, should WenQuanYi be missing, fontconfig's stand-in still draws CJK text.
struct RoleFamily {
  std::string_view role;
  std::string_view family;
  std::string_view lang;
};
constexpr RoleFamily kRoles[] = {
    {kDefaultFontRole, "DejaVu Sans", "en"},
    {kBuiltinFontRole, "WenQuanYi Micro Hei", "zh-cn"},
};

struct State {
  State() = default;
  State(const State&) = delete;
  State& operator=(const State&) = delete;
  // A program that never calls CloseFonts still leaves cleanly; fonts are only closed while
  // SDL_ttf is still running, since a face outliving its library cannot be closed safely.
  ~State() { Close(); }
  void Close();

  FcConfig* config = nullptr;
  // fontconfig's configuration and font list, being loaded on a worker (PrepareFonts).
  std::future<FcConfig*> loading;
  bool fcFailed = false;
  bool ttfStartedHere = false;
  std::map<std::string, FontFile, std::less<>> resolved;
  std::map<std::tuple<std::string, int, int>, TTF_Font*> open;
  std::set<std::pair<std::string, int>> failedOpens;
  // Whether the built-in role's Latin face draws a text whole, by text (labels ask every frame).
  std::unordered_map<std::string, bool> latinCovers;
};

State& S() {
  static State state;
  return state;
}

FcConfig* Config() {
  State& s = S();
  if (s.config == nullptr && !s.fcFailed && s.loading.valid()) s.config = s.loading.get();
  if (s.config == nullptr && !s.fcFailed) {
    const FontconfigApi* fc = Fontconfig();
    s.config = fc ? fc->InitLoadConfigAndFonts() : nullptr;
    if (s.config == nullptr) {
      s.fcFailed = true;
      LogError("FONTS", fc ? std::string("fontconfig could not load its configuration; no fonts can be found")
                           : FontconfigLibrary().error() + "; no fonts can be found");
    }
  }
  return s.config;
}

bool LooksLikeFile(std::string_view name) { return name.find('/') != std::string_view::npos; }

}  // namespace

FontFile FindFontFamily(std::string_view family, std::string_view lang) {
  FontFile found;
  FcConfig* config = Config();
  if (config == nullptr) return found;
  const FontconfigApi& fc = *Fontconfig();  // a configuration came from it

  FcPattern* pattern = fc.PatternCreate();
  const std::string familyText(family);
  fc.PatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(familyText.c_str()));
  if (!lang.empty()) {
    const std::string langText(lang);
    fc.PatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>(langText.c_str()));
  }
  fc.ConfigSubstitute(config, pattern, FcMatchPattern);
  fc.DefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = fc.FontMatch(config, pattern, &result);
  fc.PatternDestroy(pattern);
  if (match == nullptr) return found;

  FcChar8* file = nullptr;
  if (fc.PatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file != nullptr) {
    found.path = reinterpret_cast<const char*>(file);
    int index = 0;
    if (fc.PatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch) found.index = index;
    // A face lists its family in several languages ("WenQuanYi Micro Hei", "文泉驛微米黑"); any of
    // them naming the wanted family means it is really installed.
    FcChar8* name = nullptr;
    for (int i = 0; fc.PatternGetString(match, FC_FAMILY, i, &name) == FcResultMatch; ++i) {
      if (i == 0) found.family = reinterpret_cast<const char*>(name);
      if (fc.StrCmpIgnoreCase(name, reinterpret_cast<const FcChar8*>(familyText.c_str())) == 0) {
        found.exact = true;
        found.family = reinterpret_cast<const char*>(name);
      }
    }
  }
  fc.PatternDestroy(match);
  return found;
}

const FontFile& ResolveFont(std::string_view name) {
  State& s = S();
  if (auto it = s.resolved.find(name); it != s.resolved.end()) return it->second;

  FontFile file;
  if (LooksLikeFile(name)) {
    std::error_code error;
    if (std::filesystem::is_regular_file(std::filesystem::path(name), error)) {
      file.path = std::string(name);
      file.exact = true;
      file.family = std::filesystem::path(name).stem().string();
    } else {
      // A missing file is treated like a missing family: the label still gets readable text.
      file = FindFontFamily("sans-serif");
      file.exact = false;
    }
  } else {
    std::string_view family = name;
    std::string_view lang;
    for (const RoleFamily& role : kRoles) {
      if (role.role == name) {
        family = role.family;
        lang = role.lang;
      }
    }
    file = FindFontFamily(family, lang);
  }

  if (file.path.empty()) {
    LogError("FONTS", Cat("no installed font can serve \"", name, "\"; its text will not be drawn"));
  } else if (!file.exact) {
    LogError("FONTS", Cat("font \"", name, "\" is not installed; using ", file.family, " (", file.path, ")"));
  }
  return s.resolved.emplace(std::string(name), std::move(file)).first->second;
}

TTF_Font* OpenFont(std::string_view name, int pixelSize) {
  State& s = S();
  const FontFile& file = ResolveFont(name);
  const auto key = std::make_tuple(file.path, file.index, pixelSize);
  if (auto it = s.open.find(key); it != s.open.end()) return it->second;
  if (file.path.empty() || pixelSize <= 0) return nullptr;
  if (s.failedOpens.count({std::string(name), pixelSize}) != 0) return nullptr;

  const TtfApi* ttf = Ttf();
  if (!ttf) {
    LogError("FONTS", Cat(TtfLibrary().error(), "; no text in \"", name, "\" at ", pixelSize, " px"));
    s.failedOpens.insert({std::string(name), pixelSize});
    return nullptr;
  }
  if (ttf->WasInit() == 0) {
    if (ttf->Init() != 0) {
      LogError("FONTS", Cat("SDL_ttf could not start: ", Sdl().GetError()));
      s.failedOpens.insert({std::string(name), pixelSize});
      return nullptr;
    }
    s.ttfStartedHere = true;
  }
  TTF_Font* font = ttf->OpenFontIndex(file.path.c_str(), pixelSize, file.index);
  if (font == nullptr) {
    LogError("FONTS",
             Cat("cannot open ", file.path, " for \"", name, "\" at ", pixelSize, " px: ", Sdl().GetError()));
    s.failedOpens.insert({std::string(name), pixelSize});
    return nullptr;
  }
  s.open.emplace(key, font);
  return font;
}

namespace {

// Marks a malformed sequence inside this file; it is not a code point, so it cannot be confused with
// a real U+FFFD in the text.
constexpr char32_t kMalformed = 0xFFFFFFFF;

std::vector<char32_t> Decode(std::string_view utf8) {
  std::vector<char32_t> out;
  out.reserve(utf8.size());
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(utf8[i]); };
  size_t i = 0;
  while (i < utf8.size()) {
    const unsigned char lead = byte(i);
    if (lead < 0x80) {
      out.push_back(lead);
      ++i;
      continue;
    }
    size_t length = 0;
    char32_t cp = 0;
    char32_t minimum = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2, cp = lead & 0x1F, minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3, cp = lead & 0x0F, minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4, cp = lead & 0x07, minimum = 0x10000;
    }
    bool valid = length > 0 && i + length <= utf8.size();
    for (size_t k = 1; valid && k < length; ++k) {
      const unsigned char next = byte(i + k);
      valid = (next & 0xC0) == 0x80;
      cp = (cp << 6) | (next & 0x3F);
    }
    // Overlong forms, surrogates and values past Unicode are malformed too.
    if (valid && (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) valid = false;
    if (valid) {
      out.push_back(cp);
      i += length;
    } else {
      out.push_back(kMalformed);
      ++i;
    }
  }
  return out;
}

}  // namespace

std::vector<char32_t> Utf8ToCodePoints(std::string_view utf8) {
  std::vector<char32_t> points = Decode(utf8);
  std::replace(points.begin(), points.end(), kMalformed, char32_t{0xFFFD});
  return points;
}

std::vector<char32_t> MissingGlyphs(TTF_Font* font, std::string_view utf8) {
  std::vector<char32_t> missing;
  std::unordered_set<char32_t> seen;
  bool reportedReplacement = false;
  for (char32_t cp : Decode(utf8)) {
    if (cp < 0x20 || cp == 0x7F) continue;
    if (!seen.insert(cp).second) continue;
    // Malformed text cannot be shown right whatever the font holds.
    const bool lacking =
        cp == kMalformed || font == nullptr || Ttf()->GlyphIsProvided32(font, static_cast<Uint32>(cp)) == 0;
    if (!lacking) continue;
    if (cp == kMalformed || cp == 0xFFFD) {
      if (reportedReplacement) continue;
      reportedReplacement = true;
      cp = 0xFFFD;
    }
    missing.push_back(cp);
  }
  return missing;
}

// The face that the built-in role uses for text it can draw whole.
constexpr std::string_view kBuiltinLatinFamily = "DejaVu Sans";
// Labels whose text changes every frame (counters) must not grow the coverage cache without end.
constexpr size_t kMaxRememberedTexts = 4096;

TTF_Font* OpenFontForText(std::string_view name, int pixelSize, std::string_view text) {
  if (name != kBuiltinFontRole) return OpenFont(name, pixelSize);
  TTF_Font* latin = OpenFont(kBuiltinLatinFamily, pixelSize);
  if (latin == nullptr) return OpenFont(name, pixelSize);
  State& s = S();
  auto it = s.latinCovers.find(std::string(text));
  if (it == s.latinCovers.end()) {
    if (s.latinCovers.size() >= kMaxRememberedTexts) s.latinCovers.clear();
    it = s.latinCovers.emplace(std::string(text), MissingGlyphs(latin, text).empty()).first;
  }
  return it->second ? latin : OpenFont(name, pixelSize);
}

void PrepareFonts() {
  State& s = S();
  if (s.config != nullptr || s.fcFailed || s.loading.valid()) return;
  // Reading the configuration and the font list takes a few milliseconds that the first text
  // of the splash would otherwise wait for; nothing else uses fontconfig meanwhile.
  // fontconfig itself is opened there too; should it be missing, Config says so on this thread.
  s.loading = std::async(std::launch::async, []() -> FcConfig* {
    const FontconfigApi* fc = Fontconfig();
    return fc ? fc->InitLoadConfigAndFonts() : nullptr;
  });
}

void State::Close() {
  if (loading.valid()) {
    if (FcConfig* c = loading.get()) Fontconfig()->ConfigDestroy(c);
  }
  // Only what was opened is shut: SDL_ttf is not loaded at exit to be told nothing.
  if (TtfLibrary().ready() && Ttf()->WasInit() != 0) {
    for (auto& [key, font] : open) Ttf()->CloseFont(font);
    if (ttfStartedHere) Ttf()->Quit();
  }
  open.clear();
  failedOpens.clear();
  latinCovers.clear();
  resolved.clear();
  ttfStartedHere = false;
  if (config != nullptr) Fontconfig()->ConfigDestroy(config);
  config = nullptr;
  fcFailed = false;
}

void CloseFonts() { S().Close(); }

}  // namespace hs
