// Subsystems (physics, input, rendering, audio, animation) register a factory here from their
// Register…Components() function; the program creates every registered system for its engine
// in order, so adding a subsystem never means editing main(). The engine owns what is created.
#pragma once

#include "platform/engine/Engine.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace hs {

class SystemFactories final {
 public:
  using Factory = std::function<std::unique_ptr<EngineSystem>(Engine&)>;
  /// Adds a factory; systems are created by ascending `order` (input 100, physics 200,
  /// animation 300, audio 400, rendering 900).
  static void Add(std::string name, int order, Factory factory);
  /// Creates every system for `engine` and hands it over (the engine owns and destroys them).
  static void CreateAll(Engine& engine);
  static std::vector<std::string> Names();
};

}  // namespace hs
