// The parser half of the ANSI writer: cursor control characters, the
// escape-sequence state machine, and the hand-over of complete sequences.
#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "ansi/ansi_writer.h"
#include "ansi/writer_simd.h"
#include "ansi/console.h"

namespace AnsiWriter {
namespace {

// How much of a sequence has been seen.
enum class ParserState { Normal = 0, Escape = 1, Bracket = 2, Parameters = 3 };

constexpr char Esc = 27;
// An endless run of parameter characters must not grow without bound; the
// character that would go past this breaks the sequence off.
constexpr size_t MaxPendingLength = 256;
// ESC and '[' in front of the parameter characters.
constexpr size_t IntroducerLength = 2;

enum class CharClass : uint8_t {
    Other,
    CarriageReturn,
    LineFeed,
    Backspace,
    Escape,
    LeftBracket,
    FinalLetter,
    Parameter,
};

constexpr std::array<CharClass, 256> MakeClassTable() {
    std::array<CharClass, 256> table{};
    table[13] = CharClass::CarriageReturn;
    table[10] = CharClass::LineFeed;
    table[8] = CharClass::Backspace;
    table[27] = CharClass::Escape;
    table['['] = CharClass::LeftBracket;
    for (int c = 'A'; c <= 'Z'; ++c) table[c] = CharClass::FinalLetter;
    for (int c = 'a'; c <= 'z'; ++c) table[c] = CharClass::FinalLetter;
    for (int c = 0; c < 256; ++c) {
        if (IsParameterCharacter(static_cast<uint8_t>(c))) table[c] = CharClass::Parameter;
    }
    return table;
}

constexpr std::array<CharClass, 256> ClassTable = MakeClassTable();

CharClass ClassOf(char c) { return ClassTable[static_cast<uint8_t>(c)]; }

// In Normal, everything but the three cursor controls and ESC is written
// as it stands.
constexpr std::array<bool, 256> OrdinaryTable = [] {
    std::array<bool, 256> table{};
    for (size_t c = 0; c < table.size(); ++c) {
        const CharClass cls = ClassTable[c];
        table[c] = cls != CharClass::CarriageReturn && cls != CharClass::LineFeed &&
                   cls != CharClass::Backspace && cls != CharClass::Escape;
    }
    return table;
}();

bool IsOrdinary(char c) { return OrdinaryTable[static_cast<uint8_t>(c)]; }

// A word of eight bytes none of which is below FirstNeverSpecial holds
// no byte that ends a run.
static_assert([] {
    for (int c = FirstNeverSpecial; c < 256; ++c) {
        if (!OrdinaryTable[c]) return false;
    }
    return true;
}());

// The bytes of the word below FirstNeverSpecial, each as its top bit: the
// classic test, exact for any limit up to 128 in the lowest byte it flags
// (a borrow may flag a byte above that one as well).
uint64_t BytesBelowLimit(uint64_t word) {
    constexpr uint64_t Ones = 0x0101010101010101ull;
    constexpr uint64_t Tops = 0x8080808080808080ull;
    return (word - Ones * FirstNeverSpecial) & ~word & Tops;
}

// The end of the run of ordinary characters that starts at `at`: the
// first byte from there on that is not one, or the text's end. Eight bytes
// at a time; in a word with a low byte, the first of them is found from
// the flags when the word's first byte is its lowest (little-endian), and
// byte by byte otherwise.
size_t EndOfOrdinaryRun(std::string_view text, size_t at) {
    for (;;) {
        for (uint64_t word; at + sizeof word <= text.size(); at += sizeof word) {
            std::memcpy(&word, text.data() + at, sizeof word);
            const uint64_t low = BytesBelowLimit(word);
            if (low == 0) continue;
            if constexpr (std::endian::native == std::endian::little) {
                at += static_cast<size_t>(std::countr_zero(low)) / 8;
                if (!IsOrdinary(text[at])) return at;
                ++at;  // an ordinary low byte: the scan goes on after it
            }
            break;
        }
        const size_t stop = std::min(at + sizeof(uint64_t), text.size());
        while (at < stop && IsOrdinary(text[at])) ++at;
        if (at < stop || at == text.size()) return at;
    }
}

// What colour commands do to the attributes they meet, kept by the
// gathered path below as they are met: a screen uses a few dozen commands
// on a few colours each, over and over. Each command of up to a word of
// bytes gets a row of what it makes of every attribute, filled in as the
// attributes come; the places of the commands are picked by a hash of
// their bytes and the next free one after it. Once KeptCommandsMost
// commands are kept, the others are worked out each time.
constexpr size_t KeptCommandsMost = 256;
// Never more than half taken, so that a search always meets a free one.
constexpr unsigned CommandPlaceBits = 9;
constexpr size_t CommandPlaces = size_t{1} << CommandPlaceBits;
static_assert(CommandPlaces == 2 * KeptCommandsMost);

struct KeptColours {
    // Commands[i] is 0 for a free place (no command's bytes are 0), or the
    // bytes of a command, the first lowest, whose row is Rows[RowOf[i]].
    std::array<uint64_t, CommandPlaces> Commands{};
    std::array<uint8_t, CommandPlaces> RowOf{};
    // Rows[r][a] is 0 while not known, or 1 + what the command of row r
    // makes of attribute a. Rows 0 to Taken - 1 belong to commands.
    std::array<std::array<uint16_t, 256>, KeptCommandsMost> Rows{};
    size_t Taken = 0;
};

// Where the parser stands in a sequence, what of it is collected, and
// what colour commands do.
struct Parsing {
    ParserState State = ParserState::Normal;
    // One slot more than the limit: the character that completes or breaks
    // off the sequence is placed behind it, so that the command text or the
    // broken-off piece is one contiguous text without a copy.
    char PendingSequence[MaxPendingLength + 1] = {};
    size_t PendingLength = 0;
    // Never let go of: what a command does never changes.
    KeptColours Colours{};
};
Parsing Parser;

void WriteOne(char c) { Console::PutText(std::string_view(&c, 1)); }

void CarriageReturn() { Console::MoveCursor(Console::CursorRow(), 1); }

void LineFeed() {
    const int16_t column = Console::CursorColumn();
    Console::NewLine();
    Console::MoveCursor(Console::CursorRow(), column);
}

void Backspace() {
    const int16_t column = Console::CursorColumn();
    if (column > Console::CurrentWindow().Left) {
        Console::MoveCursor(Console::Omitted, static_cast<int16_t>(column - 1));
    }
}

void BeginSequence() {
    Parser.PendingSequence[0] = Esc;
    Parser.PendingLength = 1;
    Parser.State = ParserState::Escape;
}

void Append(char c) { Parser.PendingSequence[Parser.PendingLength++] = c; }

// The collected characters and the one that broke them off go to the
// console as one piece, so the fit rule treats them as a whole.
void BreakOff(char c) {
    Parser.PendingSequence[Parser.PendingLength] = c;
    Console::PutText(std::string_view(Parser.PendingSequence, Parser.PendingLength + 1));
    Parser.PendingLength = 0;
    Parser.State = ParserState::Normal;
}

void HandOver(char finalLetter) {
    Parser.PendingSequence[Parser.PendingLength] = finalLetter;
    const size_t length = Parser.PendingLength + 1 - IntroducerLength;
    const std::string_view command(Parser.PendingSequence + IntroducerLength, length);
    Parser.State = ParserState::Normal;
    ExecuteCommand(command);
    Parser.PendingLength = 0;
}

void StepInSequence(char c, CharClass cls) {
    switch (cls) {
    case CharClass::FinalLetter:
        HandOver(c);
        return;
    case CharClass::Parameter:
        if (Parser.PendingLength == MaxPendingLength) {
            BreakOff(c);
            return;
        }
        Append(c);
        Parser.State = ParserState::Parameters;
        return;
    default:
        BreakOff(c);
        return;
    }
}

void StepInEscape(char c, CharClass cls) {
    switch (cls) {
    case CharClass::LeftBracket:
        Append(c);
        Parser.State = ParserState::Bracket;
        return;
    case CharClass::Escape:
        // The earlier ESC is shown; the new one begins the sequence afresh.
        WriteOne(Esc);
        return;
    default:
        BreakOff(c);
        return;
    }
}

void Step(char c) {
    const CharClass cls = ClassOf(c);
    switch (cls) {
    case CharClass::CarriageReturn:
        CarriageReturn();
        return;
    case CharClass::LineFeed:
        LineFeed();
        return;
    case CharClass::Backspace:
        Backspace();
        return;
    default:
        break;
    }
    switch (Parser.State) {
    case ParserState::Normal:
        if (cls == CharClass::Escape) {
            BeginSequence();
        } else {
            WriteOne(c);
        }
        return;
    case ParserState::Escape:
        StepInEscape(c, cls);
        return;
    case ParserState::Bracket:
    case ParserState::Parameters:
        StepInSequence(c, cls);
        return;
    }
}

// A whole sequence at `at` in Normal: ESC, '[', parameter characters and a
// final letter, all in this text and short of MaxPendingLength. Its length,
// or 0 when the bytes there are anything else (which then go through Step
// one by one). Handed over at once, it does exactly what Step would do
// with its bytes, without collecting them.
size_t WholeSequenceAt(std::string_view text, size_t at) {
    if (text[at] != Esc || at + 2 >= text.size() || text[at + 1] != '[') return 0;
    const size_t limit = std::min(text.size(), at + MaxPendingLength);
    for (size_t i = at + IntroducerLength; i < limit; ++i) {
        const CharClass cls = ClassOf(text[i]);
        if (cls == CharClass::FinalLetter) return i + 1 - at;
        if (cls != CharClass::Parameter) return 0;
    }
    return 0;
}

// One run of ordinary characters or one whole sequence at `at`, in
// Normal: where the text goes on after it, or `at` when the byte there
// needs Step.
size_t WriteWholePiece(std::string_view text, size_t at) {
    if (const size_t length = WholeSequenceAt(text, at); length != 0) {
        ExecuteCommand(text.substr(at + IntroducerLength, length - IntroducerLength));
        return at + length;
    }
    if (!IsOrdinary(text[at])) return at;
    const size_t end = EndOfOrdinaryRun(text, at + 1);
    // A run of ordinary characters draws what PutText of each in turn would.
    Console::PutCharacters(text.substr(at, end - at));
    return end;
}

// The gathered path --------------------------------------------------------
//
// Far from the text's end, runs and whole sequences are found in windows
// of ClassedBytes bytes from the bit masks of their classes: the end of a
// run or of a sequence is then a count of bits, not a look at the bytes
// one after another. The cells of the runs are gathered, each in the
// attribute in force for it, and given to the console in one go before any
// other command and at the end, so that a colour command is only a change
// of the attribute gathered with.

constexpr size_t WordLength = sizeof(uint64_t);

// Eight bytes of the text, the first lowest.
uint64_t WordAt(const char* at) {
    uint64_t word;
    std::memcpy(&word, at, sizeof word);
    return word;
}

// The place of a command's bytes: theirs, or the free one where they go.
size_t PlaceOf(uint64_t bytes) {
    auto place = static_cast<size_t>((bytes * 0x9E3779B97F4A7C15ull) >> (64 - CommandPlaceBits));
    while (Parser.Colours.Commands[place] != bytes && Parser.Colours.Commands[place] != 0) {
        place = (place + 1) % CommandPlaces;
    }
    return place;
}

// A command and attribute not met before: worked out, and kept when the
// command has a row or can still get one. Out of the way of the common case.
[[gnu::noinline, gnu::cold]] uint8_t KeepColours(size_t place, uint64_t bytes, std::string_view command,
                                                 uint8_t attribute) {
    const uint8_t after = AfterColourCommand(command, attribute);
    KeptColours& kept = Parser.Colours;
    if (kept.Commands[place] == 0) {
        if (kept.Taken == KeptCommandsMost) return after;
        kept.Commands[place] = bytes;
        kept.RowOf[place] = static_cast<uint8_t>(kept.Taken++);
    }
    kept.Rows[kept.RowOf[place]][attribute] = static_cast<uint16_t>(after + 1);
    return after;
}

// What the colour command of `length` bytes at `command` makes of
// `attribute`: at most a word of bytes, with a whole word of the text
// there to read.
uint8_t AfterColours(const char* command, size_t length, uint8_t attribute) {
    const uint64_t bytes = WordAt(command) & ~uint64_t{0} >> (8 * (WordLength - length));
    const size_t place = PlaceOf(bytes);
    const KeptColours& kept = Parser.Colours;
    if (kept.Commands[place] == bytes) {
        if (const uint16_t known = kept.Rows[kept.RowOf[place]][attribute]; known != 0) {
            return static_cast<uint8_t>(known - 1);
        }
    }
    return KeepColours(place, bytes, std::string_view(command, length), attribute);
}

// Once this many cells are gathered, they go to the console at the end of
// the window.
constexpr size_t GatheredMost = 512;

// Room for the cells gathered: a window adds at most ClassedBytes cells,
// and the last word of a run stores cells past its end that the next
// overwrites, so it has room for both past GatheredMost.
using GatheredRoom = std::array<Cell, GatheredMost + ClassedBytes + WordLength>;

// The cells gathered and not yet given to the console: the first Count
// from Cells, in a GatheredRoom. (Count is apart from the room, so that it
// stays in a register when the room is handed to the console.)
struct Gathered {
    Cell* Cells;
    size_t Count = 0;
};

void GatherRun(Gathered& gathered, const char* run, size_t length, uint8_t attribute) {
    size_t i = 0;
    do {
        StoreEightCells(gathered.Cells + gathered.Count + i, run + i, attribute);
        i += WordLength;
    } while (i < length);
    gathered.Count += length;
}

void PutGathered(Gathered& gathered, uint8_t attribute) {
    Console::PutCells(gathered.Cells, gathered.Count);
    Console::SetTextAttribute(attribute);
    gathered.Count = 0;
}

// A run is taken from a window only up to this byte, and a sequence only
// when it starts before it: its ESC, its '[' and a word after them then
// lie in the window.
constexpr size_t Reach = ClassedBytes - IntroducerLength - WordLength;

// Where the pieces taken from a window end, and whether they end at a byte
// the gathered path leaves to others (Stopped) rather than at the reach.
struct WindowEnd {
    size_t At;
    bool Stopped;
};

// The command of the sequence at `at`, its ESC and '[' left out: the
// number of its bytes when the whole sequence lies in the window, or 0,
// and then whether it goes on past the window.
struct Command {
    size_t Length;
    bool PastWindow;
};

Command CommandAt(const char* window, const ByteClasses& classes, size_t at) {
    if (window[at + 1] != '[') return {0, false};
    const size_t first = at + IntroducerLength;
    const size_t last = first + static_cast<size_t>(std::countr_zero(classes.NotParameter >> first));
    if (last >= ClassedBytes) return {0, true};
    return {ClassOf(window[last]) == CharClass::FinalLetter ? last + 1 - first : 0, false};
}

// Takes the runs, whole sequences, carriage returns and line feeds from
// the window's byte 0 on.
WindowEnd GatherWindow(Gathered& gathered, uint8_t& attribute, const char* window) {
    const ByteClasses classes = ClassesOf(window);
    size_t at = 0;
    while (at < Reach) {
        const size_t end = std::min(at + static_cast<size_t>(std::countr_zero(classes.BelowNeverSpecial >> at)), Reach);
        GatherRun(gathered, window + at, end - at, attribute);
        at = end;
        if (at == Reach) break;
        const CharClass cls = ClassOf(window[at]);
        if (cls == CharClass::Escape) {
            const auto [length, pastWindow] = CommandAt(window, classes, at);
            // One that goes on past the window is taken from the next, which
            // begins with it, unless it is longer than a window.
            if (length == 0) return {at, !pastWindow || at == 0};
            const char* const command = window + at + IntroducerLength;
            if (command[length - 1] == 'm') {
                attribute = length <= WordLength ? AfterColours(command, length, attribute)
                                                 : AfterColourCommand(std::string_view(command, length), attribute);
            } else {
                PutGathered(gathered, attribute);
                ExecuteCommand(std::string_view(command, length));
                attribute = Console::TextAttribute();
            }
            at += IntroducerLength + length;
        } else if (cls == CharClass::CarriageReturn || cls == CharClass::LineFeed) {
            PutGathered(gathered, attribute);
            Step(window[at]);
            ++at;
        } else {
            return {at, true};
        }
    }
    return {at, false};
}

// The gathered path from `at` on, in Normal: where the text goes on, at a
// byte it leaves to WriteWholePiece or Step, or near the text's end.
size_t WriteGathered(std::string_view text, size_t at) {
    if constexpr (std::endian::native != std::endian::little) return at;
    if (at + ClassedBytes > text.size()) return at;
    GatheredRoom room;
    Gathered gathered{room.data()};
    uint8_t attribute = Console::TextAttribute();
    while (at + ClassedBytes <= text.size()) {
        const WindowEnd end = GatherWindow(gathered, attribute, text.data() + at);
        at += end.At;
        if (end.Stopped) break;
        if (gathered.Count > GatheredMost) PutGathered(gathered, attribute);
    }
    PutGathered(gathered, attribute);
    return at;
}

}  // namespace

void WriteText(std::string_view text) {
    size_t next = 0;
    while (next < text.size()) {
        if (Parser.State == ParserState::Normal) {
            next = WriteGathered(text, next);
            if (next == text.size()) return;
            if (const size_t after = WriteWholePiece(text, next); after != next) {
                next = after;
                continue;
            }
        }
        Step(text[next++]);
    }
}

void WriteChar(std::string_view character) {
    if (!character.empty()) Step(character.front());
}

void ResetParser() {
    Parser.State = ParserState::Normal;
    Parser.PendingLength = 0;
}

}  // namespace AnsiWriter
