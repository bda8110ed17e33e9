// Helpers for tests that drive the real engine over fixture data.
#pragma once

#include "platform/engine/Engine.h"

#include <string>

namespace hs::test {

/// The engine-test fixture data folder (scenes/, prefabs/, settings/).
std::string FixtureData();

/// A headless engine at 60 frames a second over the fixture data, with the test components registered.
EngineConfig FixtureConfig();

/// Registers the recording and helper components used by engine tests (idempotent).
void RegisterTestComponents();

}  // namespace hs::test
