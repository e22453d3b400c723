// A key as the keyboard's tests write it: "Enter", "BS", "Left", "Esc",
// "-" for a key that is ignored, a printable character as itself and any
// other by its code ("#130").
#pragma once

#include <string>

#include "core/key_decoder.h"

inline std::string KeyName(KeyDecoder::Key key) {
    using KeyDecoder::KeyKind;
    switch (key.Kind) {
    case KeyKind::Enter: return "Enter";
    case KeyKind::Backspace: return "BS";
    case KeyKind::LeftArrow: return "Left";
    case KeyKind::Escape: return "Esc";
    case KeyKind::Ignored: return "-";
    case KeyKind::Character: break;
    }
    if (key.Code > 32 && key.Code < 127) return std::string(1, static_cast<char>(key.Code));
    return "#" + std::to_string(key.Code);
}
