// The floor a converter is measured against: the least a program that
// reads its source and writes its output through user space can cost.
//
//   quorvel_floor SOURCE OUTPUT BYTES
//
// Reads SOURCE to its end and writes BYTES bytes to a new OUTPUT (the size
// of the include file the converter makes from SOURCE), in blocks as large
// as cp's, doing no work on them. Whatever the output has beyond the source
// is the last block written again. Started as a whole process, like the
// programs and cp, so that its start and end are in its time too.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr size_t BlockBytes = 128 << 10;  // cp's buffer for a read-write copy
char Block[BlockBytes];

bool WriteAll(int file, const char* bytes, size_t count) {
    while (count > 0) {
        const ssize_t written = write(file, bytes, count);
        if (written <= 0) return false;
        bytes += written;
        count -= static_cast<size_t>(written);
    }
    return true;
}

int Fail(const char* what) {
    std::perror(what);
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s SOURCE OUTPUT BYTES\n", argv[0]);
        return 2;
    }
    const int source = open(argv[1], O_RDONLY);
    if (source < 0) return Fail(argv[1]);
    const int output = open(argv[2], O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (output < 0) return Fail(argv[2]);
    size_t left = std::strtoull(argv[3], nullptr, 10);

    size_t filled = 0;  // the bytes of Block the last read gave
    for (;;) {
        const ssize_t got = read(source, Block, BlockBytes);
        if (got < 0) return Fail(argv[1]);
        if (got == 0) break;
        filled = static_cast<size_t>(got);
        const size_t now = filled < left ? filled : left;
        if (!WriteAll(output, Block, now)) return Fail(argv[2]);
        left -= now;
    }
    if (filled == 0) filled = BlockBytes;  // an empty source: write the block as it is
    while (left > 0) {
        const size_t now = filled < left ? filled : left;
        if (!WriteAll(output, Block, now)) return Fail(argv[2]);
        left -= now;
    }
    if (close(output) != 0) return Fail(argv[2]);
    close(source);
    return 0;
}
