#pragma once

#include "core/tools/DateTimeOffset.h"

// Wall-clock delta timer of the user record. The deltas ignore clock changes backwards for the
// positive action and follow them for the negative one.
class RealtimeGameTimer {
public:
    DateTimeOffset lastCalculationInTimeForPositiveAction;
    DateTimeOffset lastCalculationInTimeForNegativeAction;

    // On the first read since construction, runs the positive step with the current local time.
    double DeltaTimeForPositiveActionSec();
    double DeltaTimeForNegativeActionSec();
    // Runs each step whose first read has happened, with the current local time.
    void Update();
    void Update(const DateTimeOffset& now);

    // The steps at a given time.
    void PositiveStep(const DateTimeOffset& now);
    void NegativeStep(const DateTimeOffset& now);

    template <class Self, class Visitor>
    static void JsonMembers(Self& self, Visitor& v) {
        v("lastCalculationInTimeForPositiveAction", self.lastCalculationInTimeForPositiveAction);
        v("lastCalculationInTimeForNegativeAction", self.lastCalculationInTimeForNegativeAction);
    }

private:
    double deltaTimePositiveActionSec = 0.0;
    double deltaTimeNegativeActionSec = 0.0;
    bool positiveFirstUse = true;
    bool negativeFirstUse = true;
};
