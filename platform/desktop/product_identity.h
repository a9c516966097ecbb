// The program's name as users see it and as it is installed.
#pragma once

namespace desktop {

inline constexpr const char* kProductName = "Outline Delta";
inline constexpr const char* kExecutableName = "outline-delta";

// The release, from the build.
const char* ProductVersion();

}  // namespace desktop
