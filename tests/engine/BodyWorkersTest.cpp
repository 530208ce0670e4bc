// The pool of body workers: jobs run on its threads, their results come back to the loop in the
// order the jobs were handed in, whatever order the threads finish them in.

#include "engine/BodyWorkers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include "support/EventLoop.h"

namespace pagoro {
namespace {

// Jobs handed in one after the other; with several threads the first one waits until another
// has finished, so the threads surely finish them out of order.
void submitJobs(BodyWorkers& workers, int jobs, std::vector<int>& applied, std::vector<std::thread::id>& ran,
                std::atomic<int>& finishedFirst) {
    const bool holdFirst = workers.count() > 1;
    for (int i = 0; i < jobs; ++i) {
        workers.submit(
            [i, holdFirst, &ran, &finishedFirst] {
                for (int waited = 0; i == 0 && holdFirst && finishedFirst.load() < 0 && waited < 5000; ++waited)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                int none = -1;
                finishedFirst.compare_exchange_strong(none, i);
                ran[static_cast<std::size_t>(i)] = std::this_thread::get_id();
            },
            [i, &applied] { applied.push_back(i); });
    }
}

TEST(BodyWorkers, ResultsComeBackOnTheLoopInTheOrderTheJobsWereHandedIn) {
    test::ensureCoreApplication();
    for (const int count : {0, 1, 8}) {
        SCOPED_TRACE(count);
        BodyWorkers workers(count);
        EXPECT_EQ(workers.count(), count);
        constexpr int Jobs = 12;
        std::vector<int> applied;
        std::vector<std::thread::id> ran(Jobs);
        std::atomic<int> finishedFirst{-1};
        submitJobs(workers, Jobs, applied, ran, finishedFirst);
        if (count == 0) {
            // No threads: each job and its result at once, in the caller.
            EXPECT_EQ(workers.pending(), 0);
            EXPECT_EQ(ran[0], std::this_thread::get_id());
        } else {
            EXPECT_TRUE(applied.empty());  // never before the loop turns
            ASSERT_TRUE(test::spinUntil([&] { return workers.pending() == 0; }, 5000));
            EXPECT_NE(ran[0], std::this_thread::get_id());
        }
        if (count == 8) {
            EXPECT_NE(finishedFirst.load(), 0);  // the threads did finish out of order
        }
        std::vector<int> inOrder(Jobs);
        for (int i = 0; i < Jobs; ++i) inOrder[static_cast<std::size_t>(i)] = i;
        EXPECT_EQ(applied, inOrder);
    }
}

TEST(BodyWorkers, DrainAppliesEverythingAtOnceAndAReleasedPoolStartsAgain) {
    test::ensureCoreApplication();
    BodyWorkers workers(4);
    std::vector<int> applied;
    std::vector<std::thread::id> ran(6);
    std::atomic<int> finishedFirst{-1};
    submitJobs(workers, 6, applied, ran, finishedFirst);
    workers.release();  // jobs are pending: the threads stay
    workers.drain();
    EXPECT_EQ(applied, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(workers.pending(), 0);

    workers.release();
    applied.clear();
    // An apply that hands in a job: the new one comes after those handed in before it.
    workers.submit([] {}, [&] {
        applied.push_back(10);
        workers.submit([] {}, [&] { applied.push_back(12); });
    });
    workers.submit([] {}, [&] { applied.push_back(11); });
    ASSERT_TRUE(test::spinUntil([&] { return workers.pending() == 0; }, 5000));
    EXPECT_EQ(applied, (std::vector<int>{10, 11, 12}));
}

TEST(BodyWorkers, TheEnvironmentSetsTheNumberOfWorkers) {
    const struct {
        const char* value;
        int expected;  // -1: as the machine's cores say
    } cases[] = {{"0", 0}, {"1", 1}, {"8", 8}, {"", -1}, {"many", -1}, {"-2", -1}};
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    const int byCores = std::clamp(cores - 1, 1, BodyWorkers::MostWorkers);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        ::setenv("PAGORO_BODY_WORKERS", c.value, 1);
        EXPECT_EQ(BodyWorkers::configuredCount(), c.expected < 0 ? byCores : c.expected);
    }
    ::unsetenv("PAGORO_BODY_WORKERS");
    EXPECT_EQ(BodyWorkers::configuredCount(), byCores);
}

}  // namespace
}  // namespace pagoro
