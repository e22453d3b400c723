// Real ANSI art: the example screens Debian's ansilove package installs,
// found when the benchmark runs (never copied into the project). Each
// screen's text up to its end-of-file mark 26 (its SAUCE record left
// out), ended with CR LF where it is not, the screens one after another;
// a source of a given size is that text over and over, cut at a line's
// end.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace RealArt {

// The example screens (*.ans), sorted; none when the package is absent.
std::vector<std::string> FindExamples();
// The folders searched, as the table says when it finds nothing there.
std::string SearchedFolders();

// The screens' texts one after another, every line ended by CR LF.
std::string Screens(const std::vector<std::string>& examples);

// Whole lines of `screens` over and over: as many as fit in `bytes` (at
// least one line), or exactly `lines` lines.
void WriteSourceOfSize(const std::string& path, const std::string& screens, uint64_t bytes);
void WriteSourceOfLines(const std::string& path, const std::string& screens, uint64_t lines);

}  // namespace RealArt
