// A running count's periods: what an end turns the count into when it goes on by itself (the
// "and then" step), and the rule of the count had it run on: given where a count stands and
// the time that passed unwatched (asleep, or the program closed), what a count left running
// would show now. The counting thread's time-up and the start-up rule both use it, so that a
// count that slept or was closed comes back as one that ran.
#pragma once

#include <cstdint>

// The part of the count an end can change: its direction (CountDirection), the length of the
// period (TargetTime), and the set time and time selection the step loads from.
struct CountPeriod
{
    uint32_t Down;
    uint32_t Target;
    uint32_t SetTime;
    uint32_t SelectedTime;
};

// The settings that decide what an end does.
struct PeriodRules
{
    uint32_t Until; // CountUntil: counting up, 0 to the target, 1 without end
    uint32_t ThenAction;
    uint32_t WaitMode;
    uint32_t Presets[3];
};

struct SettingsRecord;

// What an end does by the settings of `settings`.
PeriodRules PeriodRulesOf(const SettingsRecord& settings);

// Whether the count in `period` can end: it counts down, or up to its target.
bool PeriodCanEnd(const CountPeriod& period, const PeriodRules& rules);
// Whether an end of `period` goes on by itself: the "and then" step is Reverse, Repeat or Next
// Time, "When button pressed" is off, and the period is longer than the shortest repeat.
bool PeriodRepeats(const CountPeriod& period, const PeriodRules& rules);
// The period after an end that goes on by itself: Reverse turns the count and loads the time
// selection, Repeat loads the set time, Next Time loads the next preset. The loaded time is
// the new target and set time.
CountPeriod NextPeriod(const CountPeriod& period, const PeriodRules& rules);

struct RunOn
{
    CountPeriod Period; // the period the count is in, or the one whose end stopped it
    uint64_t Elapsed;   // its elapsed count now: past its target when it stopped at its end
    uint64_t Ends;      // the ends passed: the time-ups a watched count would have had
    uint32_t Stopped;   // 1: it stopped at the end of Period, with a final time-up
};

// The count in `period`, `elapsed` counted in it, left to run on: every end that goes on by
// itself leads into the next period; the first that does not stops the count there, and so
// does the first end when `firstEndStops` (an action that asks first when it comes late). A
// count that cannot end just counts on. Works in whole cycles of periods, so that a span of
// years costs no more than one of minutes.
RunOn RunCountOn(const CountPeriod& period, uint64_t elapsed, const PeriodRules& rules,
                 bool firstEndStops);
