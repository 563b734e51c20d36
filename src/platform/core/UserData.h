#pragma once

#include <string>

namespace platform {

// The per-user data folder: $XDG_DATA_HOME/cone-courier, else ~/.local/share/cone-courier.
// Relative values of either are ignored. Created (private to the user) on first use; ""
// when there is no usable home.
std::string userDataDir();

} // namespace platform
