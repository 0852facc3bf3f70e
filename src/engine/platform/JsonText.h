// Parses the JSON files we take from outside (settings, keyed texts, also over HTTP) within a
// size and a nesting depth, so that a hostile file costs one line, never a crash or gigabytes.
#pragma once
#include <cstddef>
#include <nlohmann/json_fwd.hpp>
#include <string>

namespace fw {

constexpr size_t kJsonMaxBytes = size_t(4) << 20;
constexpr int kJsonMaxDepth = 64;

// Fills `doc`; false with the reason in `why` ("not valid JSON (at byte 12)", "nested deeper
// than 64 levels", ...). Throws nothing.
bool ParseJsonText(const std::string& text, nlohmann::json& doc, std::string& why);

}  // namespace fw
