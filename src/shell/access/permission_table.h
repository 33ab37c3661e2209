#pragma once

#include <span>
#include <string>
#include <string_view>

namespace vantix::shell {

inline constexpr std::string_view kMainWindowLabel = "main";

// What the page in the main window may call, by "<facility>|<operation>".
// Everything not listed is refused, including operations that exist but are
// not granted (window setters, the clipboard).
bool is_granted(std::string_view name);
std::span<const std::string_view> granted_operations();

// The rejection text for a call the table does not grant.
std::string refusal_text(std::string_view name);

}  // namespace vantix::shell
