#pragma once
#include <chrono>
#include <optional>
#include <string>

namespace loopback {

// Internet date-times as the service writes them: UTC with milliseconds, "2025-01-31T17:05:00.000Z".
std::string formatTime(std::chrono::system_clock::time_point time);
// Reads "YYYY-MM-DDTHH:MM:SS" with optional fraction and a "Z" zone, as the app sends requested pickup times.
std::optional<std::chrono::system_clock::time_point> parseTime(const std::string& text);

}  // namespace loopback
