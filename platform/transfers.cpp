// Reads and writes that go on beside the caller (see files.h).
//
// A lane carries the transfers of one handle, in the order they were
// begun, on a helper thread of its own that sleeps while the lane is
// empty. The caller alone counts the transfers begun (Asked) and the
// results taken (Taken); whoever holds Serving counts the transfers carried
// out (Carried), so Taken <= Carried <= Asked, and a lane is free when
// Taken == Asked. Serving is mostly the helper's; the caller takes it only
// to carry out the transfer it waits for when the helper is not at it, as
// while it is still waking up. Everything in a lane is trivially
// destructible, so a helper still sleeping when the program ends sleeps on
// nothing that goes away. A child made by fork has no helpers: it must not
// use the transfers.
#include <pthread.h>

#include <atomic>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <system_error>
#include <thread>

#include "platform/files.h"

namespace HostFiles {
namespace {

struct Request {
    // A read when ReadInto is set, a write from WriteFrom otherwise.
    char* ReadInto = nullptr;
    const char* WriteFrom = nullptr;
    size_t Size = 0;
    int Error = 0;
    size_t Done = 0;
};

struct Lane {
    std::atomic<uint32_t> Asked{0};
    std::atomic<uint32_t> Carried{0};
    // Whoever carries out the lane's transfers holds this, so that they are
    // carried out one at a time and in order: the helper, or the caller
    // when it needs a transfer the helper has not woken up for.
    std::atomic<bool> Serving{false};
    uint32_t Taken = 0;
    int Handle = NoHandle;
    bool HasHelper = false;
    Request Requests[MaxTransfersUnderWay];
};

// The source and the include file: the most files a run transfers at once.
constexpr int LaneCount = 2;
Lane Lanes[LaneCount];

// The lane's handle changes only while the lane is free.
void Carry(const Lane& lane, Request& request) {
    request.Error = request.ReadInto ? Read(lane.Handle, request.ReadInto, request.Size, request.Done)
                                     : Write(lane.Handle, request.WriteFrom, request.Size, request.Done);
}

bool TakeServing(Lane& lane) {
    bool serving = false;
    return lane.Serving.compare_exchange_strong(serving, true, std::memory_order_acquire);
}

void LeaveServing(Lane& lane) {
    lane.Serving.store(false, std::memory_order_release);
    lane.Serving.notify_all();
}

// Carries out the transfers asked for up to `last` (at most Asked).
void CarryOutUpTo(Lane& lane, uint32_t last) {
    for (uint32_t carried = lane.Carried.load(std::memory_order_relaxed); carried != last;) {
        Carry(lane, lane.Requests[carried % MaxTransfersUnderWay]);
        lane.Carried.store(++carried, std::memory_order_release);
        lane.Carried.notify_all();
    }
}

void Serve(Lane* lane) {
    for (;;) {
        uint32_t asked = lane->Asked.load(std::memory_order_acquire);
        while (asked == lane->Carried.load(std::memory_order_acquire)) {
            lane->Asked.wait(asked, std::memory_order_acquire);
            asked = lane->Asked.load(std::memory_order_acquire);
        }
        if (!TakeServing(*lane)) {
            lane->Serving.wait(true, std::memory_order_acquire);
            continue;
        }
        CarryOutUpTo(*lane, lane->Asked.load(std::memory_order_acquire));
        LeaveServing(*lane);
    }
}

// Once the host has refused a thread, it is not asked again: each refusal
// costs a system call and a stack.
bool ThreadsRefused = false;

// Signals stay with the program's own thread, whose handlers put the
// terminal back: a helper starts with every signal blocked.
bool StartHelper(Lane& lane) {
    if (ThreadsRefused) return false;
    sigset_t all;
    sigset_t saved;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &saved);
    try {
        std::thread(Serve, &lane).detach();
        lane.HasHelper = true;
    } catch (const std::system_error&) {
        ThreadsRefused = true;
    }
    pthread_sigmask(SIG_SETMASK, &saved, nullptr);
    return lane.HasHelper;
}

bool IsFree(const Lane& lane) { return lane.Taken == lane.Asked.load(std::memory_order_relaxed); }

Lane* LaneOf(int handle) {
    for (Lane& lane : Lanes) {
        if (!IsFree(lane) && lane.Handle == handle) return &lane;
    }
    return nullptr;
}

Lane& LaneFor(int handle) {
    if (Lane* lane = LaneOf(handle)) return *lane;
    for (Lane& lane : Lanes) {
        if (IsFree(lane)) {
            lane.Handle = handle;
            return lane;
        }
    }
    // Callers never have more than LaneCount handles transferring at once.
    std::abort();
}

void Begin(int handle, char* readInto, const char* writeFrom, size_t size) {
    Lane& lane = LaneFor(handle);
    const uint32_t asked = lane.Asked.load(std::memory_order_relaxed);
    // Callers never have more than MaxTransfersUnderWay under way.
    if (asked - lane.Taken >= MaxTransfersUnderWay) std::abort();
    Request& request = lane.Requests[asked % MaxTransfersUnderWay];
    request = Request{readInto, writeFrom, size, 0, 0};
    if (lane.HasHelper || StartHelper(lane)) {
        lane.Asked.store(asked + 1, std::memory_order_release);
        lane.Asked.notify_one();
    } else {
        // No thread to be had: the transfer is done here and now.
        Carry(lane, request);
        lane.Carried.store(asked + 1, std::memory_order_relaxed);
        lane.Asked.store(asked + 1, std::memory_order_relaxed);
    }
}

int Finish(Lane& lane, size_t& done) {
    uint32_t carried = lane.Carried.load(std::memory_order_acquire);
    // Waking a sleeping helper can take longer than the transfer itself:
    // when the helper is not at it, the caller carries out what it needs.
    if (carried == lane.Taken && TakeServing(lane)) {
        // Not carried out while the helper held serving either.
        if (lane.Carried.load(std::memory_order_relaxed) == lane.Taken) CarryOutUpTo(lane, lane.Taken + 1);
        LeaveServing(lane);
        carried = lane.Carried.load(std::memory_order_acquire);
    }
    while (carried == lane.Taken) {
        lane.Carried.wait(carried, std::memory_order_acquire);
        carried = lane.Carried.load(std::memory_order_acquire);
    }
    const Request& request = lane.Requests[lane.Taken % MaxTransfersUnderWay];
    done = request.Done;
    const int error = request.Error;
    ++lane.Taken;
    return error;
}

}  // namespace

void BeginRead(int handle, char* buffer, size_t capacity) { Begin(handle, buffer, nullptr, capacity); }

void BeginWrite(int handle, const char* data, size_t size) { Begin(handle, nullptr, data, size); }

int EndTransfer(int handle, size_t& done) {
    done = 0;
    Lane* lane = LaneOf(handle);
    return lane ? Finish(*lane, done) : 0;
}

void AbandonTransfers(int handle) {
    while (Lane* lane = LaneOf(handle)) {
        size_t done = 0;
        Finish(*lane, done);
    }
}

}  // namespace HostFiles
