#pragma once

// Stopwatch with a duration on unscaled real time (seconds since start-up). Owners poll it.
class Timeline {
public:
    // Starts now with the given duration in seconds.
    void StartAnimation(double seconds);
    // Elapsed over duration, at most 1. A zero or negative duration counts as done.
    float GetProgress() const;
    float GetInvertedProgress() const;
    // Shortens the duration only if more than 0.1 s would remain.
    void ReduceTime(double value);
    // Cuts the duration to 0.01 s so the progress reaches 1 almost at once.
    void StopAnimation();
    // Jumps the progress forward by value (clamped to 0..1) of the duration.
    void ForceProgress(double value);
    // Divides the start time by times; a factor below 1 is ignored.
    void RapidProgressTimes(int times);

    double StartTime() const { return startTime; }
    double AnimationTime() const { return animationTime; }

private:
    double startTime = 0.0;
    double animationTime = 0.0;
};
