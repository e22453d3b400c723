// The peer of `quorview --plain` as a whole process, for the viewer's
// figure: libvterm given a file the same way and doing the same render.
//
//   quorvel_vterm_view FILE
//
// Reads FILE in blocks of 256 KiB up to its first mark 26 into an 80 by 25
// libvterm screen (8-bit input, the screen layer on), writes every row that
// scrolls off the top as a UTF-8 line with its trailing blanks cut, then
// the screen's rows the same way, trailing empty rows left out: what
// quorview --plain writes. Status 2 when the file cannot be read.
#include <fcntl.h>
#include <unistd.h>
#include <vterm.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int Rows = 25;
constexpr int Columns = 80;
constexpr size_t BlockSize = 256 * 1024;
constexpr size_t FlushAt = 64 * 1024;

std::string Out;

void Flush() {
    size_t done = 0;
    while (done < Out.size()) {
        const ssize_t n = write(STDOUT_FILENO, Out.data() + done, Out.size() - done);
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    Out.clear();
}

void AppendUtf8(uint32_t c) {
    if (c < 0x80) {
        Out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        Out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        Out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        Out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        Out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        Out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

uint32_t CharacterOf(const VTermScreenCell& cell) { return cell.chars[0] == 0 ? ' ' : cell.chars[0]; }

// One row as a line, trailing blanks cut; false when it is all blanks.
bool AppendRow(const VTermScreenCell* cells, int columns) {
    int length = columns;
    while (length > 0 && CharacterOf(cells[length - 1]) == ' ') --length;
    for (int i = 0; i < length; ++i) AppendUtf8(CharacterOf(cells[i]));
    Out.push_back('\n');
    if (Out.size() >= FlushAt) Flush();
    return length > 0;
}

int PushLine(int columns, const VTermScreenCell* cells, void*) {
    AppendRow(cells, columns);
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
        return 2;
    }
    const int fd = open(argv[1], O_RDONLY);
    if (fd < 0) {
        std::perror(argv[1]);
        return 2;
    }
    VTerm* vt = vterm_new(Rows, Columns);
    vterm_set_utf8(vt, 0);
    VTermScreen* screen = vterm_obtain_screen(vt);
    VTermScreenCallbacks callbacks{};
    callbacks.sb_pushline = PushLine;
    vterm_screen_set_callbacks(screen, &callbacks, nullptr);
    vterm_screen_reset(screen, 1);
    Out.reserve(FlushAt + 4096);

    std::vector<char> block(BlockSize);
    for (;;) {
        const ssize_t got = read(fd, block.data(), block.size());
        if (got < 0) {
            std::perror(argv[1]);
            return 2;
        }
        if (got == 0) break;
        const void* mark = std::memchr(block.data(), 26, static_cast<size_t>(got));
        const size_t size = mark ? static_cast<size_t>(static_cast<const char*>(mark) - block.data()) : static_cast<size_t>(got);
        vterm_input_write(vt, block.data(), size);
        if (mark) break;
    }
    close(fd);

    // The screen's rows, without the empty ones at its bottom.
    std::vector<VTermScreenCell> rows(static_cast<size_t>(Rows) * Columns);
    int last = 0;
    for (int row = 0; row < Rows; ++row) {
        for (int column = 0; column < Columns; ++column) {
            vterm_screen_get_cell(screen, VTermPos{row, column}, &rows[static_cast<size_t>(row) * Columns + column]);
            if (CharacterOf(rows[static_cast<size_t>(row) * Columns + column]) != ' ') last = row + 1;
        }
    }
    for (int row = 0; row < last; ++row) AppendRow(&rows[static_cast<size_t>(row) * Columns], Columns);
    Flush();
    vterm_free(vt);
    return 0;
}
