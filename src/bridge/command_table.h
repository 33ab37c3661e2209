#pragma once

#include <stop_token>
#include <string_view>

#include "bridge/bridge.h"

namespace vantix::bridge {

struct CommandContext {
  const BridgeSettings& settings;
  std::stop_token stop;
};

using CommandHandler = Result (*)(const Json& args, const CommandContext& context);

// The handler of a native command, or nullptr for any other name.
CommandHandler find_command(std::string_view name);

}  // namespace vantix::bridge
