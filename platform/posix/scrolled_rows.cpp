// The text display's scrolled rows on their way to standard output.
//
// A long show scrolls hundreds of thousands of rows, and turning them into
// text and writing it is about a sixth of the run. So rows are collected a
// batch at a time, and a helper thread turns each full batch into text and
// writes it while the program goes on drawing the next one. A screen of a
// few hundred rows never fills a batch: its rows go out when the display
// finishes, on the program's own thread, and no thread is started.
//
// Invariants:
// - Rows reach standard output in the order they scrolled, each once.
// - At any time one thread at most writes to standard output and uses the
//   text buffer: the helper while it holds a batch, the program's thread
//   only once the helper has none (Drain).
// - The helper takes no signal but SIGPIPE and the faults of its own
//   code: ending signals and job control stay with the program's thread,
//   and a closed pipe ends the run as a write of the program's own would.
// - Everything the helper uses is made before it starts and never freed:
//   the program may end (an error, a signal) while the helper waits.
#include "platform/posix/scrolled_rows.h"

#include <unistd.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "core/text_rows.h"
#include "platform/host_io.h"
#include "platform/posix/helper_thread.h"

namespace ScrolledRows {
namespace {

// Rows a batch holds: few enough hand-overs that waking the helper costs
// nothing against the rows' drawing, small enough that memory stays flat.
constexpr size_t RowsPerBatch = 2048;
// Text goes out whenever this much of it is ready.
constexpr size_t WriteAt = 64 * 1024;

// A batch is rows end to end; its cells grow with the rows, so that a
// screen that scrolls a few rows holds no more.
using Batch = std::vector<Cell>;

// How rows become text, the same for a whole run.
struct Form {
    int Columns = 80;
    bool Coloured = false;
};

// What the helper and the program's thread share, under Lock.
struct Shared {
    std::mutex Lock;
    std::condition_variable Changed;
    Batch Handed;             // the helper's batch while HandedOver holds
    bool HandedOver = false;  // the helper holds a batch
    Form HandedForm;
    std::string Text;         // see the invariants: one thread at a time
    int Failure = 0;          // the first write's errno, or 0
};
Shared& Helper = *new Shared;  // never freed: the helper may outlive main

// The program's thread's own.
struct RowsState {
    Form Current;
    Batch Collecting;
    bool HelperRunning = false;
    bool HelperRefused = false;  // the host gave no thread: all on this one
};
RowsState State;

// The text of a batch's rows written, unless a write failed before: the
// errno of the first failure, or 0.
int WriteRows(const Batch& batch, const Form& form, std::string& text, int failure) {
    const size_t rows = batch.size() / static_cast<size_t>(form.Columns);
    for (size_t row = 0; row < rows && failure == 0; ++row) {
        TextRows::AppendRow(text, batch.data() + row * static_cast<size_t>(form.Columns), form.Columns,
                            form.Coloured);
        if (text.size() >= WriteAt || row + 1 == rows) {
            failure = HostIo::CheckedWrite(STDOUT_FILENO, text.data(), text.size());
            text.clear();
        }
    }
    text.clear();
    return failure;
}

void ServeBatches() {
    std::unique_lock lock(Helper.Lock);
    for (;;) {
        Helper.Changed.wait(lock, [] { return Helper.HandedOver; });
        const int before = Helper.Failure;
        lock.unlock();
        const int failure = WriteRows(Helper.Handed, Helper.HandedForm, Helper.Text, before);
        lock.lock();
        Helper.Failure = failure;
        Helper.HandedOver = false;
        Helper.Changed.notify_all();
    }
}

// Waits until the helper holds no batch; the lock stays held.
std::unique_lock<std::mutex> HelperIdle() {
    std::unique_lock lock(Helper.Lock);
    Helper.Changed.wait(lock, [] { return !Helper.HandedOver; });
    return lock;
}

void HandOver() {
    if (!State.HelperRunning && !State.HelperRefused) {
        State.HelperRunning = StartHelperThread(ServeBatches);
        State.HelperRefused = !State.HelperRunning;
    }
    if (!State.HelperRunning) {
        Helper.Failure = WriteRows(State.Collecting, State.Current, Helper.Text, Helper.Failure);
    } else {
        std::unique_lock lock = HelperIdle();
        std::swap(Helper.Handed, State.Collecting);
        Helper.HandedForm = State.Current;
        Helper.HandedOver = true;
        Helper.Changed.notify_all();
    }
    State.Collecting.clear();
}

}  // namespace

void Start(int columns, bool colouredText) {
    Drain();
    const bool running = State.HelperRunning;
    const bool refused = State.HelperRefused;
    State = RowsState{
        .Current = Form{columns, colouredText},
        .Collecting = Batch{},
        .HelperRunning = running,
        .HelperRefused = refused,
    };
    std::unique_lock lock = HelperIdle();
    Helper.Failure = 0;
    // Room for the text of one row more than WriteAt (a cell takes 19 bytes
    // at the most, its colours and its glyph), so that the helper never
    // allocates.
    Helper.Text.reserve(WriteAt + static_cast<size_t>(columns) * 32);
}

void Add(const Cell* row) {
    State.Collecting.insert(State.Collecting.end(), row, row + State.Current.Columns);
    if (State.Collecting.size() == RowsPerBatch * static_cast<size_t>(State.Current.Columns)) HandOver();
}

int Drain() {
    std::unique_lock lock = HelperIdle();
    Helper.Failure = WriteRows(State.Collecting, State.Current, Helper.Text, Helper.Failure);
    State.Collecting.clear();
    return Helper.Failure;
}

}  // namespace ScrolledRows
