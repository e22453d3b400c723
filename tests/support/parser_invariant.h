// What the ANSI parser holds between calls, checked against its state.
#pragma once

#include <cstddef>
#include <string_view>

#include "ansi/ansi_writer.h"

// ESC; ESC '['; or ESC '[' and up to 256 characters in all, the rest of
// them parameter characters.
inline bool PendingMatchesState() {
    constexpr size_t MaxPending = 256;
    const auto isParameter = [](char c) { return (c >= '0' && c <= '9') || c == ';' || c == '=' || c == '?'; };
    const std::string_view pending = AnsiWriter::PendingText();
    switch (AnsiWriter::CurrentState()) {
    case AnsiWriter::ParserState::Normal:
        return pending.empty();
    case AnsiWriter::ParserState::Escape:
        return pending == "\x1b";
    case AnsiWriter::ParserState::Bracket:
        return pending == "\x1b[";
    case AnsiWriter::ParserState::Parameters:
        if (pending.size() < 3 || pending.size() > MaxPending || pending.substr(0, 2) != "\x1b[") return false;
        for (const char c : pending.substr(2)) {
            if (!isParameter(c)) return false;
        }
        return true;
    }
    return false;
}
