// Placeholder: scripted keys only; the terminal and pipe keyboards come next.
#include "platform/keyboard.h"

#include <cstddef>

namespace Keyboard {
namespace {
std::vector<Key> Script;
size_t Next = 0;
}  // namespace

void StartForStandardInput() { Script.clear(); Next = 0; }
void StartScripted(std::vector<Key> keys) { Script = std::move(keys); Next = 0; }
Key ReadKey() { return Next < Script.size() ? Script[Next++] : Key{KeyKind::Enter, 13}; }
void RestoreTerminal() {}
}  // namespace Keyboard
