/*
 * Paints a square cover pixel by pixel into an RGB buffer, then has libpng encode it into a
 * string. The same arguments give the same picture, as nothing is random.
 */
#include "service/seed/cover_image.h"

#include <png.h>

#include <cmath>
#include <vector>

namespace vantix::service::seed {
namespace {

void append_png(png_structp png, png_bytep data, png_size_t length) {
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

std::uint8_t blend(std::uint8_t a, std::uint8_t b, double t) {
  // The difference is taken as an int, so fading to a darker value works too: 200 to 40 at 0.25
  // gives 160.
  return static_cast<std::uint8_t>(std::lround(a + (b - a) * t));
}

}  // namespace

std::expected<std::string, std::string> cover_png(int size, Colour from, Colour to, int pattern) {
  const auto width = static_cast<std::size_t>(size);
  std::vector<std::uint8_t> pixels(width * width * 3);
  // The centre repeats after 20 patterns. Pattern 7 at size 256 puts it at 128 across and about
  // 151 down, with a ring factor of 6.
  const double cx = size * (0.3 + 0.1 * (pattern % 5)), cy = size * (0.35 + 0.08 * (pattern % 4));
  const int rings = 3 + pattern % 4;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      double t = (x + y) / (2.0 * size);
      const double d = std::hypot(x - cx, y - cy) / size;
      const double ring = std::sin(d * rings * 12.0);
      // Only the crest of the sine passes 0.92, which leaves thin rings where the gradient runs
      // backwards.
      if (ring > 0.92) t = 1 - t;
      // The white glow is strongest at the centre, 0.3, and ends half a cover away.
      const double glow = std::max(0.0, 0.5 - d) * 0.6;
      auto* p = &pixels[(static_cast<std::size_t>(y) * width + static_cast<std::size_t>(x)) * 3];
      p[0] = blend(blend(from.r, to.r, t), 255, glow);
      p[1] = blend(blend(from.g, to.g, t), 255, glow);
      p[2] = blend(blend(from.b, to.b, t), 255, glow);
    }
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info) {
    png_destroy_write_struct(&png, &info);
    return std::unexpected("png encoder: out of memory");
  }
  std::string out;
  // With no error handler set, libpng reports errors by jumping back here, so this must come
  // before the calls that write.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return std::unexpected("png encoder: encoding failed");
  }
  png_set_write_fn(png, &out, append_png, nullptr);
  png_set_IHDR(png, info, static_cast<png_uint_32>(size), static_cast<png_uint_32>(size), 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (std::size_t y = 0; y < width; ++y) png_write_row(png, &pixels[y * width * 3]);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

}  // namespace vantix::service::seed
