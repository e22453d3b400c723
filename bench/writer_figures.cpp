/*
 * Times the ANSI writer and the console inside this process and prints the figures beside
 * libvterm's for the same kind of input. Throughput feeds a whole stream to both sides in equal
 * pieces and judges the ratio. CharacterCosts compares single characters, written or echoed by an
 * input field, and its rows are only watched. Each pass sets up a new libvterm terminal or
 * restarts the in-memory console before its clock starts, so setup is not in the figures.
 */
#include "bench/writer_figures.h"

#include <vterm.h>

#include <chrono>
#include <string_view>
#include <vector>

#include "ansi/ansi_writer.h"
#include "ansi/console.h"
#include "bench/table.h"
#include "platform/keyboard.h"
#include "tests/support/test_key_source.h"

namespace WriterFigures {
namespace {

using Clock = std::chrono::steady_clock;

constexpr size_t Chunk = 64 << 10;  // both sides get the stream in pieces of this size
constexpr double ThroughputTarget = 5.0;
// The peer gets an eighth as many characters. Each time is divided by its own count, so the costs
// per character still compare.
constexpr size_t SingleCharacters = size_t{1} << 24;
constexpr size_t SingleBytesToPeer = size_t{1} << 21;
constexpr int FieldsPerRun = 20000;
constexpr size_t TypedPerField = 255;  // the most an answer takes
// Printable on both sides: letters, digits and CP437 blocks, no controls.
constexpr std::string_view Printable =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789\xB0\xB1\xB2\xDB";
// A hex escape swallows every hex digit after it, so a letter such as A placed behind \xB0 would
// merge with it. The count, 26 + 26 + 10 + 4, catches that.
static_assert(Printable.size() == 66);

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

double MiBPerSecond(size_t bytes, double seconds) { return static_cast<double>(bytes) / (1 << 20) / seconds; }

// Takes rows before columns, unlike Console::StartInMemory. UTF-8 is off so that each high byte is
// a character of its own, and the screen layer is on so that the peer keeps its cells as well. The
// caller frees the terminal.
VTerm* NewPeer() {
    VTerm* vt = vterm_new(25, 80);
    vterm_set_utf8(vt, 0);
    vterm_screen_reset(vterm_obtain_screen(vt), 1);
    return vt;
}

double PeerPass(std::string_view stream) {
    VTerm* vt = NewPeer();
    const Clock::time_point start = Clock::now();
    // substr shortens the last piece: 70,000 bytes go as 65,536 and 4,464. A cut can fall inside
    // an escape sequence, so the terminal must live through the whole stream.
    for (size_t at = 0; at < stream.size(); at += Chunk) {
        const std::string_view piece = stream.substr(at, Chunk);
        vterm_input_write(vt, piece.data(), piece.size());
    }
    // Read before vterm_free, so that freeing is not timed.
    const double seconds = SecondsSince(start);
    vterm_free(vt);
    return seconds;
}

double WriterPass(std::string_view stream) {
    Console::StartInMemory(80, 25);
    const Clock::time_point start = Clock::now();
    for (size_t at = 0; at < stream.size(); at += Chunk) AnsiWriter::WriteText(stream.substr(at, Chunk));
    return SecondsSince(start);
}

// Returns libvterm's median time for the whole stream.
double Throughput(const std::string& label, std::string_view stream) {
    std::vector<double> peerSeconds, peer, writer;
    // The two sides alternate, so a slow spell of the machine touches both.
    for (int run = 0; run < Table::Runs; ++run) {
        peerSeconds.push_back(PeerPass(stream));
        peer.push_back(MiBPerSecond(stream.size(), peerSeconds.back()));
        writer.push_back(MiBPerSecond(stream.size(), WriterPass(stream)));
    }
    const double ours = Table::Median(writer);
    const double theirs = Table::Median(peer);
    // These are rates, so ours goes on top: 600 MiB/s against 100 is 6.0x, which meets the target
    // of 5.
    const double ratio = ours / theirs;
    Table::Print({"WriteText, " + label + ", 80x25", Table::Fixed(ours, 0) + " MiB/s",
                  "libvterm " + Table::Fixed(theirs, 0) + " MiB/s", Table::Fixed(ratio, 1) + "x",
                  ">= " + Table::Fixed(ThroughputTarget, 0) + "x", ratio >= ThroughputTarget ? "met" : "MISSED"});
    // In seconds, unlike the printed figures.
    return Table::Median(peerSeconds);
}

double PutTextNanoseconds() {
    Console::StartInMemory(80, 25);
    const Clock::time_point start = Clock::now();
    // Walks through the 66 characters again and again, one per call, so the cost of the call
    // itself is part of the figure.
    for (size_t i = 0; i < SingleCharacters; ++i) Console::PutText(Printable.substr(i % Printable.size(), 1));
    // 0.1 s over 16,777,216 characters is about 6.0 ns each.
    return SecondsSince(start) * 1e9 / SingleCharacters;
}

double PeerByteNanoseconds() {
    VTerm* vt = NewPeer();
    const Clock::time_point start = Clock::now();
    for (size_t i = 0; i < SingleBytesToPeer; ++i) vterm_input_write(vt, &Printable[i % Printable.size()], 1);
    const double seconds = SecondsSince(start);
    vterm_free(vt);
    return seconds * 1e9 / SingleBytesToPeer;
}

// The time of InputField from its start to Enter, summed over many fields,
// each typed into a cleared screen.
double FieldSeconds(const std::vector<Keyboard::Key>& keys) {
    Console::StartInMemory(80, 25);
    double seconds = 0;
    for (int field = 0; field < FieldsPerRun; ++field) {
        Console::ClearWindow();
        // The keys are loaded anew for each field, and like the clearing of the window this stays
        // outside the clock.
        TestKeySource::StartTyped(keys);
        const Clock::time_point start = Clock::now();
        Console::InputField("Answer: ");
        seconds += SecondsSince(start);
    }
    return seconds;
}

// What one more typed character costs: a field of TypedPerField characters
// less an empty one, so the prompt and the field's own work drop out.
double EchoNanoseconds() {
    std::vector<Keyboard::Key> typed;
    for (size_t i = 0; i < TypedPerField; ++i) {
        typed.push_back({Keyboard::KeyKind::Character, static_cast<uint8_t>(Printable[i % Printable.size()])});
    }
    // Both lists end in Enter, which ends the field, so its cost cancels in the subtraction.
    typed.push_back({Keyboard::KeyKind::Enter, 13});
    const std::vector<Keyboard::Key> empty{{Keyboard::KeyKind::Enter, 13}};
    const double full = FieldSeconds(typed);
    const double none = FieldSeconds(empty);
    // 20,000 fields of 255 characters are 5,100,000: if the full fields take 0.60 s and the empty
    // ones 0.09 s, one character costs 100 ns.
    return (full - none) * 1e9 / (static_cast<double>(FieldsPerRun) * TypedPerField);
}

void CharacterCosts() {
    std::vector<double> peer, putText, echo;
    // One round takes all three costs, so that they are measured under like conditions.
    for (int run = 0; run < Table::Runs; ++run) {
        peer.push_back(PeerByteNanoseconds());
        putText.push_back(PutTextNanoseconds());
        echo.push_back(EchoNanoseconds());
    }
    const double theirs = Table::Median(peer);
    const std::string reference = "libvterm 1-byte " + Table::Fixed(theirs, 1) + " ns";
    const double ours = Table::Median(putText);
    // Print does not count "watch" as a miss, however large the ratio. Here it is cost over cost,
    // so below 1 means cheaper than libvterm.
    Table::Print({"PutText, one character", Table::Fixed(ours, 1) + " ns/char", reference,
                  Table::Fixed(ours / theirs, 2) + "x", "to watch", "watch"});
    const double echoed = Table::Median(echo);
    Table::Print({"InputField echo, per typed character", Table::Fixed(echoed, 1) + " ns/char", reference,
                  Table::Fixed(echoed / theirs, 2) + "x", "to watch", "watch"});
}

}  // namespace

double RunThroughput(const std::string& label, const std::string& stream) { return Throughput(label, stream); }

void RunCharacterCosts() { CharacterCosts(); }

}  // namespace WriterFigures
