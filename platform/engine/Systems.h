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
  /// The factory added under `name`, or an empty one (and order 0) when there is none.
  static Factory Find(const std::string& name, int* order = nullptr);
  /// Takes the factory under `name` away (no system of that name is made any more).
  static void Remove(const std::string& name);
};

/// Puts a stand-in factory under a name while it lives and then the one before back, so a tool
/// that runs the game's systems with stand-ins (null outside services) leaves the process as it
/// found it for whatever runs next in it.
class ScopedSystemFactory final {
 public:
  ScopedSystemFactory(std::string name, int order, SystemFactories::Factory factory);
  ~ScopedSystemFactory();
  ScopedSystemFactory(const ScopedSystemFactory&) = delete;
  ScopedSystemFactory& operator=(const ScopedSystemFactory&) = delete;

 private:
  std::string name_;
  int previousOrder_ = 0;
  SystemFactories::Factory previous_;
};

}  // namespace hs
