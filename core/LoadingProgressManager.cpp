/*
 * Drives a timed progress value and fires queued actions as it passes their points.
 * InitializeProgress fills the queue, StartProgress starts the timeline, and each Update copies
 * the timeline's progress, notifies listeners and runs at most one due action. StopProgress
 * disarms the clock, so another run needs InitializeProgress again before StartProgress.
 */
#include "core/LoadingProgressManager.h"

#include <memory>

LoadingProgressManager& LoadingProgressManager::Activate() {
    return Install(std::make_unique<LoadingProgressManager>(), "LoadingProgressManager", " is already active.");
}

void LoadingProgressManager::InitializeProgress(float time, bool executeLastAction, std::vector<TimeKey> timeKeys) {
    executeLastAction_ = executeLastAction;
    mainProgress_.clear();
    // Update looks at the front key only and nothing sorts them, so they must arrive in ascending
    // progress order.
    for (auto& key : timeKeys) {
        mainProgress_.push_back(std::move(key));
    }
    progress_ = 0.0F;
    progressTime_ = time;
    isInitialized_ = true;
}

void LoadingProgressManager::StartProgress() {
    if (!isInitialized_ || isRunning_) {
        return;
    }
    timeline_.StartAnimation(progressTime_);
    isRunning_ = true;
}

void LoadingProgressManager::StopProgress() {
    isInitialized_ = false;
    isRunning_ = false;
    timeline_.StopAnimation();
}

void LoadingProgressManager::ReduceProgressTime(float seconds) { timeline_.ReduceTime(seconds); }

void LoadingProgressManager::RapidProgressTimes(int times) { timeline_.RapidProgressTimes(times); }

void LoadingProgressManager::ExecuteLastAction() {
    // During a run this only lifts the hold on the last action and leaves the call to Update;
    // otherwise the front action runs here at once.
    if (isRunning_) {
        executeLastAction_ = true;
        return;
    }
    if (!mainProgress_.empty()) {
        auto action = std::move(mainProgress_.front().second);
        mainProgress_.pop_front();
        if (action) {
            action();
        }
    }
}

void LoadingProgressManager::Update() {
    if (!isInitialized_ || !isRunning_) {
        return;
    }
    progress_ = timeline_.GetProgress();
    stateChanged_.Notify();
    if (progress_ >= 1.0F) {
        isRunning_ = false;
    }
    if (!mainProgress_.empty()) {
        const auto& front = mainProgress_.front();
        // With keys at 0.5 and 1.0 and executeLastAction_ false, the first fires at 0.5 because
        // two are queued, and the second stays queued at 1.0.
        if (progress_ >= front.first && (executeLastAction_ || mainProgress_.size() >= 2)) {
            // Taken off the queue before the call, since the action may re-arm the clock and so
            // clear the queue.
            auto action = std::move(mainProgress_.front().second);
            mainProgress_.pop_front();
            if (action) {
                action();
            }
        }
    }
}

void LoadingProgressManager::Subscribe(const void* owner, const std::function<void()>& listener) {
    stateChanged_.AddAndCall(owner, listener);
}

void LoadingProgressManager::Unsubscribe(const void* owner) { stateChanged_.Remove(owner); }
