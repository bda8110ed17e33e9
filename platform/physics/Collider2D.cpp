/*
 * Checks collider outlines and cuts them into convex pieces for Box2D, and keeps a collider's
 * fixtures in step with its component state. Enabling a collider or changing its shape only marks
 * it dirty with the physics world; point tests and friction changes work on the fixtures it holds
 * at that moment. ConvexPiecesOf tests an outline in a fixed order, because the later steps rely
 * on the earlier ones. Friction and bounciness skip the rebuild and go straight to the live
 * fixtures.
 */
#include "platform/physics/Collider2D.h"

#include "platform/engine/Log.h"
#include "platform/engine/Registry.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody2D.h"

#include <box2d/box2d.h>

#include <cmath>

namespace hs {

namespace {

bool Finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// Shoelace sum: positive for a counter-clockwise outline, negative for a clockwise one. The unit
// square (0,0), (1,0), (1,1), (0,1) gives 1.
double SignedArea(const std::vector<Vec2>& p) {
  double a = 0.0;
  for (size_t i = 0, n = p.size(); i < n; ++i) {
    const Vec2 u = p[i], v = p[(i + 1) % n];
    a += static_cast<double>(u.x) * v.y - static_cast<double>(v.x) * u.y;
  }
  return a * 0.5;
}

// Positive when b lies to the left of the line from o through a, zero when the three are in line;
// the size is twice the triangle's area.
double Cross(Vec2 o, Vec2 a, Vec2 b) {
  return (static_cast<double>(a.x) - o.x) * (static_cast<double>(b.y) - o.y) -
         (static_cast<double>(a.y) - o.y) * (static_cast<double>(b.x) - o.x);
}

// Only a bounding-box test, so q must already be known to lie on the line through p and r.
bool OnSegment(Vec2 p, Vec2 q, Vec2 r) {
  return std::min(p.x, r.x) <= q.x && q.x <= std::max(p.x, r.x) && std::min(p.y, r.y) <= q.y &&
         q.y <= std::max(p.y, r.y);
}

// Segments p1-p2 and q1-q2 share a point (touching counts).
bool SegmentsMeet(Vec2 p1, Vec2 p2, Vec2 q1, Vec2 q2) {
  const double d1 = Cross(q1, q2, p1), d2 = Cross(q1, q2, p2);
  const double d3 = Cross(p1, p2, q1), d4 = Cross(p1, p2, q2);
  if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) return true;
  if (d1 == 0 && OnSegment(q1, p1, q2)) return true;
  if (d2 == 0 && OnSegment(q1, p2, q2)) return true;
  if (d3 == 0 && OnSegment(p1, q1, p2)) return true;
  if (d4 == 0 && OnSegment(p1, q2, p2)) return true;
  return false;
}

// Needs a counter-clockwise triangle; points on the border count as inside.
bool InTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
  return Cross(a, b, p) >= 0 && Cross(b, c, p) >= 0 && Cross(c, a, p) >= 0;
}

// Box2D merges points closer than half a slop and needs a real area: keep well clear of both.
constexpr float kMinEdge = b2_linearSlop;
constexpr double kMinArea = static_cast<double>(b2_linearSlop) * b2_linearSlop;

}  // namespace

// --- the frame shapes are built in ---------------------------------------------------------------

Vec2 ShapeFrame::ToBody(Vec2 local) const {
  // The translation is taken off before the turn is undone: with the body at (2, 0) turned 90
  // degrees, world point (2, 1) becomes (0, 1) and then (1, 0).
  return (object->TransformPoint(local) - bodyPosition).Rotated(-bodyRotation);
}

float ShapeFrame::RadiusScale() const {
  const Vec2 s = object->lossyScale();
  return std::max(std::fabs(s.x), std::fabs(s.y));
}

