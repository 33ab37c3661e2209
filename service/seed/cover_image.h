#pragma once

#include <cstdint>
#include <expected>
#include <string>

namespace vantix::service::seed {

struct Colour {
  std::uint8_t r, g, b;
};

// A square PNG cover: a diagonal gradient between two colours with rings
// whose number and placement follow `pattern`.
std::expected<std::string, std::string> cover_png(int size, Colour from, Colour to, int pattern);

}  // namespace vantix::service::seed
