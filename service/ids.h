#pragma once

#include <string>

#include "service/security/signer.h"

namespace vantix::service {

// A random identifier in the UUID text form, for users, packs and samples.
inline std::string new_id() {
  std::string hex = security::random_hex(16);
  hex[12] = '4';
  return hex.substr(0, 8) + "-" + hex.substr(8, 4) + "-" + hex.substr(12, 4) + "-" + hex.substr(16, 4) + "-" +
         hex.substr(20);
}

}  // namespace vantix::service
