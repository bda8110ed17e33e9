/*
 * Turns ImGui's finished draw data into SDL geometry calls. The constructor uploads the font atlas
 * and registers the texture as the atlas's id, so text commands reach Render carrying that
 * texture. Render then walks the command lists in order, setting a clip rectangle and drawing one
 * indexed batch for each visible command.
 */
#include "editor/ImGuiDraw.h"

#include <SDL.h>
#include <imgui.h>

namespace hs {

ImGuiDraw::ImGuiDraw(SDL_Renderer* renderer) : renderer_(renderer) {
  ImGuiIO& io = ImGui::GetIO();
  io.BackendRendererName = "heartstrings-sdl-renderer";
  // Render honours VtxOffset, which lets ImGui put more vertices in one list than 16-bit indices
  // can reach.
  io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
  unsigned char* pixels = nullptr;
  int w = 0, h = 0;
  io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
  // RGBA bytes in memory order are SDL's ABGR8888 on little- and big-endian machines alike.
  font_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, w, h);
  if (font_) {
    SDL_UpdateTexture(font_, nullptr, pixels, w * 4);
    SDL_SetTextureBlendMode(font_, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(font_, SDL_ScaleModeLinear);
  } else {
    SDL_Log("EDITOR: cannot make the panels' font texture: %s", SDL_GetError());
  }
  io.Fonts->SetTexID(static_cast<ImTextureID>(font_));
}

ImGuiDraw::~ImGuiDraw() {
  // The atlas belongs to the ImGui context, which may already be gone by now.
  if (ImGui::GetCurrentContext()) ImGui::GetIO().Fonts->SetTexID(nullptr);
  if (font_) SDL_DestroyTexture(font_);
}

void ImGuiDraw::Render(ImDrawData* data) {
  if (!data || !renderer_) return;
  // Panel points to output pixels (above 1 on a high-density display).
  float sx = 1.0f, sy = 1.0f;
  SDL_RenderGetScale(renderer_, &sx, &sy);
  // SDL applies its own render scale to what it is given, so that part is divided out: with both
  // scales at 2 the factor is 1, and a clip edge at 100 stays 100.
  const ImVec2 scale{data->FramebufferScale.x / sx, data->FramebufferScale.y / sy};
  const ImVec2 origin = data->DisplayPos;
  SDL_RenderSetViewport(renderer_, nullptr);
  for (int n = 0; n < data->CmdListsCount; ++n) {
    const ImDrawList* list = data->CmdLists[n];
    const ImDrawVert* vertices = list->VtxBuffer.Data;
    const ImDrawIdx* indices = list->IdxBuffer.Data;
    for (int c = 0; c < list->CmdBuffer.Size; ++c) {
      const ImDrawCmd& cmd = list->CmdBuffer[c];
      if (cmd.UserCallback) {
        // The reset value is a marker and not a function, so it must not be called.
        if (cmd.UserCallback != ImDrawCallback_ResetRenderState) cmd.UserCallback(list, &cmd);
        continue;
      }
      const float x0 = (cmd.ClipRect.x - origin.x) * scale.x, y0 = (cmd.ClipRect.y - origin.y) * scale.y;
      const float x1 = (cmd.ClipRect.z - origin.x) * scale.x, y1 = (cmd.ClipRect.w - origin.y) * scale.y;
      if (x1 <= x0 || y1 <= y0) continue;
      const SDL_Rect clip{static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0), static_cast<int>(y1 - y0)};
      SDL_RenderSetClipRect(renderer_, &clip);
      // A command's indices count from its VtxOffset, so the vertex pointer moves forward and the
      // vertex count passed below shrinks by the same amount.
      const ImDrawVert* v = vertices + cmd.VtxOffset;
      // ImGui's colours are RGBA bytes, the layout of SDL_Color.
      SDL_RenderGeometryRaw(renderer_, static_cast<SDL_Texture*>(cmd.GetTexID()), &v->pos.x, sizeof(ImDrawVert),
                            reinterpret_cast<const SDL_Color*>(&v->col), sizeof(ImDrawVert), &v->uv.x,
                            sizeof(ImDrawVert), list->VtxBuffer.Size - static_cast<int>(cmd.VtxOffset),
                            indices + cmd.IdxOffset, static_cast<int>(cmd.ElemCount), sizeof(ImDrawIdx));
    }
  }
  // The clip rectangle is renderer state and would otherwise cut off whatever is drawn next.
  SDL_RenderSetClipRect(renderer_, nullptr);
}

}  // namespace hs
