#include "platform/threads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <pthread.h>
#include <vector>

namespace {

TEST(ThreadSet, RunsEveryNumberOnceOnThreadsOfItsOwn) {
    struct Case {
        int count;
        int expected;
    };
    const Case cases[] = {{-1, 0}, {0, 0}, {1, 1}, {4, 4}, {16, 16}};
    for (const Case& c : cases) {
        std::vector<std::atomic<int>> runs(static_cast<size_t>(std::max(c.count, 0)));
        std::atomic<int> onCaller{0};
        const pthread_t caller = pthread_self();
        auto work = [&](int index) {
            runs[static_cast<size_t>(index)].fetch_add(1);
            if (pthread_equal(pthread_self(), caller)) onCaller.fetch_add(1);
        };
        ThreadSet threads;
        EXPECT_EQ(threads.Start(c.count, work), c.expected) << c.count;
        EXPECT_EQ(threads.Started(), c.expected) << c.count;
        threads.Join();
        EXPECT_EQ(threads.Started(), 0) << c.count;
        for (size_t i = 0; i < runs.size(); ++i)
            EXPECT_EQ(runs[i].load(), 1) << c.count << " thread " << i;
        EXPECT_EQ(onCaller.load(), 0) << c.count;
    }
}

// The threads run side by side: each waits until all have begun, which no set that
// ran them one after another would reach.
TEST(ThreadSet, RunsItsThreadsAtTheSameTime) {
    constexpr int kThreads = 4;
    std::mutex lock;
    std::condition_variable arrived;
    int waiting = 0;
    std::atomic<int> metAll{0};
    auto work = [&](int) {
        std::unique_lock<std::mutex> hold(lock);
        ++waiting;
        arrived.notify_all();
        if (arrived.wait_for(hold, std::chrono::seconds(20), [&] { return waiting == kThreads; }))
            metAll.fetch_add(1);
    };
    ThreadSet threads;
    ASSERT_EQ(threads.Start(kThreads, work), kThreads);
    threads.Join();
    EXPECT_EQ(metAll.load(), kThreads);
}

// A second start waits for the threads of the first before it begins, and the set
// joins what it started when it goes.
TEST(ThreadSet, JoinsEarlierThreadsBeforeStartingAgainAndWhenItGoes) {
    std::atomic<int> finished{0};
    auto work = [&](int) { finished.fetch_add(1); };
    {
        ThreadSet threads;
        ASSERT_EQ(threads.Start(3, work), 3);
        ASSERT_EQ(threads.Start(2, work), 2);
        EXPECT_GE(finished.load(), 3);
    }
    EXPECT_EQ(finished.load(), 5);
}

// Where the system gives fewer threads than asked, the first ones run and say so.
TEST(ThreadSet, TellsHowManyTheSystemGave) {
    for (int most : {0, 1, 3}) {
        LimitThreadsForTests(most);
        std::vector<std::atomic<int>> runs(5);
        auto work = [&](int index) { runs[static_cast<size_t>(index)].fetch_add(1); };
        ThreadSet threads;
        const int started = threads.Start(5, work);
        threads.Join();
        LimitThreadsForTests(-1);
        EXPECT_EQ(started, most);
        for (size_t i = 0; i < runs.size(); ++i)
            EXPECT_EQ(runs[i].load(), static_cast<int>(i) < most ? 1 : 0)
                << most << " thread " << i;
    }
}

} // namespace
