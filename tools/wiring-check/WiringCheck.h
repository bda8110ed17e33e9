// The wiring check: every binding that data and code make by name, resolved before anyone clicks.
// It reads every scene and prefab of a data folder (prefab instances expanded, as the loader
// does) and every animation controller, and reports each binding that would fail at run time:
//
//   - component types that are not registered, and fields that a type does not have;
//   - action lists (a button's onClick and every other list): the target path, the component
//     type on the target and the method that type registered, or, without a component (a
//     message), some component of the target that registered the method;
//   - object and component references: the path against the prefab instance, the scene and the
//     scenes that are always loaded, and a component of the referenced type on that object;
//     templates: a prefab or a path;
//   - animators: the controller file, each event's method on a component of the animator's own
//     object, each track's path below that object and, for colour tracks, something to tint;
//   - in the game's sources, each method that code reaches by a literal name (SendMessage,
//     Invoke, InvokeRepeating, CallMethod): some registered type must have it.
//
// One line a broken binding, naming the file, the object and the method or path:
//   data/scenes/MainMenu.json: MainMenu/Play: Button.onClick[0]: TitleMenu has no method "BT_Plya"
//
// Bindings to types that are not built yet are listed in a pending file (tools/wiring-check/
// pending.json); they are reported as skipped, never as passed, and an entry that is no longer
// needed is itself a fault, so the list only shrinks.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace hs::wiring {

/// A binding that names something not built yet: a method (and optionally its component type).
struct PendingTarget {
  std::string component;  ///< "" for any type (code reaches most of these by method name only)
  std::string method;
  std::string until;  ///< what will build it, for people reading the list
};

struct Options {
  std::filesystem::path dataDir;
  /// The game's sources to scan for literal method names; empty: no scan.
  std::filesystem::path sourceDir;
  /// Folders of sourceDir that hold game code.
  std::vector<std::string> sourceFolders = {"app", "core", "level", "menus", "audio", "localisation", "services"};
  /// Scenes that are loaded under every other one, in lookup order (the persistent main scene).
  std::vector<std::string> alwaysLoaded = {"Main"};
  std::vector<PendingTarget> pending;
};

struct Report {
  std::vector<std::string> problems;  ///< one line each; empty when every binding resolves
  std::vector<std::string> skipped;   ///< bindings to pending targets, one line each
  int files = 0;                      ///< scenes, prefabs, controllers and sources read
  int bindings = 0;                   ///< references, templates, actions, events, tracks, code calls
};

/// Checks every binding. Component types must be registered already (RegisterGameComponents).
Report Check(const Options& options);

/// Reads a pending file: {"pending": [{"component": "AdsManager", "method": "ShowInterstitial",
/// "until": "advertising"}, ...]}. On failure, nothing and `error` holds one line.
std::vector<PendingTarget> ReadPending(const std::filesystem::path& file, std::string* error);

}  // namespace hs::wiring
