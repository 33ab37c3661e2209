#pragma once

#include <string_view>

namespace vantix::shell {

// One operation of a facility: its name after "<facility>|" and what answers it.
// Each facility lists its operations once, in a table of these; registration
// and dispatch both come from that table.
template <typename HandlerType>
struct FacilityOperation {
  using Handler = HandlerType;

  std::string_view name;
  HandlerType run;
};

}  // namespace vantix::shell
