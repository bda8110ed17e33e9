// The interface, driven headless: layout, scaling, fills, text in every offered script, and
// pointer dispatch (clicks, blocking dialogs, groups, press receivers, clicks by path).
#include "tests/render/RenderTestSupport.h"

#include "platform/engine/EventLog.h"
#include "platform/engine/Log.h"
#include "platform/engine/Registry.h"
#include "platform/input/Input.h"
#include "platform/os/Screen.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Image.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>

namespace hs::test {
namespace {

const Color kSky{0.2f, 0.4f, 0.8f, 1.0f};
const Color kRed{1.0f, 0.0f, 0.0f, 1.0f};

struct UiRig : RenderRig {
  GameObject* canvas;
  UiRig() {
    AddCamera({0, 0}, 4.8f, kSky);
    canvas = AddOverlayCanvas();
  }
  Image* AddImage(GameObject* parent, const char* name, Vec2 size, Vec2 offset, Color color) {
    GameObject* o = AddElement(parent, name, size, offset);
    auto* img = o->AddComponent<Image>();
    img->color = color;
    return img;
  }
  Button* AddButton(GameObject* parent, const char* name, Vec2 size, Vec2 offset, int* clicks) {
    Image* img = AddImage(parent, name, size, offset, {0.9f, 0.9f, 0.2f, 1});
    auto* b = img->go().AddComponent<Button>();
    b->onClick.AddListener([clicks] { ++*clicks; });
    return b;
  }
  // A white 40 px label in the built-in font, 500 by 100 at the canvas centre.
  Text* AddBuiltinLabel(const char* s) {
    GameObject* o = AddElement(canvas, "Label", {500, 100});
    auto* text = o->AddComponent<Text>();
    text->text = s;
    text->font = std::string(kBuiltinFontRole);
    text->fontSize = 40;
    text->color = Color::White();
    return text;
  }
  // Screen point of a canvas offset (the canvas is centred at 270, 480, one pixel per unit).
  static Vec2 At(Vec2 offset) { return Vec2{270, 480} + offset; }
  void Click(Vec2 offset) {
    ui().PointerDown(0, At(offset));
    ui().PointerUp(0, At(offset));
  }
};

TEST(Ui, RectTransformLayout) {
  struct Case {
    const char* name;
    Vec2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
    Vec2 position;  // expected local position (pivot relative to the parent's pivot)
    Vec2 size;
  };
  // Parent rectangle: 400 × 200 centred on its pivot.
  const std::vector<Case> cases = {
      {"centred", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {100, 50}, {10, -5}, {10, -5}, {100, 50}},
      {"top-left corner", {0, 1}, {0, 1}, {0, 1}, {80, 40}, {5, -5}, {-195, 95}, {80, 40}},
      {"stretched", {0, 0}, {1, 1}, {.5f, .5f}, {-20, -20}, {0, 0}, {0, 0}, {380, 180}},
      {"bottom strip", {0, 0}, {1, 0}, {.5f, 0}, {0, 30}, {0, 10}, {0, -90}, {400, 30}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    UiRig rig;
    GameObject* parent = rig.AddElement(rig.canvas, "Parent", {400, 200});
    GameObject* child = rig.AddElement(parent, "Child", c.sizeDelta, c.anchoredPosition);
    auto* rt = child->GetComponent<RectTransform>();
    rt->anchorMin = c.anchorMin;
    rt->anchorMax = c.anchorMax;
    rt->pivot = c.pivot;
    rig.ui().Layout();
    EXPECT_NEAR(child->localPosition().x, c.position.x, 1e-3f);
    EXPECT_NEAR(child->localPosition().y, c.position.y, 1e-3f);
    EXPECT_NEAR(rt->rect().width, c.size.x, 1e-3f);
    EXPECT_NEAR(rt->rect().height, c.size.y, 1e-3f);
  }
}

TEST(Ui, MovingAnElementMovesItsAnchoredPosition) {
  UiRig rig;
  GameObject* row = rig.AddElement(rig.canvas, "Row", {100, 100}, {0, 0});
  rig.ui().Layout();
  // A tween moves the object's x; the layout keeps the move instead of snapping it back.
  row->SetLocalPosition({-250, 0});
  rig.ui().Layout();
  EXPECT_NEAR(row->GetComponent<RectTransform>()->anchoredPosition.x, -250.0f, 1e-3f);
  EXPECT_NEAR(row->localPosition().x, -250.0f, 1e-3f);
  EXPECT_NEAR(row->position().x, 20.0f, 1e-3f);  // world (screen) x of the overlay
}

TEST(Ui, CanvasScalerMatchesWidthOrHeight) {
  struct Case {
    int w, h;
    Vec2 reference;
    float match;
    float scale;
  };
  const std::vector<Case> cases = {
      {540, 960, {800, 1280}, 0.0f, 540.0f / 800.0f},
      {540, 960, {800, 1280}, 1.0f, 960.0f / 1280.0f},
      // Halfway in log space: the geometric mean of the two ratios.
      {540, 960, {800, 1280}, 0.5f, std::sqrt(540.0f / 800.0f * 960.0f / 1280.0f)},
      {1080, 1920, {1000, 1280}, 0.0f, 1.08f},
  };
  for (const auto& c : cases) {
    CanvasScaler scaler;
    scaler.referenceResolution = c.reference;
    scaler.matchWidthOrHeight = c.match;
    EXPECT_NEAR(scaler.ScaleFor(c.w, c.h), c.scale, 1e-4f);
  }
  // On a canvas: an element anchored to the right edge stays on it at any scale.
  UiRig rig;
  auto* scaler = rig.canvas->GetComponent<CanvasScaler>();
  scaler->uiScaleMode = ScaleMode::ScaleWithScreenSize;
  scaler->referenceResolution = {800, 1280};
  GameObject* e = rig.AddElement(rig.canvas, "RightEdge", {100, 100}, {-50, 0});
  e->GetComponent<RectTransform>()->anchorMin = {1, 0.5f};
  e->GetComponent<RectTransform>()->anchorMax = {1, 0.5f};
  rig.ui().Layout();
  EXPECT_NEAR(rig.canvas->GetComponent<Canvas>()->scaleFactor(), 0.675f, 1e-4f);
  EXPECT_NEAR(e->GetComponent<RectTransform>()->WorldCenter().x, 540.0f - 50.0f * 0.675f, 1e-2f);
}

TEST(Ui, FillsShowTheirShare) {
  // A 400 × 400 red image at the centre; samples 100 px out along each diagonal.
  struct Case {
    const char* name;
    FillMethod method;
    float amount;
    bool topRight, bottomRight, bottomLeft, topLeft;
  };
  const std::vector<Case> cases = {
      {"radial quarter", FillMethod::Radial360, 0.25f, true, false, false, false},
      {"radial three quarters", FillMethod::Radial360, 0.75f, true, true, true, false},
      {"radial full", FillMethod::Radial360, 1.0f, true, true, true, true},
      {"radial empty", FillMethod::Radial360, 0.0f, false, false, false, false},
      {"horizontal half", FillMethod::Horizontal, 0.5f, false, false, true, true},
      {"vertical half", FillMethod::Vertical, 0.5f, false, true, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    UiRig rig;
    Image* img = rig.AddImage(rig.canvas, "Ring", {400, 400}, {}, kRed);
    img->type = ImageType::Filled;
    img->fillMethod = c.method;
    img->fillAmount = c.amount;
    const PixelImage px = rig.Frame();
    const auto red = [&](int dx, int dy) { return Near(px.At(270 + dx, 480 + dy), kRed); };
    EXPECT_EQ(red(70, -70), c.topRight);
    EXPECT_EQ(red(70, 70), c.bottomRight);
    EXPECT_EQ(red(-70, 70), c.bottomLeft);
    EXPECT_EQ(red(-70, -70), c.topLeft);
  }
}

TEST(Ui, RadialFillSweepsClockwiseFromTheTop) {
  UiRig rig;
  Image* img = rig.AddImage(rig.canvas, "Ring", {400, 400}, {}, kRed);
  img->type = ImageType::Filled;
  img->fillAmount = 0.125f;  // from 12 to half past one
  const PixelImage px = rig.Frame();
  EXPECT_TRUE(Near(px.At(270 + 30, 480 - 150), kRed));   // just right of the top
  EXPECT_FALSE(Near(px.At(270 - 30, 480 - 150), kRed));  // left of the top: not yet
  EXPECT_FALSE(Near(px.At(270 + 150, 480 - 30), kRed));  // towards three o'clock: not yet
}

TEST(Ui, PreserveAspectFitsTheArt) {
  UiRig rig;
  Image* img = rig.AddImage(rig.canvas, "Wide", {400, 400}, {}, Color::White());
  img->sprite = "test/split.svg";  // 2 : 1
  img->preserveAspect = true;
  const PixelImage px = rig.Frame();
  EXPECT_TRUE(Near(px.At(170, 480), {0, 1, 0, 1}));
  EXPECT_TRUE(Near(px.At(370, 480), {0, 0, 1, 1}));
  EXPECT_TRUE(Near(px.At(270, 480 - 150), kSky));  // above the 400 × 200 picture
}

TEST(Ui, TextRendersInEveryScript) {
  const std::vector<std::pair<const char*, const char*>> texts = {
      {"English", "Play the next level"},   {"Russian", "Следующий уровень"},
      {"Vietnamese", "Màn chơi tiếp theo"}, {"Chinese", "下一关"},
      {"Japanese", "次のレベルへ"},         {"Korean", "다음 레벨"},
  };
  for (const auto& [language, s] : texts) {
    SCOPED_TRACE(language);
    UiRig rig;
    Text* text = rig.AddBuiltinLabel(s);
    text->alignment = TextAnchor::MiddleCenter;
    const PixelImage px = rig.Frame();
    EXPECT_GT(text->lastDrawnPixels().x, 40.0f);
    EXPECT_TRUE(MissingGlyphs(OpenFont(text->font, 40), s).empty());
    int lit = 0;
    for (int y = 430; y < 530; ++y) {
      for (int x = 20; x < 520; ++x) lit += px.At(x, y).r > 0.9f && px.At(x, y).g > 0.9f ? 1 : 0;
    }
    EXPECT_GT(lit, 100);
  }
}

// French, Italian, Turkish and Portuguese texts are set in the built-in font; their apostrophes and
// quotes must keep Latin widths there, not the full-width forms of the CJK face.
TEST(Ui, BuiltInFontSetsLatinPunctuationNarrow) {
  struct Case {
    const char* language;
    const char* typographic;
    const char* plain;
  };
  const std::vector<Case> cases = {
      {"Italian", "Termini d\u2019uso", "Termini d'uso"},
      {"French", "Vers l\u2019arbre", "Vers l'arbre"},
      {"Turkish", "Tamam\u2019a dokun", "Tamam'a dokun"},
      {"Portuguese quotes", "\u201cOl\u00e1\u201d", "\"Ol\u00e1\""},
  };
  const auto drawnWidth = [](const char* s) {
    UiRig rig;
    Text* text = rig.AddBuiltinLabel(s);
    rig.Frame();
    return text->lastDrawnPixels().x;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    const float typographic = drawnWidth(c.typographic);
    const float plain = drawnWidth(c.plain);
    ASSERT_GT(plain, 40.0f);
    EXPECT_LT(std::abs(typographic - plain), 0.2f * 40.0f) << typographic << " against " << plain;
  }
  // Whatever face a text gets, that face draws all of it, mixed scripts included.
  for (const char* s : {"Termini d\u2019uso", "\u4f7f\u7528\u6761\u6b3e\u2019", "Version 0.1.0",
                        "\u30ec\u30d9\u30eb 12", "\ub2e4\uc74c \u201c\ub808\ubca8\u201d", "Ti\u1ebfng Vi\u1ec7t"}) {
    EXPECT_TRUE(MissingGlyphs(OpenFontForText(kBuiltinFontRole, 40, s), s).empty()) << s;
  }
}

TEST(Ui, TextWrapsBetweenWordsAndBetweenIdeographs) {
  TTF_Font* font = OpenFont(kBuiltinFontRole, 20);
  ASSERT_NE(font, nullptr);
  const auto lines = Text::BreakLines(font, "the quick brown fox jumps over the lazy dog", 120);
  ASSERT_GT(lines.size(), 2u);
  for (const auto& l : lines) {
    int w = 0, h = 0;
    TTF_SizeUTF8(font, l.c_str(), &w, &h);
    EXPECT_LE(w, 120) << l;
    EXPECT_NE(l.front(), ' ');
    EXPECT_NE(l.back(), ' ');
  }
  EXPECT_EQ(lines.front().rfind("the", 0), 0u);
  // Chinese has no spaces: it still breaks, and nothing is lost.
  const std::string zh = "这是一个很长的中文句子没有空格但是需要换行显示";
  const auto zhLines = Text::BreakLines(font, zh, 100);
  EXPECT_GT(zhLines.size(), 2u);
  std::string joined;
  for (const auto& l : zhLines) joined += l;
  EXPECT_EQ(joined, zh);
  // Explicit line breaks always break.
  EXPECT_EQ(Text::BreakLines(font, "a\nb", 0).size(), 2u);
}

TEST(Ui, BestFitShrinksLongText) {
  UiRig rig;
  GameObject* o = rig.AddElement(rig.canvas, "Label", {200, 60});
  auto* text = o->AddComponent<Text>();
  text->text = "A rather long label that cannot fit at a large size";
  text->resizeTextForBestFit = true;
  text->resizeTextMinSize = 8;
  text->resizeTextMaxSize = 60;
  rig.Frame();
  EXPECT_LT(text->lastDrawnFontSize(), 30);
  EXPECT_GE(text->lastDrawnFontSize(), 8);
  EXPECT_LE(text->lastDrawnPixels().y, 61.0f);
  text->text = "OK";
  rig.Frame();
  EXPECT_GT(text->lastDrawnFontSize(), 30);
}

TEST(Ui, ClickAtTheButtonFiresAndADialogAboveBlocksIt) {
  UiRig rig;
  int clicks = 0;
  Button* play = rig.AddButton(rig.canvas, "Play", {200, 100}, {0, -200}, &clicks);
  rig.Frame();
  rig.Click({0, -200});
  EXPECT_EQ(clicks, 1);
  rig.Click({0, -300});  // beside it
  EXPECT_EQ(clicks, 1);
  // Down on the button, up elsewhere: no click; down elsewhere, up on it: no click either.
  rig.ui().PointerDown(0, UiRig::At({0, -200}));
  rig.ui().PointerUp(0, UiRig::At({0, 100}));
  rig.ui().PointerDown(0, UiRig::At({0, 100}));
  rig.ui().PointerUp(0, UiRig::At({0, -200}));
  EXPECT_EQ(clicks, 1);
  // A dialog panel on a later canvas covers the button: it takes the click.
  GameObject* dialogCanvas = rig.AddOverlayCanvas("DialogCanvas", 10);
  rig.AddImage(dialogCanvas, "Panel", {500, 900}, {}, {1, 1, 1, 0.2f});
  rig.Click({0, -200});
  EXPECT_EQ(clicks, 1);
  // Put away, the button works again; a panel that does not catch pointers lets it through.
  dialogCanvas->SetActive(false);
  rig.Click({0, -200});
  EXPECT_EQ(clicks, 2);
  dialogCanvas->SetActive(true);
  dialogCanvas->GetComponentInChildren<Image>()->raycastTarget = false;
  rig.Click({0, -200});
  EXPECT_EQ(clicks, 3);
  // Within one canvas the later sibling is on top.
  GameObject* cover = rig.AddImage(rig.canvas, "Cover", {300, 300}, {0, -200}, {0, 0, 0, 0.5f})->gameObject();
  rig.Click({0, -200});
  EXPECT_EQ(clicks, 3);
  cover->SetActive(false);
  (void)play;
}

TEST(Ui, ButtonsThatDoNotActStillCatchThePointer) {
  UiRig rig;
  int below = 0, above = 0;
  rig.AddButton(rig.canvas, "Below", {300, 300}, {}, &below);
  Button* top = rig.AddButton(rig.canvas, "Above", {200, 200}, {}, &above);
  GameObject* group = rig.AddElement(rig.canvas, "Group", {540, 960});
  int grouped = 0;
  rig.AddButton(group, "InGroup", {100, 100}, {0, 300}, &grouped);
  rig.Frame();
  top->interactable = false;
  rig.Click({0, 0});
  EXPECT_EQ(above, 0);
  EXPECT_EQ(below, 0);  // the switched-off button still covers the one beneath
  auto* cg = group->AddComponent<CanvasGroup>();
  cg->interactable = false;
  rig.Click({0, 300});
  EXPECT_EQ(grouped, 0);
  cg->interactable = true;
  cg->alpha = 0.0f;  // invisible but still there: clicks still work
  rig.Click({0, 300});
  EXPECT_EQ(grouped, 1);
  cg->blocksRaycasts = false;
  rig.Click({0, 300});
  EXPECT_EQ(grouped, 1);
}

TEST(Ui, PressedLookFollowsThePointer) {
  UiRig rig;
  int clicks = 0;
  Button* b = rig.AddButton(rig.canvas, "B", {200, 100}, {}, &clicks);
  Image* img = b->GetComponent<Image>();
  rig.Frame();
  rig.ui().PointerDown(0, UiRig::At({0, 0}));
  EXPECT_TRUE(Near(img->stateTint(), b->pressedColor));
  rig.ui().PointerMove(0, UiRig::At({0, 300}));
  EXPECT_TRUE(Near(img->stateTint(), b->normalColor));
  rig.ui().PointerMove(0, UiRig::At({10, 0}));
  EXPECT_TRUE(Near(img->stateTint(), b->pressedColor));
  rig.ui().PointerUp(0, UiRig::At({10, 0}));
  EXPECT_TRUE(Near(img->stateTint(), b->normalColor));
  EXPECT_EQ(clicks, 1);
  b->interactable = false;
  rig.Frame();
  EXPECT_TRUE(Near(img->stateTint(), b->disabledColor));
}

class PressCounter final : public Component, public PointerDownHandler {
 public:
  int presses = 0;
  void OnPointerDown() override { ++presses; }
};

TEST(Ui, PointerDownReachesTheNearestReceiverUpTheHierarchy) {
  UiRig rig;
  Image* pad = rig.AddImage(rig.canvas, "Pad", {300, 300}, {}, kRed);
  auto* counter = pad->go().AddComponent<PressCounter>();
  // A label on the pad: pressing it presses the pad.
  GameObject* label = rig.AddElement(&pad->go(), "Label", {100, 40});
  label->AddComponent<Text>()->text = "Hold";
  rig.Frame();
  rig.ui().PointerDown(0, UiRig::At({0, 0}));
  EXPECT_EQ(counter->presses, 1);
  rig.ui().PointerUp(0, UiRig::At({0, 0}));
  rig.ui().PointerDown(0, UiRig::At({100, 100}));
  EXPECT_EQ(counter->presses, 2);
  rig.ui().PointerUp(0, UiRig::At({100, 100}));
  rig.ui().PointerDown(0, UiRig::At({200, 200}));  // off the pad
  EXPECT_EQ(counter->presses, 2);
}

TEST(Ui, ClickObjectByPathActsLikeAFinger) {
  EventRecorder events;
  SetLogToStderr(false);
  UiRig rig;
  int clicks = 0;
  rig.AddButton(rig.canvas, "Next", {200, 100}, {100, 300}, &clicks);
  rig.Frame();
  EXPECT_TRUE(rig.ui().ClickObject("Canvas/Next"));
  EXPECT_EQ(clicks, 1);
  ASSERT_EQ(events.OfKind("click").size(), 1u);
  EXPECT_EQ(events.OfKind("click")[0]["object"], "Canvas/Next");
  EXPECT_FALSE(rig.ui().ClickObject("Canvas/Nothing"));
  GameObject* dialog = rig.AddOverlayCanvas("Dialog", 5);
  rig.AddImage(dialog, "Panel", {540, 960}, {}, {0, 0, 0, 0.5f});
  EXPECT_FALSE(rig.ui().ClickObject("Canvas/Next"));  // covered: the panel got it
  SetLogToStderr(true);
  EXPECT_EQ(clicks, 1);
}

TEST(Ui, TouchesMouseAndReplayedClicksReachButtons) {
  UiRig rig;
  int clicks = 0;
  rig.AddButton(rig.canvas, "Next", {200, 100}, {0, -300}, &clicks);
  // The rig's systems hook themselves into the input layer.
  bool handled = false;
  EXPECT_TRUE(Input::Click("Canvas/Next", &handled));
  EXPECT_TRUE(handled);
  EXPECT_EQ(clicks, 1);
  const auto frame = [&] {
    Input::BeginFrame();
    rig.engine().Tick();
  };
  Input::FeedTouchDown(7, UiRig::At({0, -300}));
  frame();
  Input::FeedTouchMove(7, UiRig::At({5, -300}));
  frame();
  Input::FeedTouchUp(7, UiRig::At({5, -300}));
  frame();
  EXPECT_EQ(clicks, 2);
  // A finger lost to a focus change never clicks.
  Input::FeedTouchDown(3, UiRig::At({0, -300}));
  frame();
  Input::CancelTouches();
  frame();
  EXPECT_EQ(clicks, 2);
  Input::FeedMouseMove(UiRig::At({0, -300}));
  Input::FeedMouseButton(0, true);
  frame();
  Input::FeedMouseButton(0, false);
  frame();
  EXPECT_EQ(clicks, 3);
  // The main camera's mapping reaches the input layer (swipes in world units).
  const Vec2 s = Input::WorldToScreen({1, 1});
  EXPECT_NEAR(s.x, 370.0f, 1e-3f);
  EXPECT_NEAR(s.y, 580.0f, 1e-3f);
}

TEST(Ui, CameraAndWorldCanvasesFollowTheirCameras) {
  UiRig rig;
  // A camera canvas is drawn by its camera and hit through it.
  GameObject* uiCam = rig.AddCamera({50, 50}, 4.8f, kSky, 1.0f, "Untagged");
  uiCam->GetComponent<Camera>()->clearFlags = CameraClearFlags::Depth;
  GameObject* camCanvas = rig.engine().CreateObject("CamCanvas");
  auto* cc = camCanvas->AddComponent<Canvas>();
  cc->renderMode = RenderMode::ScreenSpaceCamera;
  cc->worldCamera = uiCam->GetComponent<Camera>();
  int clicks = 0;
  rig.AddButton(camCanvas, "B", {100, 100}, {-200, 0}, &clicks);
  // A world canvas at 0.01 units per canvas unit: a 60-unit ring is 0.6 world units.
  GameObject* world = rig.engine().CreateObject("Flower");
  world->SetLocalPosition({1, -2});
  world->SetLocalScale({0.01f, 0.01f});
  world->AddComponent<Canvas>()->renderMode = RenderMode::WorldSpace;
  world->AddComponent<RectTransform>()->sizeDelta = {100, 100};
  rig.AddImage(world, "Ring", {60, 60}, {}, kRed);
  const PixelImage px = rig.Frame();
  EXPECT_TRUE(Near(px.At(370, 680), kRed));  // world (1, -2) under the main camera
  EXPECT_TRUE(Near(px.At(370 + 35, 680), kSky));
  EXPECT_TRUE(Near(px.At(70, 480), {0.9f, 0.9f, 0.2f, 1}));
  rig.ui().PointerDown(0, {70, 480});
  rig.ui().PointerUp(0, {70, 480});
  EXPECT_EQ(clicks, 1);
}

// The layout tells components apart by their type's kind, remembered by the type's address in a
// small table: among many more types than the table has room for, each kind must still be told
// apart (a graphic caught, a group's blocking obeyed, a rectangle laid out) frame after frame.
template <int N>
class Filler final : public Component {};

template <int... N>
void AddFillers(GameObject* o, std::integer_sequence<int, N...>) {
  (o->AddComponent<Filler<N>>(), ...);
}

TEST(Ui, KindsAreToldApartAmongManyTypes) {
  using Fillers = std::make_integer_sequence<int, 48>;
  static const bool registered = []<int... N>(std::integer_sequence<int, N...>) {
    (Registry().Register<Filler<N>>("UiTest.Filler" + std::to_string(N)), ...);
    return true;
  }(Fillers{});
  (void)registered;
  UiRig rig;
  GameObject* shownObject = rig.AddElement(rig.canvas, "Shown", {100, 100}, {50, -20});
  AddFillers(shownObject, Fillers{});
  auto* shown = shownObject->AddComponent<Image>();
  GameObject* group = rig.AddElement(rig.canvas, "Group", {540, 960});
  AddFillers(group, Fillers{});
  group->AddComponent<CanvasGroup>()->blocksRaycasts = false;
  Image* hidden = rig.AddImage(group, "Hidden", {100, 100}, {0, 300}, kRed);
  AddFillers(&hidden->go(), Fillers{});
  for (int frame = 0; frame < 3; ++frame) {
    SCOPED_TRACE(frame);
    rig.Frame();
    EXPECT_EQ(rig.ui().Raycast(UiRig::At({50, -20})), shown);
    EXPECT_EQ(rig.ui().Raycast(UiRig::At({0, 300})), nullptr) << "its group lets pointers through";
    EXPECT_NEAR(shownObject->localPosition().x, 50.0f, 1e-4f);
    EXPECT_NEAR(shownObject->localPosition().y, -20.0f, 1e-4f);
  }
}

}  // namespace
}  // namespace hs::test
