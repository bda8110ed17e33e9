// Draws Dear ImGui's panels with an SDL renderer: the font atlas as one texture, and each draw
// command as an indexed triangle list under its clip rectangle. Debian's libimgui-dev ships the
// SDL platform back end compiled but not the SDL_Renderer one, and this is all the editor needs.
#pragma once

struct ImDrawData;
struct SDL_Renderer;
struct SDL_Texture;

namespace hs {

class ImGuiDraw final {
 public:
  /// Builds the font texture on `renderer`; the current ImGui context must exist.
  explicit ImGuiDraw(SDL_Renderer* renderer);
  ~ImGuiDraw();
  ImGuiDraw(const ImGuiDraw&) = delete;
  ImGuiDraw& operator=(const ImGuiDraw&) = delete;

  /// Draws a finished frame (ImGui::GetDrawData()) over the whole output.
  void Render(ImDrawData* data);

 private:
  SDL_Renderer* renderer_;
  SDL_Texture* font_ = nullptr;
};

}  // namespace hs
