/*
 * Keeps one process-wide list of named factories and builds an engine's systems from it. Add
 * overwrites an entry whose name is already there, so names stay unique. CreateAll runs the
 * factories by ascending order, and ScopedSystemFactory swaps one entry for its own lifetime.
 */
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
  // Sorting a copy leaves the list in registration order, and a factory that registers another
  // cannot invalidate this loop; equal orders run as registered.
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

SystemFactories::Factory SystemFactories::Find(const std::string& name, int* order) {
  for (const auto& e : Entries()) {
    if (e.name == name) {
      if (order) *order = e.order;
      return e.factory;
    }
  }
  if (order) *order = 0;
  return {};
}

void SystemFactories::Remove(const std::string& name) {
  auto& entries = Entries();
  entries.erase(std::remove_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.name == name; }),
                entries.end());
}

// Find has to save the old entry before Add overwrites it; both use name_, since name has been
// moved from.
ScopedSystemFactory::ScopedSystemFactory(std::string name, int order, SystemFactories::Factory factory)
    : name_(std::move(name)), previous_(SystemFactories::Find(name_, &previousOrder_)) {
  SystemFactories::Add(name_, order, std::move(factory));
}

ScopedSystemFactory::~ScopedSystemFactory() {
  // An empty previous_ means the name had no factory before, so the entry is removed instead of
  // restored.
  if (previous_) {
    SystemFactories::Add(name_, previousOrder_, std::move(previous_));
  } else {
    SystemFactories::Remove(name_);
  }
}

}  // namespace hs
