#include "engine/TaskPool.h"

#include "engine/Guard.h"

#include <algorithm>
#include <condition_variable>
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
            // A list never emptied by the workers drops its taken front now and then.
            if (head_ >= 64 && head_ * 2 >= jobs_.size()) {
                jobs_.erase(jobs_.begin(), jobs_.begin() + static_cast<std::ptrdiff_t>(head_));
                head_ = 0;
            }
            jobs_.push_back(std::move(job));
        }
        Start();
        wake_.notify_one();
    }

    // Main thread only. The two lists swap, so both keep their memory from drain to drain.
    void Drain() {
        if (draining_) {
            return; // a continuation that drains: the outer drain runs what is left
        }
        {
            std::lock_guard lock(mutex_);
            if (done_.empty()) {
                return;
            }
            ready_.swap(done_);
        }
        draining_ = true;
        for (auto& continuation : ready_) {
            Guard("Task continuation", continuation);
        }
        draining_ = false;
        ready_.clear();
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
                wake_.wait(lock, [this] { return stopping_ || head_ != jobs_.size(); });
                if (head_ == jobs_.size()) {
                    return;
                }
                job = std::move(jobs_[head_]);
                // Taken from the front of a list that empties now and then, and keeps its memory.
                if (++head_ == jobs_.size()) {
                    jobs_.clear();
                    head_ = 0;
                }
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
    std::vector<Job> jobs_;
    std::size_t head_ = 0;
    std::vector<std::function<void()>> done_;
    std::vector<std::function<void()>> ready_;
    bool draining_ = false;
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
