#include "converter/error_words.h"

#include <cstdlib>
#include <exception>
#include <new>

#include "platform/terminal_session.h"

namespace ErrorWords {
namespace {

// The steps whose failure the number alone would tell too loosely.
std::string_view StepMeaning(int16_t location) {
    switch (location) {
    case PgmCtr::LockInclude: return "in use by another run";
    case PgmCtr::IncludeIsSource:
    case PgmCtr::SourceIsInclude: return "the include file is the source itself";
    case PgmCtr::IncludeIsStandardStream: return "the include file is where standard output or error goes";
    case PgmCtr::SourceLineTooLong: return "a source line is longer than 32,750 bytes";
    case PgmCtr::QuotedLineTooLong: return "a source line, quoted, is longer than 32,750 bytes";
    case PgmCtr::StringStatementTooLong:
    case PgmCtr::ElementStatementTooLong: return "a statement would be longer than 32,750 bytes";
    case PgmCtr::LineCountOverflow: return "more than 32,767 lines";
    case PgmCtr::ReadPastSourceEnd: return "the source lost lines while it was read";
    default: return {};
    }
}

std::string_view NumberMeaning(int16_t number) {
    switch (number) {
    case ErrorNumber::IllegalFunctionCall: return "illegal function call";
    case ErrorNumber::Overflow: return "overflow";
    case ErrorNumber::OutOfMemory: return "out of memory";
    case ErrorNumber::StringTooLong: return "string too long";
    case ErrorNumber::FileNotFound: return "file not found";
    case ErrorNumber::BadFileMode: return "not a regular file (a device, FIFO or socket)";
    case ErrorNumber::DeviceIoError: return "input/output error";
    case ErrorNumber::FileAlreadyExists: return "file already exists (every name tried for the new file is taken)";
    case ErrorNumber::DiskFull: return "disk full";
    case ErrorNumber::InputPastEnd: return "input past end of file";
    case ErrorNumber::BadFileName: return "bad file name (empty, a wildcard, too long, or links in a loop)";
    case ErrorNumber::TooManyFiles: return "too many files open";
    case ErrorNumber::DeviceUnavailable: return "device unavailable (its reader has gone)";
    case ErrorNumber::PermissionDenied: return "permission denied";
    case ErrorNumber::AccessDenied: return "access denied";
    case ErrorNumber::PathNotFound: return "path not found";
    default: return "failed";
    }
}

// The report as ShowFatalErrorReport would put it, written without the
// console, which may be what ran out.
constexpr std::string_view OutOfMemoryReport = "Error 7 at pgm-ctr: 501\r\n";
static_assert(ErrorNumber::OutOfMemory == 7 && PgmCtr::OutOfMemory == 501);

// True when the exception being handled (in a terminate handler) is
// std::bad_alloc.
bool HandlingBadAlloc() {
    const std::exception_ptr thrown = std::current_exception();
    if (!thrown) return false;
    try {
        std::rethrow_exception(thrown);
    } catch (const std::bad_alloc&) {
        return true;
    } catch (...) {
    }
    return false;
}

[[noreturn]] void OnTerminate() {
    if (!HandlingBadAlloc()) std::abort();
    TerminalSession::EndWithReport(OutOfMemoryReport, ErrorNumber::OutOfMemory);
}

}  // namespace

std::string_view Meaning(const RunError& error) {
    const std::string_view step = StepMeaning(error.Location);
    return step.empty() ? NumberMeaning(error.Number) : step;
}

FileOfStep FileOf(int16_t location) {
    if (location >= PgmCtr::OpenInclude && location <= PgmCtr::PutReplacementInPlace) return FileOfStep::Include;
    if (location >= PgmCtr::OpenSource) return FileOfStep::Source;
    return FileOfStep::Neither;
}

void CatchMemoryRefusedToTheEnd() { std::set_terminate(OnTerminate); }

}  // namespace ErrorWords
