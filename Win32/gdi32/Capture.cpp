// PNG capture of frames through libpng: the 8-bit frame converted through its palette to RGB.
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <vector>

#include "Screen.h"

namespace w32 {

// Turns an 8-bit palettised frame into an RGB PNG on disk, and decodes a PNG back into tightly
// packed RGB bytes. Both directions rely on libpng's error jump: once setjmp is armed, a libpng
// failure lands in that branch, which frees the structs, closes the file and returns false.
bool WriteFramePng(const FrameView& frame, const std::string& path) {
  if (!frame.pixels || !frame.palette || frame.width <= 0 || frame.height <= 0) return false;
  FILE* f = std::fopen(path.c_str(), "wbe");
  if (!f) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    std::fclose(f);
    return false;
  }
  std::vector<png_byte> row(static_cast<size_t>(frame.width) * 3);
  // A failure part way through also removes the file, so a truncated PNG is not left behind. The
  // row buffer is built before this point, so a jump back does not skip its destructor.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    std::remove(path.c_str());
    return false;
  }
  png_init_io(png, f);
  png_set_compression_level(png, 1);
  png_set_IHDR(png, info, static_cast<png_uint_32>(frame.width),
               static_cast<png_uint_32>(frame.height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < frame.height; ++y) {
    // Rows are pitch bytes apart, which may exceed the width. A pixel at x = 2 with value 7 puts
    // palette entry 7 into row bytes 6 to 8.
    const uint8_t* src = frame.pixels + static_cast<size_t>(y) * frame.pitch;
    for (int x = 0; x < frame.width; ++x) {
      const uint8_t* c = frame.palette[src[x]];
      row[static_cast<size_t>(x) * 3] = c[0];
      row[static_cast<size_t>(x) * 3 + 1] = c[1];
      row[static_cast<size_t>(x) * 3 + 2] = c[2];
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Closing flushes buffered data, so a late write error shows up only here.
  return std::fclose(f) == 0;
}

// On failure width and height keep their old values, though rgb may already have been replaced.
bool ReadPngRgb(const std::string& path, std::vector<uint8_t>& rgb, int& width, int& height) {
  FILE* f = std::fopen(path.c_str(), "rbe");
  if (!f) return false;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    std::fclose(f);
    return false;
  }
  std::vector<png_byte> row;
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    return false;
  }
  png_init_io(png, f);
  png_read_info(png, info);
  png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
  // png_error jumps to the cleanup above. The cap bounds the buffer at 16384 * 16384 * 3 =
  // 805306368 bytes.
  if (w == 0 || h == 0 || w > 16384 || h > 16384) png_error(png, "size");
  // Every form becomes 8-bit RGB.
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_strip_alpha(png);
  png_set_gray_to_rgb(png);
  // Recomputes the row size after the transforms, so the check below sees the output form: 640
  // pixels must give 1920 bytes.
  png_read_update_info(png, info);
  if (png_get_rowbytes(png, info) != w * 3) png_error(png, "format");
  rgb.assign(static_cast<size_t>(w) * h * 3, 0);
  for (png_uint_32 y = 0; y < h; ++y)
    png_read_row(png, rgb.data() + static_cast<size_t>(y) * w * 3, nullptr);
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(f);
  width = static_cast<int>(w);
  height = static_cast<int>(h);
  return true;
}

}  // namespace w32
