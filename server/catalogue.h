#pragma once

#include <filesystem>

#include <nlohmann/json.hpp>

namespace spider::server {

// The files the server answers unchanged, checked once at start so a mistake in them stops
// the server with a clear line instead of reaching the game. Both throw std::runtime_error.

// A JSON object of key -> text (the game's remote values).
nlohmann::json LoadRemoteValues(const std::filesystem::path& file);
// {"ads": [{"id", "kind", "title", "text", "action", "seconds"}, ...]}.
nlohmann::json LoadAds(const std::filesystem::path& file);

}  // namespace spider::server
