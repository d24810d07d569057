#pragma once

// Who makes Pictavo, as the about screen shows it. Everything about the maker lives here.
namespace pictavo::about {

inline constexpr const char* kVersion = "1.0.0";
inline constexpr const char* kByLine = "MADE BY CORVANA";
inline constexpr const char* kWebDomain = "corvana.app";
inline constexpr const char* kWebAddress = "https://corvana.app";
inline constexpr const char* kCopyright = "\u00A9 2026 Corvana";

}  // namespace pictavo::about
