// The fault point of the test builds quorvel_faults and quorvel2_faults: what
// another process could do to the files at the worst moment, done at that
// moment. QUORVEL_FAULT says what, as WHEN:ACTION[:ARGUMENT]:
//
//   found:remove        the source, as soon as the existence check has found it,
//   found:fifo            is removed, or replaced by a FIFO nobody writes to;
//   locked:wait:PATH    once the include file's lock is taken, the FIFO PATH is
//                       opened for reading, so the run holds the lock until
//                       someone opens PATH for writing;
//   written:wait:PATH   once the first chunk has gone to the replacement of the
//                       include file (--replace), the same: the run waits
//                       with the replacement half written;
//   reopen:copy:FILE    just before the source is opened the second time (for
//   reopen:fifo           the conversion after quorvel's size check, for
//   reopen:link:TARGET    quorvel2's second pass), it is overwritten with a copy
//                       of FILE, replaced by a FIFO, or by a link to TARGET.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/fault_point.h"

namespace HostFiles {
namespace {

struct Plan {
    std::string When;
    std::string Action;
    std::string Argument;
};

Plan ThePlan() {
    const char* text = std::getenv("QUORVEL_FAULT");
    if (text == nullptr) return {};
    const std::string plan(text);
    const size_t first = plan.find(':');
    const size_t second = first == std::string::npos ? std::string::npos : plan.find(':', first + 1);
    Plan parsed;
    parsed.When = plan.substr(0, first);
    if (first != std::string::npos) parsed.Action = plan.substr(first + 1, second - first - 1);
    if (second != std::string::npos) parsed.Argument = plan.substr(second + 1);
    return parsed;
}

void Replace(const Plan& plan, const std::string& path) {
    if (plan.Action == "copy") {
        std::filesystem::copy_file(plan.Argument, path, std::filesystem::copy_options::overwrite_existing);
        return;
    }
    unlink(path.c_str());
    if (plan.Action == "fifo") mkfifo(path.c_str(), 0600);
    if (plan.Action == "link") symlink(plan.Argument.c_str(), path.c_str());
}

void WaitForRelease(const std::string& fifo) {
    const int fd = open(fifo.c_str(), O_RDONLY | O_CLOEXEC);  // until a writer opens it
    if (fd >= 0) close(fd);
}

int ReadingOpens = 0;
bool ReplacementWaited = false;

}  // namespace

void FaultPoint(FaultMoment moment, const std::string& hostPath) {
    const Plan plan = ThePlan();
    switch (moment) {
    case FaultMoment::SourceFound:
        if (plan.When == "found") Replace(plan, hostPath);
        break;
    case FaultMoment::OpeningForReading:
        if (++ReadingOpens == 2 && plan.When == "reopen") Replace(plan, hostPath);
        break;
    case FaultMoment::IncludeLocked:
        if (plan.When == "locked" && plan.Action == "wait") WaitForRelease(plan.Argument);
        break;
    case FaultMoment::ReplacementWritten:
        if (plan.When == "written" && plan.Action == "wait" && !ReplacementWaited) WaitForRelease(plan.Argument);
        ReplacementWaited = true;
        break;
    }
}

}  // namespace HostFiles
