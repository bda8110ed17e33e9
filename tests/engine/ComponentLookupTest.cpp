// Lookups of a final component type compare exact types (cheaply, every frame); whichever way a
// component was made (by type name as the loader makes it, by type as code does, of a type the
// registry never saw), each lookup must find exactly the components of that type.
#include "platform/engine/Engine.h"
#include "platform/engine/Registry.h"
#include "tests/engine/EngineTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace hs::test {
namespace {

class ByName final : public Component {};
class ByType final : public Component {};
class Open : public Component {};          // not final: lookups of it take derived types too
class Sealed final : public Open {};       // a final type under a type that is not
class NeverRegistered final : public Component {};

TEST(ComponentLookup, EachFinalTypeFindsExactlyItsOwnComponents) {
  static const bool registered = [] {
    Registry().Register<ByName>("ComponentLookupTest.ByName");
    Registry().Register<ByType>("ComponentLookupTest.ByType");
    Registry().Register<Open>("ComponentLookupTest.Open");
    Registry().Register<Sealed>("ComponentLookupTest.Sealed");
    return true;
  }();
  (void)registered;
  Engine engine{FixtureConfig()};
  GameObject* o = engine.CreateObject("O");
  GameObject* child = engine.CreateChild("Child", o);
  auto* open = static_cast<Open*>(o->AddComponent("ComponentLookupTest.Open"));
  auto* byName = static_cast<ByName*>(o->AddComponent("ComponentLookupTest.ByName"));
  auto* byType = o->AddComponent<ByType>();
  auto* sealed = static_cast<Sealed*>(o->AddComponent("ComponentLookupTest.Sealed"));
  auto* sealedByType = o->AddComponent<Sealed>();
  auto* never = child->AddComponent<NeverRegistered>();

  EXPECT_EQ(o->GetComponent<ByName>(), byName);
  EXPECT_EQ(o->GetComponent<ByType>(), byType);
  EXPECT_EQ(o->GetComponent<Sealed>(), sealed);
  EXPECT_EQ(o->GetComponent<Open>(), open) << "the first of the open type and its derived ones";
  EXPECT_EQ(o->GetComponent<NeverRegistered>(), nullptr) << "it is on the child";
  EXPECT_EQ(o->GetComponentInChildren<NeverRegistered>(), never);
  EXPECT_EQ(child->GetComponentInParent<ByType>(), byType);
  EXPECT_EQ(o->GetComponents<Sealed>(), (std::vector<Sealed*>{sealed, sealedByType}));
  EXPECT_EQ(o->GetComponents<Open>(), (std::vector<Open*>{open, sealed, sealedByType}));
  EXPECT_EQ(GameObject::Cast<ByName>(static_cast<Component*>(byType)), nullptr);
  EXPECT_EQ(GameObject::Cast<Sealed>(static_cast<Open*>(sealed)), sealed);
  EXPECT_EQ(GameObject::Cast<Sealed>(open), nullptr);

  // The engine's lists by type ask the same question of every component made.
  EXPECT_EQ(engine.FindObjectsOfType<Sealed>(), (std::vector<Sealed*>{sealed, sealedByType}));
  EXPECT_EQ(engine.FindObjectsOfType<ByName>(), (std::vector<ByName*>{byName}));
  EXPECT_EQ(engine.FindObjectsOfType<NeverRegistered>(), (std::vector<NeverRegistered*>{never}));
  EXPECT_EQ(engine.FindObjectsOfType<Open>().size(), 3u);
  auto* later = engine.CreateObject("Later")->AddComponent<ByName>();
  EXPECT_EQ(engine.FindObjectsOfType<ByName>(), (std::vector<ByName*>{byName, later}))
      << "a list asked for before keeps taking new components of its type only";
  engine.CreateObject("Other")->AddComponent<ByType>();
  EXPECT_EQ(engine.FindObjectsOfType<ByName>().size(), 2u);
}

}  // namespace
}  // namespace hs::test
