/*
 * Start creates two events, queues one sleeping job for each, then queues a job that blocks until
 * both are set.
 */
#include "core/ThreadTest.h"

#include <chrono>

#include "engine/core/ThreadPool.h"
#include "engine/log/Log.h"
#include "engine/math/Random.h"

namespace kelm::core {

using engine::ManualResetEvent;
using engine::ThreadPool;

void ThreadTest::Start() {
    // The events must exist before the jobs are queued, because the lambdas copy these pointers.
    for (EventPtr& e : _doEvents) e = std::make_shared<ManualResetEvent>(false);
    ThreadPool& pool = ThreadPool::Shared();
    for (int id = 0; id < 2; ++id) {
        const int time = engine::Random::Shared().Range(1000, 5000);
        EventPtr done = _doEvents[static_cast<size_t>(id)];
        if (!pool.QueueUserWorkItem([param = ThreadParam{id, time}, done] { ThreadFunc(param, done); }))
            done->Set();  // never queued: nothing may wait for it
    }
    pool.QueueUserWorkItem([events = _doEvents] { ThreadFunc2(events); });
}

void ThreadTest::ThreadFunc(ThreadParam param, EventPtr done) {
    engine::Log::InfoF("Thread {0} wait {1}ms", param.id, param.time);
    // Cut short only when the pool stops, so the process can exit.
    ThreadPool::Shared().Sleep(std::chrono::milliseconds(param.time));
    // Also reached when the sleep is cut short, so the waiting job is released either way.
    done->Set();
}

void ThreadTest::ThreadFunc2(std::array<EventPtr, 2> events) {
    engine::Log::Info("Ready.....");
    // Holds its pool thread until the slower job is done: with sleeps of 1200 and 4000 ms begun
    // together, about 4000 ms.
    ManualResetEvent::WaitAll(events);
    engine::Log::Info("over");
}

}  // namespace kelm::core
