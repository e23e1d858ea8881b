/*
 * Runs jobs on a few worker threads and hands their continuations back to the thread that drains
 * them. A job travels from the jobs_ queue to a worker, and its continuation then waits in done_
 * until the next drain. One mutex guards both queues and the stop flag, and no job or continuation
 * runs while it is held. Threads start with the first push, and a push after a shutdown starts
 * them again.
 */
#include "engine/TaskPool.h"

#include "engine/Guard.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace engine {
namespace {

struct Job {
    std::function<void()> work;
    std::function<void()> continuation;
};

class Pool {
public:
    void Start() {
        if (!workers_.empty()) {
            return;
        }
        stopping_ = false;
        // Half the hardware threads, between 1 and 4: 6 gives 3, and 16 gives 8, cut to 4. An
        // unknown count is reported as 0 and still gives one worker.
        unsigned count = std::clamp(std::thread::hardware_concurrency() / 2, 1U, 4U);
        for (unsigned i = 0; i < count; ++i) {
            workers_.emplace_back([this] { Work(); });
        }
    }

    void Push(Job job) {
        {
            std::lock_guard lock(mutex_);
            jobs_.push_back(std::move(job));
        }
        // The job is queued before the workers start, so a new worker finds it on its first check
        // even if the notification comes too early to wake it.
        Start();
        wake_.notify_one();
    }

    void Drain() {
        std::vector<std::function<void()>> ready;
        {
            std::lock_guard lock(mutex_);
            // Swapping the list out lets a continuation push new jobs without a deadlock.
            // Continuations that finish meanwhile wait for the next drain.
            ready.swap(done_);
        }
        for (auto& continuation : ready) {
            Guard("Task continuation", continuation);
        }
    }

    void Stop() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        for (auto& w : workers_) {
            w.join();
        }
        workers_.clear();
        std::lock_guard lock(mutex_);
        // Queued work has run by now, but continuations not yet drained are dropped without being
        // called.
        done_.clear();
    }

    ~Pool() { Stop(); }

private:
    void Work() {
        while (true) {
            Job job;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
                // Stopping alone does not end a worker: it leaves once the queue is empty too, so
                // jobs pushed before the stop still run.
                if (jobs_.empty()) {
                    return;
                }
                job = std::move(jobs_.front());
                jobs_.pop_front();
            }
            // Whatever the work throws stays on this thread: an escaping exception ends the process.
            if (job.work) {
                Guard("Task", job.work);
            }
            std::lock_guard lock(mutex_);
            if (job.continuation) {
                done_.push_back(std::move(job.continuation));
            }
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    std::vector<std::function<void()>> done_;
    std::vector<std::thread> workers_;
    bool stopping_ = false;
};

Pool& ThePool() {
    static Pool pool;
    return pool;
}

} // namespace

void TaskPool::Run(std::function<void()> work, std::function<void()> continuation) {
    ThePool().Push({std::move(work), std::move(continuation)});
}

void TaskPool::DrainContinuations() { ThePool().Drain(); }

void TaskPool::Shutdown() { ThePool().Stop(); }

} // namespace engine
