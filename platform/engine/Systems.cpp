#include "platform/engine/Systems.h"

#include <algorithm>

namespace hs {

namespace {
struct Entry {
  std::string name;
  int order;
  SystemFactories::Factory factory;
};
std::vector<Entry>& Entries() {
  static std::vector<Entry> entries;
  return entries;
}
}  // namespace

void SystemFactories::Add(std::string name, int order, Factory factory) {
  for (auto& e : Entries()) {
    if (e.name == name) {
      e.order = order;
      e.factory = std::move(factory);
      return;
    }
  }
  Entries().push_back({std::move(name), order, std::move(factory)});
}

void SystemFactories::CreateAll(Engine& engine) {
  auto entries = Entries();
  std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.order < b.order; });
  for (auto& e : entries) {
    if (auto s = e.factory(engine)) engine.AddSystem(std::move(s));
  }
}

std::vector<std::string> SystemFactories::Names() {
  std::vector<std::string> out;
  for (auto& e : Entries()) out.push_back(e.name);
  return out;
}

}  // namespace hs
