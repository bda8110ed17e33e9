// Process-wide state (settings, input, screen metrics, tweens, caches, fallback clocks and
// generators, test fakes) outlives any one engine, but it belongs to the engine of the moment.
// Each piece registers how to start over, and when the last live engine goes every piece is put
// back, so the next engine (the next test, the next tool run) starts from scratch without anybody
// resetting anything by hand.
//
// The usual place to register is the function-local static that holds the state:
//
//   State& S() {
//     static State s;
//     static const bool once = ResetWhenEnginesEnd([] { S() = State(); });
//     (void)once;
//     return s;
//   }
#pragma once

namespace hs {

/// Registers `reset` to run when the last live engine goes (newest registration first). Returns
/// true, so that it can initialise a static.
bool ResetWhenEnginesEnd(void (*reset)());
/// Runs every registered reset now. The engine calls it; nobody else needs to.
void ResetProcessState();

}  // namespace hs
