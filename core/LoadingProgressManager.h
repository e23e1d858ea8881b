#pragma once

#include "core/ListenerList.h"
#include "core/SingleInstance.h"
#include "core/tools/Timeline.h"

#include <deque>
#include <functional>
#include <utility>
#include <vector>

// The clock behind every loading bar: armed with a duration and optional actions at progress
// points, started by a loading screen, ticked by Game at the start of every step.
class LoadingProgressManager : public SingleInstance<LoadingProgressManager> {
public:
    // The short run of the bar between a battle and the menus.
    static constexpr float LoadMainSeconds = 1.5F;
    using TimeKey = std::pair<float, std::function<void()>>;

    static LoadingProgressManager& Activate();

    // Arms the clock; it does not start it and does not stop a run in progress.
    void InitializeProgress(float time, bool executeLastAction, std::vector<TimeKey> timeKeys = {});
    void StartProgress();
    void StopProgress();
    void ReduceProgressTime(float seconds);
    void RapidProgressTimes(int times);
    void ExecuteLastAction();
    // The tick.
    void Update();

    float Progress() const { return progress_; }
    void SetProgress(float progress) { progress_ = progress; }
    bool IsInitialized() const { return isInitialized_; }
    bool IsRunning() const { return isRunning_; }

    // Adds a listener (keyed by its owner) and calls it at once.
    void Subscribe(const void* owner, const std::function<void()>& listener);
    void Unsubscribe(const void* owner);

private:
    Timeline timeline_;
    std::deque<TimeKey> mainProgress_;
    bool executeLastAction_ = false;
    bool isInitialized_ = false;
    bool isRunning_ = false;
    float progress_ = 0.0F;
    float progressTime_ = 0.0F;
    ListenerList stateChanged_;
};
