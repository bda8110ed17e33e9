/*
 * Carries out one prefs verb against the SQLite preference store. The words are checked in full
 * before the store is opened, so a usage error never touches the saved data. The reading verbs,
 * dump and get, return from their own branches; set and clear fall through to a shared Commit at
 * the end. Exit codes separate usage errors (2) from missing keys and failures (1).
 */
#include "app/PrefsCommand.h"

#include <charconv>
#include <filesystem>
#include <iostream>
#include <optional>
#include <ostream>
#include <variant>

#include "platform/storage/PrefStore.h"

namespace hs {

namespace {

constexpr const char* kUsage =
    "usage: heartstrings prefs [--data-dir DIR] (dump | get KEY | set KEY VALUE | clear)";

int Usage(std::ostream& err) {
  err << kUsage << '\n';
  return 2;
}

// A decimal integer that fits the store's integers: optional minus sign, digits, nothing else.
std::optional<int> ParseDecimal(const std::string& text) {
  if (text.empty() || text == "-") return std::nullopt;
  int value = 0;
  const char* end = text.data() + text.size();
  // from_chars takes no leading blanks or plus sign and reports overflow, so "2147483648" is
  // refused where int has 32 bits. "12ab" stops at the a, leaving ptr short of end.
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

void PrintValue(std::ostream& out, const PrefValue& value) {
  if (const int* number = std::get_if<int>(&value)) {
    out << *number;
  } else {
    // Relies on PrefValue holding either an int or a string; std::get throws for anything else.
    out << std::get<std::string>(value);
  }
}

}  // namespace

int RunPrefsCommand(const std::vector<std::string>& args) {
  return RunPrefsCommand(args, std::cout, std::cerr);
}

int RunPrefsCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  size_t i = 0;
  // main passes the whole command line, with "prefs" still in front.
  if (i < args.size() && args[i] == "prefs") ++i;
  std::filesystem::path dataDir = DefaultDataDir();
  if (i < args.size() && args[i] == "--data-dir") {
    if (i + 1 >= args.size() || args[i + 1].empty()) return Usage(err);
    dataDir = args[i + 1];
    i += 2;
  }
  if (i >= args.size()) return Usage(err);
  const std::string& verb = args[i];
  // The check above guarantees i < args.size(), so this cannot wrap. For "set lives 5" with i at 0
  // it is 3 - 0 - 1 = 2.
  const size_t operands = args.size() - i - 1;
  const bool shapeOk = (verb == "dump" && operands == 0) || (verb == "get" && operands == 1) ||
                       (verb == "set" && operands == 2) || (verb == "clear" && operands == 0);
  if (!shapeOk) return Usage(err);

  SqlitePrefStore store(dataDir);
  // Editing a store that only lives in memory would look like it worked and save nothing.
  if (!store.IsPersistent()) {
    err << "prefs: cannot use " << store.path().string() << '\n';
    return 1;
  }

  if (verb == "dump") {
    for (const std::string& key : store.Keys()) {
      out << key << '\t';
      // Dereferenced unchecked, on the understanding that a key listed by Keys() has a value.
      PrintValue(out, *store.Get(key));
      out << '\n';
    }
    return 0;
  }
  if (verb == "get") {
    const std::optional<PrefValue> value = store.Get(args[i + 1]);
    // A missing key prints nothing; only the exit code tells it from an empty string, which prints
    // a blank line.
    if (!value) return 1;
    PrintValue(out, *value);
    out << '\n';
    return 0;
  }
  if (verb == "set") {
    const std::string& key = args[i + 1];
    const std::string& text = args[i + 2];
    const std::optional<PrefValue> existing = store.Get(key);
    const std::optional<int> number = ParseDecimal(text);
    // An existing key keeps its type: "42" set on a string key stays text. A new key becomes an
    // integer if the text parses as one, so "007" is stored as 7, and a string otherwise.
    const bool keepString = existing && std::holds_alternative<std::string>(*existing);
    const bool keepInt = existing && std::holds_alternative<int>(*existing);
    if (keepInt && !number) {
      // Turning an integer key into text would make the game read 0 there.
      err << "prefs: " << key << " holds an integer; \"" << text << "\" is not one\n";
      return 1;
    }
    if (number && !keepString) {
      store.SetInt(key, *number);
    } else {
      store.SetString(key, text);
    }
  } else {  // clear
    store.DeleteAll();
  }
  if (!store.Commit()) {
    err << "prefs: cannot save " << store.path().string() << '\n';
    return 1;
  }
  return 0;
}

}  // namespace hs
