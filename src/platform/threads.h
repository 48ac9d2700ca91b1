// A set of threads started together and joined together. Nothing here throws: a thread
// that cannot be started (no memory, the system's thread limit) is left out, and the
// caller learns how many started, so that it can do the rest of the work itself.
#pragma once

#include <memory>
#include <pthread.h>

class ThreadSet {
  public:
    // What thread number `index` of the set runs, with the context given to Start.
    using Work = void (*)(void* context, int index);

    ThreadSet() = default;
    ~ThreadSet() { Join(); }
    ThreadSet(const ThreadSet&) = delete;
    ThreadSet& operator=(const ThreadSet&) = delete;

    // Starts up to count threads, thread i running work(context, i), after joining the
    // threads of an earlier start. Returns how many started: threads 0 to n - 1 run and
    // none from n on does. The context must outlive the threads (until Join).
    int Start(int count, Work work, void* context);
    // The same for a callable object taking the thread's number: work(index).
    template <class Callable> int Start(int count, Callable& work) {
        return Start(
            count, [](void* context, int index) { (*static_cast<Callable*>(context))(index); },
            &work);
    }
    // Waits for every thread started; nothing when none runs.
    void Join();
    // The threads started and not yet joined.
    int Started() const { return started_; }

  private:
    struct Launch {
        Work work = nullptr;
        void* context = nullptr;
        int index = 0;
        pthread_t thread{};
    };
    static void* Run(void* launch);

    std::unique_ptr<Launch[]> launches_;
    int started_ = 0;
};

// For tests: from now on at most `most` threads of each set start, as when the system
// refuses more (-1: no limit).
void LimitThreadsForTests(int most);
