// Limits of the .xlsx file format.
#pragma once

namespace sheet {

inline constexpr int kMaxRows = 1048576;
inline constexpr int kMaxColumns = 16384;
inline constexpr int kMaxCellCharacters = 32767;
inline constexpr int kMaxSheetNameCharacters = 31;
inline constexpr double kMaxColumnWidth = 255;
inline constexpr double kMaxRowHeight = 409;

}  // namespace sheet
