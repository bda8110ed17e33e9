/*
 * Makes the interface types known by name: enum values first, then component types, and last a
 * factory that builds the UiSystem for an engine. It all happens in one function whose static flag
 * lets the first call through and turns later calls into no-ops, so several start-up paths may
 * call it.
 */
#include "platform/ui/UiRegistry.h"

#include "platform/engine/Systems.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

namespace hs {

// The flag is set before the work starts, so a nested call made during registration returns at
// once instead of registering twice.
void RegisterUiComponents() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterEnum<RenderMode>({{"ScreenSpaceOverlay", 0}, {"ScreenSpaceCamera", 1}, {"WorldSpace", 2}});
  RegisterEnum<ScaleMode>({{"ConstantPixelSize", 0}, {"ScaleWithScreenSize", 1}});
  RegisterEnum<ImageType>({{"Simple", 0}, {"Sliced", 1}, {"Tiled", 2}, {"Filled", 3}});
  RegisterEnum<FillMethod>(
      {{"Horizontal", 0}, {"Vertical", 1}, {"Radial90", 2}, {"Radial180", 3}, {"Radial360", 4}});
  // The numbers are written by hand and have to match the enumerators in Text.h: "MiddleCenter"
  // must stay 4 because TextAnchor::MiddleCenter is 4.
  RegisterEnum<TextAnchor>({{"UpperLeft", 0},
                            {"UpperCenter", 1},
                            {"UpperRight", 2},
                            {"MiddleLeft", 3},
                            {"MiddleCenter", 4},
                            {"MiddleRight", 5},
                            {"LowerLeft", 6},
                            {"LowerCenter", 7},
                            {"LowerRight", 8}});
  RegisterEnum<FontStyle>({{"Normal", 0}, {"Bold", 1}, {"Italic", 2}, {"BoldAndItalic", 3}});
  RegisterEnum<HorizontalWrapMode>({{"Wrap", 0}, {"Overflow", 1}});
  RegisterEnum<VerticalWrapMode>({{"Truncate", 0}, {"Overflow", 1}});
  ComponentRegistry& r = Registry();
  r.Register<RectTransform>("RectTransform");
  r.Register<Canvas>("Canvas");
  r.Register<CanvasScaler>("CanvasScaler");
  r.Register<CanvasGroup>("CanvasGroup");
  r.Register<Image>("Image");
  r.Register<Text>("Text");
  r.Register<Button>("Button");
  r.Register<EventSystem>("EventSystem");
  SystemFactories::Add("ui", 150, [](Engine& engine) { return std::make_unique<UiSystem>(engine); });
}

}  // namespace hs
