#include "bench/real_art.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string_view>

#include "bench/ansi_art.h"

namespace RealArt {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view LineEnd = "\r\n";
constexpr char EndOfFile = 26;
// Where the package puts its documentation and examples.
constexpr const char* Folders[] = {"/usr/share/doc/ansilove", "/usr/local/share/doc/ansilove"};

bool IsScreen(const fs::directory_entry& entry) {
    if (!entry.is_regular_file()) return false;
    std::string extension = entry.path().extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".ans";
}

// One screen's text up to its mark, ending with a line end.
std::string ScreenText(const std::string& path) {
    std::string text = AnsiArt::ReadWhole(path);
    text.resize(std::min(text.size(), text.find(EndOfFile)));
    if (!text.ends_with(LineEnd)) text += LineEnd;
    return text;
}

// The length of the line at `at`, its CR LF included.
size_t LineAt(const std::string& screens, size_t at) {
    return screens.find(LineEnd, at) + LineEnd.size() - at;
}

// Lines go to the file in writes of about WriteBytes, as the made sources'
// do: the page cache keeps a file written a line at a time in pieces that
// take longer to read back (about 5 ms more of 64 MiB, for cp and the
// floor loop as for the programs), which no user's file would show.
constexpr size_t WriteBytes = 1 << 20;

class Writer {
public:
    Writer(const std::string& path, const std::string& screens)
        : File(path, std::ios::binary | std::ios::trunc), Text(screens) {
        if (!File) throw std::runtime_error("cannot create " + path);
        if (Text.empty()) throw std::invalid_argument("no real art");
    }
    size_t NextLine() const { return LineAt(Text, At); }
    void WriteLine() {
        const size_t length = NextLine();
        Pending.append(Text, At, length);
        At = (At + length) % Text.size();
        if (Pending.size() >= WriteBytes) Flush();
    }
    void Close() {
        Flush();
        File.close();
        if (!File) throw std::runtime_error("cannot write a benchmark source");
    }

private:
    void Flush() {
        File.write(Pending.data(), static_cast<std::streamsize>(Pending.size()));
        Pending.clear();
    }

    std::ofstream File;
    const std::string& Text;
    std::string Pending;
    size_t At = 0;
};

}  // namespace

std::vector<std::string> FindExamples() {
    std::vector<std::string> examples;
    for (const char* folder : Folders) {
        std::error_code error;
        if (!fs::is_directory(folder, error)) continue;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder, error)) {
            if (IsScreen(entry)) examples.push_back(entry.path().string());
        }
    }
    std::sort(examples.begin(), examples.end());
    return examples;
}

std::string SearchedFolders() {
    std::string names;
    for (const char* folder : Folders) names += (names.empty() ? "" : ", ") + std::string(folder);
    return names;
}

std::string Screens(const std::vector<std::string>& examples) {
    std::string screens;
    for (const std::string& example : examples) screens += ScreenText(example);
    return screens;
}

void WriteSourceOfSize(const std::string& path, const std::string& screens, uint64_t bytes) {
    Writer writer(path, screens);
    uint64_t written = 0;
    do {
        written += writer.NextLine();
        writer.WriteLine();
    } while (written + writer.NextLine() <= bytes);
    writer.Close();
}

void WriteSourceOfLines(const std::string& path, const std::string& screens, uint64_t lines) {
    Writer writer(path, screens);
    for (uint64_t i = 0; i < lines; ++i) writer.WriteLine();
    writer.Close();
}

}  // namespace RealArt
