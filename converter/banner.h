// The only texts the converters send through the ANSI writer: the banner at
// the start of a run and "Done!" at its end.
#pragma once

#include <string_view>

inline constexpr std::string_view QuorvelBannerLine = "Quorvel v1.0 utility for Tessaline door library by Pendrick";
inline constexpr std::string_view Quorvel2BannerLine =
    "Quorvel2 v1.0 utility for Tessaline door library by Pendrick";

// The first banner line after 8 blanks, a second line after 23, a rule of
// 79 horizontal lines and an empty row: the first question then starts at
// column 1 of row 5 of a cleared screen.
void ShowBanner(std::string_view firstBannerLine);
// CR LF and "Done!": two rows below the last answer or the size warning.
void ShowClosingMessage();
