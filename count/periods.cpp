#include "count/periods.h"

#include "count/count.h"
#include "data/settings.h"

namespace
{

// A selection 0, 1 or 2 picks a preset; any other value is a time in ms. Loaded, as LoadTime
// loads it: never more than the longest count.
uint32_t Resolve(uint32_t selection, const PeriodRules& rules)
{
    const uint32_t time = selection <= 2 ? rules.Presets[selection] : selection;
    return time < LongestCount ? time : LongestCount;
}

bool SamePeriod(const CountPeriod& a, const CountPeriod& b)
{
    return a.Down == b.Down && a.Target == b.Target && a.SetTime == b.SetTime &&
           a.SelectedTime == b.SelectedTime;
}

} // namespace

PeriodRules PeriodRulesOf(const SettingsRecord& settings)
{
    return {settings.CountUntil,
            settings.ThenAction,
            settings.WaitMode,
            {settings.PresetTimes[0], settings.PresetTimes[1], settings.PresetTimes[2]}};
}

bool PeriodCanEnd(const CountPeriod& period, const PeriodRules& rules)
{
    return period.Down != 0 || rules.Until == 0;
}

bool PeriodRepeats(const CountPeriod& period, const PeriodRules& rules)
{
    return rules.WaitMode == 0 && rules.ThenAction >= 1 && rules.ThenAction <= 3 &&
           period.Target > ShortestRepeat;
}

CountPeriod NextPeriod(const CountPeriod& period, const PeriodRules& rules)
{
    CountPeriod next = period;
    uint32_t time = 0;
    switch (rules.ThenAction)
    {
    case 1:
        next.Down = period.Down == 0 ? 1 : 0;
        time = Resolve(period.SelectedTime, rules);
        break;
    case 2: time = Resolve(period.SetTime, rules); break;
    case 3:
        next.SelectedTime = period.SelectedTime + 1;
        if (next.SelectedTime > 2) next.SelectedTime = 0;
        time = Resolve(next.SelectedTime, rules);
        break;
    default: return next;
    }
    next.Target = time;
    next.SetTime = time;
    return next;
}

RunOn RunCountOn(const CountPeriod& period, uint64_t elapsed, const PeriodRules& rules,
                 bool firstEndStops)
{
    RunOn run = {period, elapsed, 0, 0};
    // The periods after the first end repeat in a cycle of at most three (Repeat one, Reverse
    // two, Next Time three): once the period after the first end comes round again, whole
    // cycles are passed at once.
    CountPeriod cycleStart = {};
    uint64_t cycleEnds = 0, cycleLength = 0;
    bool cycleKnown = false;
    while (PeriodCanEnd(run.Period, rules) && run.Elapsed > run.Period.Target)
    {
        ++run.Ends;
        if ((firstEndStops && run.Ends == 1) || !PeriodRepeats(run.Period, rules))
        {
            run.Stopped = 1;
            return run;
        }
        // The next period starts exactly where this one ended.
        run.Elapsed -= run.Period.Target;
        cycleLength += run.Period.Target;
        run.Period = NextPeriod(run.Period, rules);
        if (run.Ends == 1)
        {
            cycleStart = run.Period;
            cycleEnds = run.Ends;
            cycleLength = 0;
        }
        else if (!cycleKnown && SamePeriod(run.Period, cycleStart))
        {
            cycleKnown = true;
            // Every end of a whole cycle passes while more than the cycle is left; at least
            // a millisecond stays for the periods stepped through after it.
            const uint64_t cycles = (run.Elapsed - 1) / cycleLength;
            run.Elapsed -= cycles * cycleLength;
            run.Ends += cycles * (run.Ends - cycleEnds);
        }
    }
    return run;
}
