// SPDX-License-Identifier: MIT
#include "util/user_dirs.h"

#include <cstdlib>

namespace pw {

namespace {

// A null or relative variable counts as unset.
bool absolute(const char* path) { return path != nullptr && path[0] == '/'; }

struct DirRule {
  const char* variable;
  const char* homeDefault;
};

// State, and any value outside the switch, falls through to the state rule.
DirRule ruleFor(UserDir kind) {
  switch (kind) {
    case UserDir::Config:
      return {"XDG_CONFIG_HOME", "/.config/plenkwise"};
    case UserDir::Data:
      return {"XDG_DATA_HOME", "/.local/share/plenkwise"};
    case UserDir::State:
      break;
  }
  return {"XDG_STATE_HOME", "/.local/state/plenkwise"};
}

}  // namespace

std::string userDirectory(UserDir kind) {
  const DirRule rule = ruleFor(kind);
  const char* xdg = std::getenv(rule.variable);
  // The XDG variable names the base folder, so the game's own folder is added beneath it.
  if (absolute(xdg)) return std::string(xdg) + "/plenkwise";
  const char* home = std::getenv("HOME");
  if (!absolute(home)) return "";
  return std::string(home) + rule.homeDefault;
}

}  // namespace pw
