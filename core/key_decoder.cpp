#include "core/key_decoder.h"

#include "core/cp437.h"
#include "core/utf8.h"

namespace KeyDecoder {
namespace {

constexpr Key EnterKey{KeyKind::Enter, 13};
constexpr Key BackspaceKey{KeyKind::Backspace, 8};
constexpr Key EscapeKey{KeyKind::Escape, 27};
constexpr Key LeftArrowKey{KeyKind::LeftArrow, 0};
constexpr Key IgnoredKey{KeyKind::Ignored, 0};

constexpr Decoded Wants(size_t taken) { return {false, IgnoredKey, taken}; }

// The key is decided: the next call begins a new one.
Decoded Done(Progress& progress, Key key, size_t taken) {
    progress.At = Phase::BetweenKeys;
    progress.WithAlt = false;
    progress.Plain = true;
    return {true, key, taken};
}

bool IsFinalByte(uint8_t byte) { return byte >= 0x40 && byte <= 0x7E; }
bool IsParameterOrIntermediate(uint8_t byte) { return byte >= 0x20 && byte <= 0x3F; }

// The character at the start of `bytes` (`skipped` bytes into what is
// held), its bytes looked at as far as they go, so that a byte that
// cannot belong to it is never waited for. A byte that does not begin a
// whole, valid UTF-8 character stands for itself.
Decoded CharacterKey(Progress& progress, std::string_view bytes, size_t skipped, bool moreMayCome) {
    const Utf8::Decoded decoded = Utf8::Decode(bytes.substr(0, Utf8::LongestForm));
    const auto lead = static_cast<uint8_t>(bytes[0]);
    switch (decoded.Found) {
    case Utf8::Outcome::Whole: {
        const int code = Cp437::FromUnicode(decoded.Character);
        const Key key = code < 0 ? IgnoredKey : Key{KeyKind::Character, static_cast<uint8_t>(code)};
        return Done(progress, key, skipped + decoded.Length);
    }
    case Utf8::Outcome::Incomplete:
        if (moreMayCome) return Wants(skipped);
        break;
    case Utf8::Outcome::Invalid:
        break;
    }
    return Done(progress, {KeyKind::Character, lead}, skipped + 1);
}

// A key with Alt is ignored, whatever it is.
Decoded DoneInSequence(Progress& progress, Key key, size_t taken) {
    return Done(progress, progress.WithAlt ? IgnoredKey : key, taken);
}

// ESC [ or ESC O taken: parameters and intermediates up to the final byte;
// the Left arrow is the final D alone. rxvt ends its keys with Shift by `$`
// after the parameters. A byte that belongs to no sequence breaks it off
// and is left to be a key of its own.
Decoded SequenceRest(Progress& progress, std::string_view held, size_t taken, bool moreMayCome) {
    for (; taken < held.size(); ++taken) {
        const auto byte = static_cast<uint8_t>(held[taken]);
        if (IsFinalByte(byte) || (byte == '$' && !progress.Plain)) {
            return DoneInSequence(progress, progress.Plain && byte == 'D' ? LeftArrowKey : IgnoredKey, taken + 1);
        }
        if (!IsParameterOrIntermediate(byte)) return DoneInSequence(progress, IgnoredKey, taken);
        progress.Plain = false;
    }
    return moreMayCome ? Wants(taken) : DoneInSequence(progress, IgnoredKey, taken);
}

// ESC [ taken. The Linux console's F1 to F5 are ESC [ [ and a letter.
Decoded ControlSequence(Progress& progress, std::string_view held, size_t taken, bool moreMayCome) {
    if (progress.At == Phase::ControlSequence) {
        if (taken == held.size()) return moreMayCome ? Wants(taken) : DoneInSequence(progress, IgnoredKey, taken);
        if (held[taken] != '[') {
            progress.At = Phase::SequenceRest;
            return SequenceRest(progress, held, taken, moreMayCome);
        }
        progress.At = Phase::LinuxFunctionKey;
        ++taken;
    }
    if (taken == held.size() && moreMayCome) return Wants(taken);
    const bool final = taken < held.size() && IsFinalByte(static_cast<uint8_t>(held[taken]));
    return DoneInSequence(progress, IgnoredKey, final ? taken + 1 : taken);
}

// Alt sends ESC before a key's own bytes, Alt with Esc another ESC: a run
// of ESCs is taken as it comes, and then what follows the last one; after
// two or more the whole is a key that is ignored. A lone ESC followed by a
// byte that cannot go on a sequence (not `[` or `O`) was Esc typed quickly
// before another key: Esc, and the byte is left to be that key.
Decoded AfterEscape(Progress& progress, std::string_view held, bool moreMayCome) {
    size_t taken = 0;
    while (taken < held.size() && held[taken] == 27) {
        ++taken;
        progress.WithAlt = true;
    }
    if (taken == held.size()) {
        if (moreMayCome) return Wants(taken);
        return Done(progress, progress.WithAlt ? IgnoredKey : EscapeKey, taken);
    }
    const char byte = held[taken];
    if (byte != '[' && byte != 'O') {
        if (!progress.WithAlt) return Done(progress, EscapeKey, taken);
        // Alt with a key: the whole character of it, and nothing typed.
        const Decoded character = CharacterKey(progress, held.substr(taken), taken, moreMayCome);
        return character.Whole ? Done(progress, IgnoredKey, character.Taken) : character;
    }
    ++taken;
    if (byte == 'O') {
        progress.At = Phase::SequenceRest;
        return SequenceRest(progress, held, taken, moreMayCome);
    }
    progress.At = Phase::ControlSequence;
    return ControlSequence(progress, held, taken, moreMayCome);
}

Decoded TerminalKey(Progress& progress, std::string_view held, bool moreMayCome) {
    switch (static_cast<uint8_t>(held[0])) {
    case '\r': return Done(progress, EnterKey, 1);
    case 8:
    case 127: return Done(progress, BackspaceKey, 1);
    case 27: {
        progress.At = Phase::Escape;
        const Decoded rest = AfterEscape(progress, held.substr(1), moreMayCome);
        return {rest.Whole, rest.Found, rest.Taken + 1};
    }
    default: return CharacterKey(progress, held, 0, moreMayCome);
    }
}

// Pipe or file: no escape sequences, Unix line ends.
Decoded PipeKey(Progress& progress, std::string_view held, bool moreMayCome) {
    const bool afterCarriageReturn = progress.AfterCarriageReturn;
    progress.AfterCarriageReturn = false;
    switch (held[0]) {
    case '\n':
        if (afterCarriageReturn) {
            const Decoded rest = Decode(progress, held.substr(1), moreMayCome);
            return {rest.Whole, rest.Found, rest.Taken + 1};
        }
        return Done(progress, EnterKey, 1);
    case '\r':
        progress.AfterCarriageReturn = true;
        return Done(progress, EnterKey, 1);
    case 8: return Done(progress, BackspaceKey, 1);
    case 27: return Done(progress, EscapeKey, 1);
    default: return CharacterKey(progress, held, 0, moreMayCome);
    }
}

}  // namespace

Decoded Decode(Progress& progress, std::string_view held, bool moreMayCome) {
    switch (progress.At) {
    case Phase::BetweenKeys:
        if (held.empty()) return Wants(0);
        return progress.From == Input::Terminal ? TerminalKey(progress, held, moreMayCome)
                                                : PipeKey(progress, held, moreMayCome);
    case Phase::Escape: return AfterEscape(progress, held, moreMayCome);
    case Phase::ControlSequence:
    case Phase::LinuxFunctionKey: return ControlSequence(progress, held, 0, moreMayCome);
    case Phase::SequenceRest: return SequenceRest(progress, held, 0, moreMayCome);
    }
    return Wants(0);
}

bool KeyBegun(const Progress& progress) { return progress.At != Phase::BetweenKeys; }

}  // namespace KeyDecoder
