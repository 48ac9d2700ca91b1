/*
 * Starts a set's threads from one array of Launch records, each thread reading its work, context
 * and number from its own record, and joins them all before a new start or on destruction. A
 * failed thread creation or the test cap ends the loop early.
 */
#include "platform/threads.h"

#include <atomic>
#include <new>

namespace {

std::atomic<int> gMostThreads{-1}; // tests only

} // namespace

void* ThreadSet::Run(void* launch) {
    const Launch& self = *static_cast<const Launch*>(launch);
    self.work(self.context, self.index);
    return nullptr;
}

int ThreadSet::Start(int count, Work work, void* context) {
    Join();
    if (count <= 0) return 0;
    // A failed allocation starts no thread and returns 0, which leaves all the work to the caller.
    launches_.reset(new (std::nothrow) Launch[static_cast<size_t>(count)]);
    if (!launches_) return 0;
    const int most = gMostThreads.load();
    while (started_ < count && (most < 0 || started_ < most)) {
        Launch& launch = launches_[static_cast<size_t>(started_)];
        launch.work = work;
        launch.context = context;
        launch.index = started_;
        if (pthread_create(&launch.thread, nullptr, Run, &launch) != 0) break;
        ++started_;
    }
    return started_;
}

void ThreadSet::Join() {
    for (int i = 0; i < started_; ++i)
        pthread_join(launches_[static_cast<size_t>(i)].thread, nullptr);
    started_ = 0;
    launches_.reset();
}

void LimitThreadsForTests(int most) {
    gMostThreads.store(most);
}
