#pragma once

// The game's folders under the XDG base directories.

#include <filesystem>

namespace spider {

// $XDG_CONFIG_HOME/spider, or ~/.config/spider: the preferences file.
std::filesystem::path XdgConfigFolder();
// $SPIDER_DATA_DIR, else $XDG_DATA_HOME/spider, or ~/.local/share/spider: the private data
// folder (save files).
std::filesystem::path XdgDataFolder();

}  // namespace spider
