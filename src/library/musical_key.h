#pragma once

#include <string>
#include <string_view>

namespace vantix::library {

// A key as other programs tag it ("Am", "A minor", "Bbmin", "F# Major") in
// the catalogue's spelling ("Am", "A#m", "F#"); empty when it is no key.
std::string catalogue_key(std::string_view text);

}  // namespace vantix::library
