// Pictures that arrive at run time: what the decoder accepts (PNG and JPEG within a pixel cap,
// with a header that tells the truth), and that an accepted picture draws like art from a file
// until it is released.
#include "platform/engine/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/RuntimeArt.h"
#include "platform/render/SpriteRenderer.h"
#include "tests/TempDir.h"
#include "tests/render/RenderTestSupport.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <fstream>
#include <ostream>
#include <sstream>

namespace hs::test {
namespace {

std::string Png(int w, int h, Color c) {
  TempDir dir;
  const std::string file = (dir / "p.png").string();
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_FillRect(s, nullptr,
               SDL_MapRGBA(s->format, static_cast<Uint8>(c.r * 255), static_cast<Uint8>(c.g * 255),
                           static_cast<Uint8>(c.b * 255), 255));
  IMG_SavePNG(s, file.c_str());
  SDL_FreeSurface(s);
  // Binary mode keeps the bytes exact where text mode would translate line endings.
  std::ifstream in(file, std::ios::binary);
  std::stringstream b;
  b << in.rdbuf();
  return b.str();
}

// One input, its pixel cap and the expected verdict. The name becomes part of the test's name, so
// it must be unique and hold only letters, digits and underscores.
struct DecodeCase {
  const char* name;
  std::string bytes;
  long long maxPixels;
  bool ok;
};
// Lets a failure show the case's name instead of a dump of the struct.
void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.name; }

class DecodeTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeTest, AcceptsOnlyWhatItShould) {
  std::string why;
  const auto p = DecodePicture(GetParam().bytes, GetParam().maxPixels, &why);
  EXPECT_EQ(p.has_value(), GetParam().ok) << why;
  if (p) {
    // Four bytes per pixel and no row padding: 8 × 6 gives 192. The cast makes the whole product
    // size_t.
    EXPECT_EQ(p->rgba.size(), static_cast<size_t>(p->width) * p->height * 4u);
  } else {
    EXPECT_FALSE(why.empty());
  }
}

// The signature and header chunk take 33 bytes, so 40 leave the size readable but the pixel data
// missing.
std::string Truncated() { return Png(8, 8, {1, 0, 0, 1}).substr(0, 40); }
// Bytes 16 to 19 hold the width, high byte first, so byte 19 is its low end. The header chunk's
// checksum is not recomputed and no longer matches either.
std::string LyingHeader() {
  std::string b = Png(8, 8, {1, 0, 0, 1});
  b[19] = 9;  // the width says 9; the pixel rows hold 8
  return b;
}

// The cap is inclusive: 8 × 8 is 64 pixels, accepted at 64 and refused at 63. The bad inputs get a
// cap of 1 << 20, so their size cannot be the reason for refusal.
INSTANTIATE_TEST_SUITE_P(Pictures, DecodeTest,
                         ::testing::Values(DecodeCase{"png", Png(8, 6, {1, 0, 0, 1}), 64, true},
                                           DecodeCase{"png_at_the_cap", Png(8, 8, {1, 0, 0, 1}), 64, true},
                                           DecodeCase{"png_over_the_cap", Png(8, 8, {1, 0, 0, 1}), 63, false},
                                           DecodeCase{"not_a_picture", "GIF89a not for us", 1 << 20, false},
                                           DecodeCase{"empty", "", 1 << 20, false},
                                           DecodeCase{"truncated_png", Truncated(), 1 << 20, false},
                                           DecodeCase{"header_lies", LyingHeader(), 1 << 20, false}),
                         [](const ::testing::TestParamInfo<DecodeCase>& i) { return std::string(i.param.name); });

// Width and height differ so that swapping them would fail; a JPEG frame stores rows (0x0014 = 20)
// before columns (0x001E = 30).
TEST(RuntimeArtSize, ReadFromPngAndJpegHeaders) {
  EXPECT_EQ(PeekPictureSize(Png(30, 20, {0, 0, 1, 1})), std::make_pair(30, 20));
  // Start of image, an APP0 segment, then a baseline frame of 20 rows × 30 columns.
  const unsigned char jpeg[] = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x04, 0x4A, 0x46, 0xFF, 0xC0, 0x00, 0x11,
                                0x08, 0x00, 0x14, 0x00, 0x1E, 0x03, 0x01, 0x22, 0x00};
  EXPECT_EQ(PeekPictureSize(std::string(reinterpret_cast<const char*>(jpeg), sizeof jpeg)), std::make_pair(30, 20));
  // The segment claims 0x40 = 64 bytes but the data ends right after its length, so the search
  // must give up with no size.
  const unsigned char noFrame[] = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x40};
  EXPECT_FALSE(PeekPictureSize(std::string(reinterpret_cast<const char*>(noFrame), sizeof noFrame)));
}

TEST(RuntimeArtDraw, DrawsUntilReleased) {
  SetLogToStderr(false);
  RenderRig rig;
  rig.AddCamera({0, 0}, 4.8f, {0.2f, 0.4f, 0.8f, 1.0f});
  const auto picture = DecodePicture(Png(100, 100, {1, 0, 0, 1}), 1 << 20, nullptr);
  ASSERT_TRUE(picture);
  const std::string path = RuntimeArt::Put(*picture);
  EXPECT_TRUE(RuntimeArt::IsRuntimePath(path));
  GameObject* o = rig.engine().CreateObject("Sprite");
  o->AddComponent<SpriteRenderer>()->sprite = path;
  PixelImage img = rig.Frame();
  EXPECT_TRUE(Near(img.At(270, 480), {1, 0, 0, 1})) << "a 100-pixel picture is one world unit, like art";
  // At 100 pixels to the unit the sprite covers x from 220 to 320 around the centre, so 330 is
  // just outside and shows the background.
  EXPECT_TRUE(Near(img.At(330, 480), {0.2f, 0.4f, 0.8f, 1.0f}));

  RuntimeArt::Release(path);
  EXPECT_EQ(RuntimeArt::Find(path), nullptr);
  // The first picture after the release is overwritten unchecked; only the second has to be
  // without the sprite.
  img = rig.Frame();
  img = rig.Frame();
  EXPECT_FALSE(Near(img.At(270, 480), {1, 0, 0, 1})) << "a released picture is gone";
  SetLogToStderr(true);
}

}  // namespace
}  // namespace hs::test
