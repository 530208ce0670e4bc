#include "engine/BodyWorkers.h"

#include <QMetaObject>
#include <algorithm>
#include <cstdlib>
#include <string>

namespace pagoro {

int BodyWorkers::configuredCount() {
    if (const char* value = std::getenv("PAGORO_BODY_WORKERS"); value && *value) {
        char* end = nullptr;
        const long asked = std::strtol(value, &end, 10);
        if (end && *end == '\0' && asked >= 0) return static_cast<int>(std::min<long>(asked, 64));
    }
    // The loop keeps a core of its own; the pool takes the others, a few suffice.
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    return std::clamp(cores - 1, 1, MostWorkers);
}

BodyWorkers::BodyWorkers(int count, QObject* parent) : QObject(parent) {
    m_count = count < 0 ? configuredCount() : count;
}

BodyWorkers::~BodyWorkers() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        m_waiting.clear();  // jobs not started are dropped with their applies
    }
    m_wake.notify_all();
    for (std::thread& thread : m_threads) thread.join();
}

void BodyWorkers::release() {
    if (!m_order.empty() || m_threads.empty()) return;
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    for (std::thread& thread : m_threads) thread.join();
    m_threads.clear();
    std::lock_guard lock(m_mutex);
    m_stopping = false;
}

void BodyWorkers::submit(std::function<void()> work, std::function<void()> apply) {
    if (m_count == 0) {
        work();
        // Jobs handed in earlier by an apply still come first.
        if (m_order.empty()) {
            apply();
            return;
        }
        auto job = std::make_shared<Job>();
        job->apply = std::move(apply);
        job->done = true;
        m_order.push_back(std::move(job));
        return;
    }
    if (m_threads.empty())
        for (int i = 0; i < m_count; ++i) m_threads.emplace_back([this] { run(); });
    auto job = std::make_shared<Job>();
    job->work = std::move(work);
    job->apply = std::move(apply);
    m_order.push_back(job);
    {
        std::lock_guard lock(m_mutex);
        m_waiting.push_back(std::move(job));
    }
    m_wake.notify_one();
}

void BodyWorkers::run() {
    while (true) {
        std::shared_ptr<Job> job;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_waiting.empty(); });
            if (m_stopping) return;
            job = std::move(m_waiting.front());
            m_waiting.pop_front();
        }
        job->work();
        job->work = nullptr;  // what it held goes on this thread
        {
            std::lock_guard lock(m_mutex);
            job->done = true;
        }
        m_finished.notify_all();
        QMetaObject::invokeMethod(this, [this] { applyFinished(); }, Qt::QueuedConnection);
    }
}

// The applies of the finished jobs at the front, in the order of submission; a job still running
// holds back the ones after it.
void BodyWorkers::applyFinished() {
    if (m_applying) return;
    m_applying = true;
    while (!m_order.empty()) {
        {
            std::lock_guard lock(m_mutex);
            if (!m_order.front()->done) break;
        }
        const std::shared_ptr<Job> job = std::move(m_order.front());
        m_order.pop_front();
        job->apply();
    }
    m_applying = false;
}

void BodyWorkers::drain() {
    if (m_applying) return;
    while (!m_order.empty()) {
        {
            std::unique_lock lock(m_mutex);
            m_finished.wait(lock, [this] { return m_order.front()->done; });
        }
        applyFinished();
    }
}

}  // namespace pagoro
