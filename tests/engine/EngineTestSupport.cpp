/*
 * Gives engine tests a process-wide call log, a reflected component that writes to it, and the
 * configuration fixture engines start from. Building that configuration registers the test types
 * first, so they can be made by name. Nothing here empties the log, so a test clears it before the
 * calls it compares.
 */
#include "tests/engine/EngineTestSupport.h"

#include "tests/engine/TestComponents.h"

namespace hs::test {

std::vector<std::string>& CallLog() {
  static std::vector<std::string> log;
  return log;
}

void Recorder::Reflect(TypeBuilder<Recorder>& t) {
  t.Field("id", &Recorder::id);
  t.Field("speed", &Recorder::speed);
  t.Field("count", &Recorder::count);
  t.Field("flag", &Recorder::flag);
  t.Field("offset", &Recorder::offset);
  t.Field("tint", &Recorder::tint);
  t.Field("names", &Recorder::names);
  t.Field("target", &Recorder::target);
  t.Field("other", &Recorder::other);
  t.Field("spawn", &Recorder::spawn);
  t.Field("onFire", &Recorder::onFire);
  t.Field("mode", &Recorder::mode);
  t.Method("Ping", &Recorder::Ping);
  t.Method("SetCount", &Recorder::SetCount);
  t.Method("Fire", &Recorder::Fire);
}

void Recorder::Note(const char* what) { CallLog().push_back(id + ":" + what); }

void RegisterTestComponents() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterEnum<RecorderMode>({{"Calm", 0}, {"Busy", 1}});
  Registry().Register<Recorder>("Recorder");
}

std::string FixtureData() { return std::string(HS_TEST_FIXTURES) + "/engine/data"; }

EngineConfig FixtureConfig() {
  RegisterTestComponents();
  EngineConfig c;
  c.dataDir = FixtureData();
  // A set frame length keeps tests off the real clock: 30 frames make 0.5 s.
  c.virtualFrameSeconds = 1.0 / 60.0;
  return c;
}

}  // namespace hs::test
