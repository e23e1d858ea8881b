/*
 * Measures wall-clock seconds between steps, separately for two kinds of action. The first read of
 * a delta runs its step and switches it on; from then on Update refreshes it and reads return the
 * stored value.
 */
#include "core/RealtimeGameTimer.h"

double RealtimeGameTimer::DeltaTimeForPositiveActionSec() {
    if (positiveFirstUse) {
        PositiveStep(DateTimeOffset::Now());
    }
    return deltaTimePositiveActionSec;
}

double RealtimeGameTimer::DeltaTimeForNegativeActionSec() {
    if (negativeFirstUse) {
        NegativeStep(DateTimeOffset::Now());
    }
    return deltaTimeNegativeActionSec;
}

void RealtimeGameTimer::Update() {
    if (positiveFirstUse && negativeFirstUse) {
        return;
    }
    Update(DateTimeOffset::Now());
}

void RealtimeGameTimer::Update(const DateTimeOffset& now) {
    if (!positiveFirstUse) {
        PositiveStep(now);
    }
    if (!negativeFirstUse) {
        NegativeStep(now);
    }
}

void RealtimeGameTimer::PositiveStep(const DateTimeOffset& now) {
    positiveFirstUse = false;
    if (lastCalculationInTimeForPositiveAction.IsMinValue()) {
        lastCalculationInTimeForPositiveAction = now;
    }
    const double delta = now.SecondsSince(lastCalculationInTimeForPositiveAction);
    deltaTimePositiveActionSec = delta > 0.0 ? delta : 0.0;
    // When the clock goes back the old mark stays, so the delta is 0 until time passes it: mark
    // 100 and now 90 give 0, then now 103 gives 3.
    if (deltaTimePositiveActionSec > 0.0) {
        lastCalculationInTimeForPositiveAction = now;
    }
}

void RealtimeGameTimer::NegativeStep(const DateTimeOffset& now) {
    negativeFirstUse = false;
    // A mark in the future is pulled back to now: with mark 100, now 90 gives 0 and a following 95
    // gives 5.
    if (lastCalculationInTimeForNegativeAction > now) {
        lastCalculationInTimeForNegativeAction = now;
    }
    deltaTimeNegativeActionSec = now.SecondsSince(lastCalculationInTimeForNegativeAction);
    lastCalculationInTimeForNegativeAction = now;
}
