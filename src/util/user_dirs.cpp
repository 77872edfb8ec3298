#include "util/user_dirs.h"

#include <cstdlib>

namespace pw {

namespace {

bool absolute(const char* path) { return path != nullptr && path[0] == '/'; }

}  // namespace

std::string userDirectory(UserDir kind) {
  const char* xdg = std::getenv(kind == UserDir::Config ? "XDG_CONFIG_HOME" : "XDG_DATA_HOME");
  if (absolute(xdg)) return std::string(xdg) + "/plenkwise";
  const char* home = std::getenv("HOME");
  if (!absolute(home)) return "";
  return std::string(home) + (kind == UserDir::Config ? "/.config/plenkwise" : "/.local/share/plenkwise");
}

}  // namespace pw
