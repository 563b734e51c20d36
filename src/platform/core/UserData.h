#pragma once

#include <string>

namespace platform {

// The per-user data folder of the program `name` (its command, as the game gives it):
// $XDG_DATA_HOME/<name>, else ~/.local/share/<name>. Relative values of either are ignored.
// Created (private to the user) on first use; "" when there is no usable home, or no name.
std::string userDataDir(const std::string& name);

} // namespace platform
