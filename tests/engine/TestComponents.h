// A component that records its lifecycle calls, with one field of every kind the loader reads.
#pragma once

#include "platform/engine/Engine.h"
#include "platform/engine/Registry.h"

#include <string>
#include <vector>

namespace hs::test {

/// Lines "id:Callback" in call order, shared by every Recorder.
std::vector<std::string>& CallLog();

enum class RecorderMode { Calm = 0, Busy = 1 };

class Recorder : public Component {
 public:
  static void Reflect(TypeBuilder<Recorder>& t);

  std::string id = "?";
  float speed = 1.0f;
  int count = 0;
  bool flag = false;
  Vec2 offset;
  Color tint;
  std::vector<std::string> names;
  Ref<GameObject> target;
  Ref<Recorder> other;
  Template spawn;
  ActionList onFire;
  RecorderMode mode = RecorderMode::Calm;

  void Ping() { ++count; }
  void SetCount(int c) { count = c; }
  void Fire() { onFire.Invoke(); }

  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void Update() override {
    if (logUpdates) Note("Update");
  }
  void FixedUpdate() override {
    if (logUpdates) Note("FixedUpdate");
  }
  void LateUpdate() override {
    if (logUpdates) Note("LateUpdate");
  }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }
  void OnApplicationPause(bool paused) override { Note(paused ? "Pause" : "Resume"); }

  bool logUpdates = false;

 private:
  void Note(const char* what);
};

}  // namespace hs::test
