// The SAUCE record's fields as --info shows them, from the record's bytes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "quorview/sauce.h"

namespace {

// Resizing cuts as well as fills, so a text longer than its field is shortened and the fields
// after it keep their offsets.
std::string Padded(std::string text, size_t size, char fill = ' ') {
    text.resize(size, fill);
    return text;
}

// The defaults make a complete record, and a case names just the fields it changes. Designated
// initializers must follow the order of declaration here.
struct Record {
    std::string Title = "Lighthouse menu";
    std::string Date = "20240517";
    int DataType = 1;
    int FileType = 1;
    int Width = 80;
    int Lines = 25;
    int Comments = 0;
    int Flags = 0;
    std::string Font = "IBM VGA";
};

// Builds exactly 128 bytes: 90 of identifier and texts, a 4-byte size, two type bytes, four 16-bit
// words, two single bytes and a 22-byte font name.
std::string Bytes(const Record& r) {
    std::string bytes = "SAUCE00" + Padded(r.Title, 35) + Padded("Pendrick", 20) + Padded("", 20) + Padded(r.Date, 8);
    // The explicit length keeps the three zero bytes; without it the string would end after the
    // first byte.
    bytes += std::string("\x10\x00\x00\x00", 4);
    bytes += static_cast<char>(r.DataType);
    bytes += static_cast<char>(r.FileType);
    for (const int word : {r.Width, r.Lines, 0, 0}) {
        // Low byte first: 132 becomes 0x84 0x00.
        bytes += static_cast<char>(word & 255);
        bytes += static_cast<char>(word >> 8);
    }
    bytes += static_cast<char>(r.Comments);
    bytes += static_cast<char>(r.Flags);
    // The font name is filled with zeros, the texts before it with spaces.
    return bytes + Padded(r.Font, 22, '\0');
}

// An empty group keeps its line, whereas an empty font name drops its own.
const std::string Names = "Title: Lighthouse menu\nAuthor: Pendrick\nGroup: \nDate: 2024-05-17\n";

struct Case {
    std::string Tail;
    std::string Expected;
};

TEST(Sauce, EachFieldALine) {
    // Each comment line takes 64 bytes. Bytes 0x82 and 0xE9 are CP437 codes, expected back as
    // UTF-8 é and Θ.
    const std::string comment = "COMNT" + Padded("first", 64) + Padded("second \x82t\xe9", 64);
    // Flags 0x0d is binary 01101: bit 0 gives iCE colours, bits 1-2 hold 2 for 9 pixels, bits 3-4
    // hold 1 for legacy. For BinaryText the width is twice the file type, 80 giving 160, and the
    // Width field is ignored.
    for (const Case& c : std::vector<Case>{
             {Bytes({}),
              Names + "File type: Character, ANSi\nWidth: 80 columns\nLines: 25\niCE colours: no\n"
                      "Letter spacing: not given\nAspect ratio: not given\nFont: IBM VGA\n"},
             {"before\x1a" + comment + Bytes({.Width = 132, .Lines = 50, .Comments = 2, .Flags = 0x0d}),
              Names + "File type: Character, ANSi\nWidth: 132 columns\nLines: 50\n"
                      "iCE colours: yes (no blinking: bright backgrounds)\nLetter spacing: 9 pixels\n"
                      "Aspect ratio: legacy (stretched)\nFont: IBM VGA\nComment: first\nComment: second \u00e9t\u0398\n"},
             {Bytes({.FileType = 0, .Flags = 0x12, .Font = ""}),
              Names + "File type: Character, ASCII\nWidth: 80 columns\nLines: 25\niCE colours: no\n"
                      "Letter spacing: 8 pixels\nAspect ratio: square\n"},
             {Bytes({.Date = "May 2024", .FileType = 4}),
              "Title: Lighthouse menu\nAuthor: Pendrick\nGroup: \nDate: May 2024\nFile type: Character, PCBoard\n"
              "Width: 80 columns\nLines: 25\n"},
             {Bytes({.DataType = 5, .FileType = 80, .Flags = 1}),
              Names + "File type: BinaryText\nWidth: 160 columns\niCE colours: yes (no blinking: bright backgrounds)\n"
                      "Letter spacing: not given\nAspect ratio: not given\nFont: IBM VGA\n"},
             {Bytes({.DataType = 2, .FileType = 10}), Names + "File type: Bitmap, type 10\n"},
             {Bytes({.DataType = 200}), Names + "File type: unknown (200)\n"},
             // Comment lines counted but not there are left out.
             {Bytes({.Comments = 3}), Names + "File type: Character, ANSi\nWidth: 80 columns\nLines: 25\n"
                                             "iCE colours: no\nLetter spacing: not given\nAspect ratio: not given\n"
                                             "Font: IBM VGA\n"},
         }) {
        EXPECT_EQ(Sauce::Describe(c.Tail), c.Expected);
    }
}

TEST(Sauce, NoRecordNoText) {
    // A record counts only when whole, of version 00 and at the very end, so two bytes after it
    // are enough to hide it.
    for (const std::string& tail : {std::string(), Bytes({}).substr(1), "SAUCE01" + Bytes({}).substr(7),
                                    Bytes({}) + "\r\n", std::string(200, 'x')}) {
        EXPECT_EQ(Sauce::Describe(tail), "") << tail;
    }
}

}  // namespace
