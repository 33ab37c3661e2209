#pragma once

#include <string>
#include <string_view>

namespace vantix::download_manager {

// Replaces " * / : < > ? \ | with "_" and trims Unicode white space at both
// ends. Nothing else changes; the result may be empty.
std::string sanitize_filename(std::string_view name);

}  // namespace vantix::download_manager
