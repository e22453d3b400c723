// The command line of quorview.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display.h"

namespace ViewOptions {

struct Options {
    std::string File;
    std::optional<Display::Size> Size;  // the host display's when left out
    uint64_t Baud = 0;                  // 0: full speed
    bool Plain = false;
    std::optional<std::string> Png;     // --png: where the PNG image goes, "-" standard output
    bool Help = false;
    std::optional<std::string> Name;  // the variable of an include file to show; all when left out
    bool Info = false;                // the SAUCE record instead of the picture
    bool Version = false;
    bool NoSauce = false;             // the SAUCE record sets nothing
    bool LineFeedEnds = false;        // --lf: a lone LF ends a line too
    std::optional<std::string> Font;  // --font: a PSF file for --png
};

struct Parsed {
    Options Given;
    std::string Error;  // what is wrong with the command line; empty when nothing
};

// The arguments after the program's name, read as getopt_long reads them
// (options anywhere, unambiguous abbreviations of long ones, "--" before
// files only); --help and --version end the reading at once.
Parsed Parse(const std::vector<std::string_view>& arguments);

std::string_view Usage();
std::string_view Version();

}  // namespace ViewOptions
