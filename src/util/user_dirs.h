// SPDX-License-Identifier: MIT
#pragma once
// Where the game keeps what belongs to the player, by the XDG base
// directory rules: settings in $XDG_CONFIG_HOME/plenkwise (default
// ~/.config/plenkwise), progress in $XDG_DATA_HOME/plenkwise (default
// ~/.local/share/plenkwise), and what the editor keeps between runs (a copy
// of unsaved changes) in $XDG_STATE_HOME/plenkwise (default
// ~/.local/state/plenkwise). A relative XDG variable is ignored, as the rules say.

#include <string>

namespace pw {

enum class UserDir { Config, Data, State };

// The game's folder of that kind, or "" when neither the XDG variable nor
// HOME gives an absolute path. The folder may not exist yet.
std::string userDirectory(UserDir kind);

}  // namespace pw
