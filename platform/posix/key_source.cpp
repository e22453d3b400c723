/*
 * Waits for bytes on standard input and reads them, reporting bytes, nothing yet, a wake-up or the
 * end. Start sets up the session's endings before raw mode, which it enters only on a terminal.
 * Read polls first where a time limit or wake descriptor calls for it, then reads.
 */
#include "platform/key_source.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "platform/host_io.h"
#include "platform/terminal_session.h"

namespace KeySource {
namespace {

constexpr int WaitForEver = -1;

enum class Ready { Readable, NoneYet, Woken };

// Whether standard input has something within `milliseconds`, or a wait
// for ever was woken by a signal that lost the screen; trouble is left for
// read() to report.
Ready WaitReadable(int milliseconds) {
    pollfd ready[2] = {{STDIN_FILENO, POLLIN, 0}, {TerminalSession::WakeFd(), POLLIN, 0}};
    // Only an endless wait watches the wake descriptor; a timed one returns by itself.
    const nfds_t count = milliseconds == WaitForEver && ready[1].fd >= 0 ? 2 : 1;
    for (;;) {
        const int found = poll(ready, count, milliseconds);
        if (found < 0 && errno == EINTR) continue;
        if (found < 0) return Ready::Readable;
        // Input wins when both are ready: the wake-up stays undrained for a later wait.
        if (count == 2 && ready[0].revents == 0 && ready[1].revents != 0) {
            TerminalSession::DrainWake();
            return Ready::Woken;
        }
        return found > 0 ? Ready::Readable : Ready::NoneYet;
    }
}

Outcome Unready(Ready ready) { return ready == Ready::Woken ? Outcome::Woken : Outcome::NoneYet; }

}  // namespace

Input StandardInput() { return isatty(STDIN_FILENO) == 1 ? Input::Terminal : Input::Other; }

Input Start() {
    TerminalSession::HandleEndings();
    const Input input = StandardInput();
    if (input == Input::Terminal) TerminalSession::EnterRawMode();
    return input;
}

Outcome Read(std::span<char> room, int milliseconds, size_t& got) {
    got = 0;
    const bool mayWake = TerminalSession::WakeFd() >= 0;
    // With no time limit and no wake descriptor, a blocking read does the waiting itself.
    if (milliseconds != WaitForEver || mayWake) {
        const Ready ready = WaitReadable(milliseconds);
        if (ready != Ready::Readable) return Unready(ready);
    }
    for (;;) {
        const ssize_t n = HostIo::SafeRead(STDIN_FILENO, room.data(), room.size());
        if (n > 0) {
            got = static_cast<size_t>(n);
            return Outcome::Bytes;
        }
        // Standard input may be non-blocking, so an empty read goes back to waiting, with the full
        // time again.
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            const Ready ready = WaitReadable(milliseconds);
            if (ready != Ready::Readable) return Unready(ready);
            continue;
        }
        // End of file and every other read error both count as the end of input.
        return Outcome::Ended;
    }
}

// A POSIX terminal sends bytes: there is no console here.
bool ReadConsoleKey(Keyboard::Key&, int) { return false; }

}  // namespace KeySource
