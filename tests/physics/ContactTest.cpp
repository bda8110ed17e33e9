// Contact and trigger callbacks after the step, to both sides; changes made inside them.
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/DistanceJoint2D.h"
#include "platform/physics/HingeJoint2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "tests/physics/PhysicsTestSupport.h"

#include <gtest/gtest.h>

#include <ostream>
#include <sstream>

namespace hs::test {
namespace {

// One callback as one listener heard it. Names are stored as string copies, so an entry stays
// readable after its objects are destroyed. The normal is filled in only for "enter"; the other
// kinds leave it at its default.
struct Heard {
  std::string what;   // "enter", "exit", "trigger-enter", "trigger-exit"
  std::string self;   // the listener's object
  std::string other;  // the other object
  Vec2 normal;
};

// One log shared by all listeners, in the order the callbacks ran. Being a function-local static
// it outlives each test, so it has to be emptied between them.
std::vector<Heard>& Log() {
  static std::vector<Heard> log;
  return log;
}

// Writes down each callback from its own object's point of view. A pair with a listener on both
// sides therefore adds two entries per event, with self and other swapped, and a test has to pick
// the side it wants.
class Listener : public Component {
 public:
  void OnCollisionEnter2D(const Collision2D& c) override {
    Log().push_back({"enter", go().name(), c.gameObject->name(), c.normal});
  }
  void OnCollisionExit2D(const Collision2D& c) override {
    Log().push_back({"exit", go().name(), c.gameObject->name(), {}});
  }
  void OnTriggerEnter2D(Collider2D* other) override {
    Log().push_back({"trigger-enter", go().name(), other->gameObject()->name(), {}});
  }
  void OnTriggerExit2D(Collider2D* other) override {
    Log().push_back({"trigger-exit", go().name(), other->gameObject()->name(), {}});
  }
};

class ContactTest : public ::testing::Test, public PhysicsFixture {
 protected:
  // Without this, entries left by an earlier test in the same process would be counted in the next
  // one.
  void SetUp() override { Log().clear(); }
  // Counts entries of one kind heard by one object. Each comparison adds 0 or 1, so a result of 1
  // also proves that the event was not repeated.
  int Count(const std::string& what, const std::string& self) {
    int n = 0;
    for (const auto& h : Log()) n += h.what == what && h.self == self;
    return n;
  }
};

TEST_F(ContactTest, CollisionsReachBothSidesAfterTheStepWithNormalsTowardTheOther) {
  // The floor is 1 high and centred at -0.5, which puts its top at y = 0.
  GameObject* floor = StaticBox("Floor", {0, -0.5f}, {10, 1});
  floor->AddComponent<Listener>();
  GameObject* ball = Body("Ball", {0, 1});
  Circle(ball, 0.25f);
  ball->AddComponent<Listener>();
  engine().RunSeconds(1.0);
  // The ball rests on the floor for the remainder of the second, so exactly one enter also shows
  // that a lasting contact is not reported again at each step.
  ASSERT_EQ(Count("enter", "Ball"), 1);
  ASSERT_EQ(Count("enter", "Floor"), 1);
  for (const auto& h : Log()) {
    if (h.what != "enter") continue;
    if (h.self == "Ball") {
      EXPECT_EQ(h.other, "Floor");
      EXPECT_NEAR(h.normal.y, -1.0f, 1e-3) << "from the ball toward the floor";
    } else {
      EXPECT_EQ(h.other, "Ball");
      EXPECT_NEAR(h.normal.y, 1.0f, 1e-3);
    }
  }
  // Moved through the transform rather than the body. Height 5 is too far to fall back from within
  // two frames, so no second enter can mix with the exit.
  ball->SetPosition({0, 5});
  engine().RunFrames(2);
  EXPECT_EQ(Count("exit", "Ball"), 1);
  EXPECT_EQ(Count("exit", "Floor"), 1);
}

TEST_F(ContactTest, TriggerEnteredOnceReportsOnce) {
  GameObject* zone = StaticBox("Zone", {0, 0}, {2, 2});
  // Switched before the first frame runs, so the zone has never acted as a solid box.
  zone->GetComponent<Collider2D>()->SetIsTrigger(true);
  zone->AddComponent<Listener>();
  GameObject* ball = Body("Ball", {0, 3});
  Circle(ball, 0.2f);
  ball->AddComponent<Listener>();
  // The zone spans y = -1 to 1 and nothing lies beneath it. Two seconds of free fall cover nearly
  // 20 units, so the ball has both entered and left by the end.
  engine().RunSeconds(2.0);  // falls straight through
  EXPECT_EQ(Count("trigger-enter", "Zone"), 1);
  EXPECT_EQ(Count("trigger-enter", "Ball"), 1);
  EXPECT_EQ(Count("trigger-exit", "Zone"), 1);
  EXPECT_EQ(Count("enter", "Zone"), 0) << "a trigger never reports a collision";
  EXPECT_LT(ball->position().y, -2.0f) << "and never stops anything";
}

// Adds joints to, and destroys bodies of, the objects it touches from inside the callback.
class Grabber final : public Component {
 public:
  void OnCollisionEnter2D(const Collision2D& c) override {
    // The two joints point opposite ways: this one lives on the grabber and names the other body,
    // while the hinge below lives on the touched object and names the grabber.
    auto* d = go().AddComponent<DistanceJoint2D>();
    d->SetConnectedBody(c.rigidbody);
    auto* h = c.gameObject->AddComponent<HingeJoint2D>();
    h->SetConnectedBody(GetComponent<Rigidbody2D>());
    if (c.gameObject->name() == "Doomed") engine().Destroy(c.gameObject);
    // Still uses the object after Destroy was requested above, so it depends on destruction being
    // deferred until the callback has returned.
    if (auto* rb = c.gameObject->GetComponent<Rigidbody2D>()) rb->SetVelocity({0, 3});
  }
};

TEST_F(ContactTest, JointsAndDestructionInsideCallbacksAreSafe) {
  GameObject* grabber = Body("Grabber", {0, 0}, static_cast<int>(RigidbodyType2D::Kinematic));
  Box(grabber, {4, 0.5f});
  grabber->AddComponent<Grabber>();
  GameObject* kept = Body("Kept", {-1, 1});
  Circle(kept, 0.2f);
  GameObject* doomed = Body("Doomed", {1, 1});
  Circle(doomed, 0.2f);
  // The raw pointer must not be used once the object is gone; the Ref turns false instead, which
  // is what the test checks.
  Ref<GameObject> doomedRef(doomed);
  engine().RunSeconds(1.5);
  EXPECT_FALSE(doomedRef);
  // A lower bound, because each further collision enter adds another two joints.
  EXPECT_GE(world().jointCount(), 2) << "the kept ball is tied both ways";
  // The platform's top is at 0.25 and the ball's radius is 0.2, giving 0.45. The joints hold the
  // ball there despite the upward speed set in the callback.
  EXPECT_NEAR(kept->position().y, 0.45f, 0.1f);
}

TEST_F(ContactTest, LayersThatIgnoreEachOtherNeverTouch) {
  GameObject* floor = StaticBox("Floor", {0, -0.5f}, {10, 1});
  floor->SetLayer(Layers::NameToLayer("Link"));
  GameObject* link = Body("Link", {0, 1});
  link->SetLayer(Layers::NameToLayer("Link"));
  Circle(link, 0.2f);
  // The control: same size, same height and same floor, differing only in its layer. It shows that
  // the floor is solid and that the layer alone lets the other ball through.
  GameObject* ball = Body("Ball", {2, 1});
  Circle(ball, 0.2f);
  engine().RunSeconds(1.5);
  EXPECT_LT(link->position().y, -2.0f) << "Link ignores Link";
  EXPECT_NEAR(ball->position().y, 0.2f, 0.02f) << "Default touches Link";
}

// Enter and exit stay exact while a collider is switched off and on, its object deactivated, or
// its shape rebuilt (radius or scale): a rebuild that keeps touching says nothing, and the pair
// is counted right afterwards, so leaving and coming back are heard again.
struct ToggleCase {
  const char* name;
  bool trigger;          // a ball inside a trigger zone, or a ball resting on a floor
  const char* actions;   // words, each followed by a few frames
  const char* expected;  // what the zone (or floor) hears afterwards
};

void PrintTo(const ToggleCase& c, std::ostream* os) { *os << c.name << " (" << c.actions << ")"; }

// Takes its parameter through WithParamInterface, not TestWithParam, because ContactTest already
// derives from testing::Test and a second copy of that base would make the fixture ambiguous.
class ContactToggle : public ContactTest, public ::testing::WithParamInterface<ToggleCase> {};

TEST_P(ContactToggle, EnterAndExitStayExact) {
  const ToggleCase& c = GetParam();
  GameObject* zone = StaticBox("Zone", {0, c.trigger ? 0.0f : -0.5f}, c.trigger ? Vec2{2, 2} : Vec2{10, 1});
  zone->GetComponent<Collider2D>()->SetIsTrigger(c.trigger);
  zone->AddComponent<Listener>();
  // On the floor the ball starts at y = 0.2, equal to its radius, so it touches at once instead of
  // dropping and bouncing.
  GameObject* ball = Body("Ball", {0, c.trigger ? 0.0f : 0.2f});
  if (c.trigger) ball->GetComponent<Rigidbody2D>()->SetGravityScale(0.0f);  // floats in the zone
  Circle(ball, 0.2f);
  ball->AddComponent<Listener>();
  auto* circle = ball->GetComponent<CircleCollider2D>();
  engine().RunSeconds(0.5);
  // Establishes the first touch, then the log is cleared, so the expected strings list only what
  // the actions cause.
  ASSERT_EQ(Count(c.trigger ? "trigger-enter" : "enter", "Zone"), 1);
  Log().clear();

  std::istringstream words(c.actions);
  for (std::string w; words >> w;) {
    if (w == "off") {
      circle->SetEnabled(false);
    } else if (w == "on") {
      circle->SetEnabled(true);
    } else if (w == "toggle") {  // off and on again within one frame
      // No frame runs between the two calls, yet the cases expect "exit enter" from it, unlike a
      // radius or scale rebuild, which must stay silent.
      circle->SetEnabled(false);
      circle->SetEnabled(true);
    } else if (w == "hide") {
      ball->SetActive(false);
    } else if (w == "show") {
      ball->SetActive(true);
    } else if (w == "grow") {
      circle->SetRadius(0.3f);
    } else if (w == "scale") {
      // Sets an absolute value, so a second "scale" in the same case changes nothing and must add
      // no event.
      ball->SetLocalScale({1.5f, 1.5f});
    } else if (w == "away") {
      // Outside the zone and five units above the floor, too high to land again in the frames that
      // follow one word.
      ball->GetComponent<Rigidbody2D>()->SetPosition({5, 5});
    } else if (w == "back") {
      ball->GetComponent<Rigidbody2D>()->SetPosition({0, c.trigger ? 0.0f : 0.2f});
    } else {
      FAIL() << "unknown action " << w;
    }
    // Three frames are 0.05 s, which leaves room for at least one 0.02 s step, so the effect of
    // each word is heard before the next is applied.
    engine().RunFrames(3);
  }
  std::string heard;
  for (const auto& h : Log()) {
    // The ball listens too and would double each event; only the zone's side is compared.
    if (h.self != "Zone") continue;
    if (!heard.empty()) heard += ' ';
    // Drops everything up to the dash, so "trigger-enter" becomes "enter" while a plain "enter"
    // passes unchanged. Trigger and collision cases can then share one notation.
    heard += h.what.substr(h.what.find('-') == std::string::npos ? 0 : h.what.find('-') + 1);
  }
  EXPECT_EQ(heard, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    ContactWays, ContactToggle,
    ::testing::Values(ToggleCase{"SwitchedOffAndOnTwice", true, "off on off on", "exit enter exit enter"},
                      ToggleCase{"SwitchedWithinOneFrame", true, "toggle away", "exit enter exit"},
                      ToggleCase{"ObjectDeactivated", true, "hide show away back", "exit enter exit enter"},
                      ToggleCase{"RadiusRebuilt", true, "grow away back", "exit enter"},
                      ToggleCase{"ScaleRebuilt", true, "scale scale away back away", "exit enter exit"},
                      ToggleCase{"RestingBallSwitched", false, "toggle toggle", "exit enter exit enter"},
                      ToggleCase{"RestingBallRebuilt", false, "grow away", "exit"}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace hs::test
