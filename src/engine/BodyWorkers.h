#pragma once
// A small pool of threads for the CPU work of finished bodies (the scan of a page for its links).
// A job is a pure function of what it is given: it reads no state of the engine and decides
// nothing. Its result comes back to the thread of the event loop, which applies results in the
// order their jobs were handed in, whatever order the threads finish them in, so the engine's
// decisions are the same with one worker or many.
//
// The number of workers follows the machine's cores (at most MostWorkers); the environment
// variable PAGORO_BODY_WORKERS sets it (0: no threads, every job runs at once on the loop).

#include <QObject>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace pagoro {

class BodyWorkers : public QObject {
public:
    static constexpr int MostWorkers = 8;

    // count < 0: as the environment or the machine says.
    explicit BodyWorkers(int count = -1, QObject* parent = nullptr);
    ~BodyWorkers() override;
    BodyWorkers(const BodyWorkers&) = delete;
    BodyWorkers& operator=(const BodyWorkers&) = delete;

    // The workers the environment asks for, or those the machine's cores allow.
    static int configuredCount();
    // The workers of the pool; their threads start with the first job.
    int count() const { return m_count; }

    // Runs work on a worker; then apply runs on the loop's thread, after the apply of every job
    // handed in before. Without workers both run at once, in the caller.
    void submit(std::function<void()> work, std::function<void()> apply);
    // Jobs handed in whose apply has not run yet.
    int pending() const { return static_cast<int>(m_order.size()); }
    // Waits for every job handed in and applies them all, in order (the run ends, or the engine
    // needs its state whole).
    void drain();

    // Ends the threads when no job is pending (the run is over); the next job starts them again.
    void release();

private:
    struct Job {
        std::function<void()> work;
        std::function<void()> apply;
        bool done = false;  // guarded by m_mutex
    };
    void run();
    void applyFinished();

    int m_count = 0;
    std::vector<std::thread> m_threads;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;      // a job waits, or the pool stops
    std::condition_variable m_finished;  // a job is done (drain waits on it)
    std::deque<std::shared_ptr<Job>> m_waiting;  // not started yet; guarded by m_mutex
    std::deque<std::shared_ptr<Job>> m_order;    // handed in, not applied; the loop's own
    bool m_stopping = false;
    bool m_applying = false;  // an apply runs: a drain or submit inside it applies nothing
};

}  // namespace pagoro
