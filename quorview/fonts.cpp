#include "quorview/fonts.h"

#include <algorithm>
#include <array>
#include <vector>

#include "platform/console_font.h"

namespace Fonts {
namespace {

using PsfFont::Order;

// A font of the host's: one of its files, whose glyphs may be patched with
// glyphs of a second file (a code that the first has elsewhere).
struct Patch {
    uint8_t Code;
    uint8_t From;
};
struct Recipe {
    std::string File;  // in ConsoleFont::Folder()
    Order Taken = Order::AsStored;
    std::string PatchFile{};
    std::vector<Patch> Patches{};
};

// Code page 437 from IBM's own glyphs: code page 865's font, but for the
// three codes where 865 differs (cent, yen and right guillemet), which
// code page 850's font of the same design has elsewhere.
Recipe Ibm437(int height) {
    const std::string size = "8x" + std::to_string(height) + ".psf.gz";
    return Recipe{.File = "cp865-" + size, .Taken = Order::AsStored, .PatchFile = "cp850-" + size,
                  .Patches = {{0x9B, 0xBD}, {0x9D, 0xBE}, {0xAF, 0xAF}}};
}

std::string Upper(std::string_view text) {
    std::string upper(text);
    std::transform(upper.begin(), upper.end(), upper.begin(), [](char c) { return c >= 'a' && c <= 'z' ? c - 32 : c; });
    return upper;
}

// The host's fonts for a SAUCE name: "IBM VGA", "IBM VGA50", "IBM EGA" or
// "IBM EGA43", optionally followed by a code page that Debian's console
// fonts have in that height. False when none serves it.
bool RecipeFor(std::string_view sauceName, Recipe& recipe) {
    const std::string name = Upper(sauceName);
    static constexpr std::array<std::pair<std::string_view, int>, 4> Modes = {
        {{"IBM VGA50", 8}, {"IBM VGA", 16}, {"IBM EGA43", 8}, {"IBM EGA", 14}}};
    for (const auto& [mode, height] : Modes) {
        if (!name.starts_with(mode)) continue;
        std::string_view page = std::string_view(name).substr(mode.size());
        if (!page.empty() && page.front() != ' ') continue;
        if (!page.empty()) page.remove_prefix(1);
        const std::string size = "8x" + std::to_string(height) + ".psf.gz";
        if (page.empty() || page == "437") {
            recipe = Ibm437(height);
        } else if (page == "850" || page == "857" || page == "865") {
            recipe = Recipe{.File = "cp" + std::string(page) + "-" + size};
        } else if (page == "866") {
            recipe = Recipe{.File = height == 16 ? "cp866-8x16.psf.gz" : "alt-" + size};
        } else {
            return false;
        }
        return true;
    }
    return false;
}

// The font file read and parsed; empty when it is in `font`.
std::string LoadFile(const std::string& path, Order order, PsfFont::Font& font, bool& missing) {
    std::string bytes;
    if (std::string problem = ConsoleFont::Read(path, bytes, missing); !problem.empty()) return problem;
    return PsfFont::Parse(bytes, order, font);
}

std::string LoadRecipe(const Recipe& recipe, PsfFont::Font& font, bool& missing) {
    const std::string folder = ConsoleFont::Folder();
    if (std::string problem = LoadFile(folder + recipe.File, recipe.Taken, font, missing); !problem.empty()) {
        return folder + recipe.File + " " + problem;
    }
    if (recipe.PatchFile.empty()) return {};
    PsfFont::Font patch;
    if (std::string problem = LoadFile(folder + recipe.PatchFile, Order::AsStored, patch, missing); !problem.empty()) {
        return folder + recipe.PatchFile + " " + problem;
    }
    if (patch.Height != font.Height) return folder + recipe.PatchFile + " has glyphs of another height";
    for (const Patch& p : recipe.Patches) font.Glyphs[p.Code] = patch.Glyphs[p.From];
    return {};
}

std::string Named(const std::string& path, const std::string& problem) { return "the font " + path + " " + problem; }

std::string LoadDefault(PsfFont::Font& font) {
    if (const std::string chosen = ConsoleFont::FromEnvironment(); !chosen.empty()) {
        bool missing = false;
        const std::string problem = LoadFile(chosen, Order::Cp437, font, missing);
        return problem.empty() ? "" : Named(chosen + " ($QUORVIEW_FONT)", problem);
    }
    if (ConsoleFont::Folder().empty()) return "--png needs a PC font: " + ConsoleFont::Remedy();
    bool missing = false;
    const std::string problem = LoadRecipe(Ibm437(16), font, missing);
    if (problem.empty()) return {};
    if (missing) return "--png needs the PC fonts of " + std::string(ConsoleFont::Package) + ": " + ConsoleFont::Remedy();
    return "the font " + problem;
}

}  // namespace

std::string Load(const std::optional<std::string>& file, std::string_view sauceName, PsfFont::Font& font,
                 std::string& notServed) {
    notServed.clear();
    if (file) {
        bool missing = false;
        const std::string problem = LoadFile(*file, Order::Cp437, font, missing);
        return problem.empty() ? "" : Named(*file, problem);
    }
    if (!sauceName.empty()) {
        Recipe recipe;
        bool missing = false;
        if (RecipeFor(sauceName, recipe) && !ConsoleFont::Folder().empty() && LoadRecipe(recipe, font, missing).empty()) {
            return {};
        }
        notServed = "the font the SAUCE record names, " + std::string(sauceName) +
                    ", is not one quorview has: drawn in the default font";
    }
    return LoadDefault(font);
}

std::string ServedBy(std::string_view sauceName) {
    Recipe recipe;
    if (!RecipeFor(sauceName, recipe) || ConsoleFont::Folder().empty()) return {};
    return recipe.PatchFile.empty() ? recipe.File : recipe.File + " with 3 glyphs of " + recipe.PatchFile;
}

}  // namespace Fonts