bool ConvexPiecesOf(std::vector<Vec2> p, std::vector<ShapePiece>& out, std::string& why) {
  const size_t n = p.size();
  if (n < 3) {
    why = Cat("a polygon needs at least 3 points (it has ", n, ")");
    return false;
  }
  if (n > static_cast<size_t>(b2_maxPolygonVertices)) {
    why = Cat("a polygon has at most ", b2_maxPolygonVertices, " points (it has ", n, ")");
    return false;
  }
  for (size_t i = 0; i < n; ++i) {
    if (!Finite(p[i])) {
      why = Cat("point ", i, " is not a finite number");
      return false;
    }
  }
  for (size_t i = 0; i < n; ++i) {
    if (Vec2::Distance(p[i], p[(i + 1) % n]) < kMinEdge) {
      why = Cat("points ", i, " and ", (i + 1) % n, " are closer than ", kMinEdge, " m");
      return false;
    }
  }
  for (size_t i = 0; i < n; ++i) {
    for (size_t j = i + 1; j < n; ++j) {
      // Neighbouring edges share a corner and would always count as meeting; edge 0 and the last
      // edge are neighbours too.
      const bool adjacent = j == i + 1 || (i == 0 && j == n - 1);
      if (adjacent) continue;
      if (SegmentsMeet(p[i], p[(i + 1) % n], p[j], p[(j + 1) % n])) {
        why = Cat("the outline crosses itself (edges ", i, " and ", j, ")");
        return false;
      }
    }
  }
  const double area = SignedArea(p);
  if (std::fabs(area) < kMinArea) {
    why = "the polygon has no area";
    return false;
  }
  // The convexity test and the ear clipping expect counter-clockwise order. The messages above
  // come first, so their indices match the caller's order.
  if (area < 0) std::reverse(p.begin(), p.end());
  bool convex = true;
  // Turning left everywhere proves convexity only because crossings are already ruled out: a
  // five-pointed star also turns one way throughout.
  for (size_t i = 0; i < n && convex; ++i) convex = Cross(p[i], p[(i + 1) % n], p[(i + 2) % n]) >= 0;
  if (convex) {
    out.push_back({ShapePiece::Kind::Polygon, std::move(p), 0.0f});
    return true;
  }
  // A concave outline: clip ears into triangles (few points, so the simple way is fine).
  std::vector<Vec2> rest = p;
  size_t guard = 0;
  while (rest.size() > 3 && guard++ < 64) {
    const size_t m = rest.size();
    bool clipped = false;
    for (size_t i = 0; i < m && !clipped; ++i) {
      const Vec2 a = rest[(i + m - 1) % m], b = rest[i], c = rest[(i + 1) % m];
      if (Cross(a, b, c) <= 0) continue;
      bool empty = true;
      for (size_t k = 0; k < m && empty; ++k) {
        if (k == i || k == (i + 1) % m || k == (i + m - 1) % m) continue;
        empty = !InTriangle(rest[k], a, b, c);
      }
      // Another corner in or on the triangle means the cut could leave the outline, so this ear
      // has to wait.
      if (!empty) continue;
      // A sliver is still cut from the outline so that clipping goes on, but it yields no piece.
      if (std::fabs(Cross(a, b, c)) * 0.5 >= kMinArea)
        out.push_back({ShapePiece::Kind::Polygon, {a, b, c}, 0.0f});
      rest.erase(rest.begin() + static_cast<std::ptrdiff_t>(i));
      clipped = true;
    }
    if (!clipped) break;
  }
  if (rest.size() == 3 && std::fabs(SignedArea(rest)) >= kMinArea) {
    out.push_back({ShapePiece::Kind::Polygon, rest, 0.0f});
  }
  if (out.empty()) {
    why = "the polygon has no area";
    return false;
  }
  return true;
}

// --- the component ------------------------------------------------------------------------------

void Collider2D::Reflect(TypeBuilder<Collider2D>& t) {
  t.Field("offset", &Collider2D::offset_);
  t.Field("isTrigger", &Collider2D::isTrigger_);
  t.Field("friction", &Collider2D::friction_);
  t.Field("bounciness", &Collider2D::bounciness_);
}

Collider2D::~Collider2D() { LeaveWorld(*this); }

void Collider2D::OnEnable() {
  if (JoinWorld(*this)) world_->MarkDirty(this);
}

void Collider2D::OnDisable() {
  if (world_) world_->DestroyFixtures(this);
}

void Collider2D::OnDestroy() { LeaveWorld(*this); }

void Collider2D::ShapeChanged() {
  // A refused shape gets a new chance once its data changes. A disabled collider needs no mark
  // here, since OnEnable sets it.
  refused_ = false;
  if (world_ && isActiveAndEnabled()) world_->MarkDirty(this);
}

void Collider2D::SetOffset(Vec2 offset) {
  offset_ = offset;
  ShapeChanged();
}

void Collider2D::SetIsTrigger(bool trigger) {
  if (trigger == isTrigger_) return;
  isTrigger_ = trigger;
  ShapeChanged();
}

namespace {
// Box2D mixes friction and restitution when a contact starts: touching contacts must be told.
void RemixContacts(const std::vector<b2Fixture*>& fixtures) {
  for (b2Fixture* f : fixtures) {
    // The list belongs to the body and also holds contacts of its other fixtures, hence the test
    // on both sides.
    for (b2ContactEdge* e = f->GetBody()->GetContactList(); e; e = e->next) {
      b2Contact* c = e->contact;
      if (c->GetFixtureA() == f || c->GetFixtureB() == f) {
        c->ResetFriction();
        c->ResetRestitution();
      }
    }
  }
}
}  // namespace

void Collider2D::SetFriction(float friction) {
  friction_ = friction;
  for (b2Fixture* f : fixtures_) f->SetFriction(std::max(0.0f, friction));
  RemixContacts(fixtures_);
}

void Collider2D::SetBounciness(float bounciness) {
  bounciness_ = bounciness;
  for (b2Fixture* f : fixtures_) f->SetRestitution(std::max(0.0f, bounciness));
  RemixContacts(fixtures_);
}

Rigidbody2D* Collider2D::attachedRigidbody() const {
  // With fixtures, the answer is the body they were built on, even if the hierarchy has changed
  // since; without them, it is looked up through the parents.
  if (!fixtures_.empty()) return attached_.get();
  return gameObject()->GetComponentInParent<Rigidbody2D>();
}

bool Collider2D::OverlapPoint(Vec2 p) const {
  for (b2Fixture* f : fixtures_) {
    if (f->TestPoint({p.x, p.y})) return true;
  }
  return false;
}

}  // namespace hs
