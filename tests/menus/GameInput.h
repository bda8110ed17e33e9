// What the whole-game fixtures do to a running game, once for all of them: a click on an
// interface object by path (as a replay does), one key press, and waiting out a shutter
// transition.
#pragma once

#include <string>

namespace hs {
class Engine;
class Shutter;
}  // namespace hs

namespace hs::test {

/// Clicks an interface object by path; false when nothing took the click.
bool ClickPath(Engine& engine, const std::string& path);
/// One press of a key: down for a frame, then up.
void PressKey(Engine& engine, const std::string& key);
/// Runs until the shutter has closed and opened again (or `maxSeconds` of 60 fps frames pass).
void SettleShutter(Engine& engine, const Shutter& shutter, double maxSeconds);
/// The object at `path` is active in the hierarchy.
bool ShownInHierarchy(const Engine& engine, const std::string& path);

}  // namespace hs::test
