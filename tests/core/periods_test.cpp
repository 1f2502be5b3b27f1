// The rule of the count had it run on, against the count itself: a count watched by passes
// every 250 ms, the same count found by one pass after a sleep across the same span, and the
// same count kept, closed for that span and brought back at the next start, all show the same.
#include <array>
#include <string>
#include <vector>

#include "count/keep.h"
#include "count/periods.h"
#include "tests/core/count_fixture.h"

namespace
{

constexpr uint32_t T0 = 5000000; // the tick the count starts at
constexpr uint32_t T1 = 900000;  // the tick of the next start, after the program was closed
constexpr uint64_t Start = 13400000000000; // the wall clock at T0, ms since 1601
constexpr uint32_t Period = 3000;          // longer than the shortest repeat
constexpr uint32_t Into = 1000; // how far into the period after the last end the span ends

struct RunCase
{
    std::string what;
    uint32_t down, thenAction, until;
    uint32_t target; // the current period's length (the set time, or more with time added)
    uint32_t setTime;
    uint32_t selected; // the time selection
    std::array<uint32_t, 3> presets;
    uint32_t periods; // the span covers this many periods, by the lengths the user set...
    uint32_t span;    // ...which come to this, plus Into
};

// What a count shows at one moment.
struct Seen
{
    uint32_t running, timeIsUp, down, target, elapsed, selected;
    size_t timeUps;
};

std::string Describe(const Seen& s)
{
    return (s.running != 0 ? "running " : "stopped ") + std::string(s.timeIsUp != 0 ? "up " : "") +
           (s.down != 0 ? "down " : "up-count ") + "target " + std::to_string(s.target) +
           " elapsed " + std::to_string(s.elapsed) + " selected " + std::to_string(s.selected) +
           " time-ups " + std::to_string(s.timeUps);
}

Seen SeenAt(uint32_t tick, size_t timeUps)
{
    return {Count.Running,    Count.TimeIsUp,     Settings.CountDirection,
            Count.TargetTime, ElapsedCount(tick), Settings.SelectedTime,
            timeUps};
}

// The count the user set, started at T0: no window, no flashing, a beep.
void Begin(const RunCase& c)
{
    ResetCountGlobals();
    Settings.ShowTimeUpWindow = 0;
    Settings.FlashDisplay = 0;
    Settings.RepeatSound = 0;
    Settings.AlarmAction = 0;
    Settings.AutoReset = 0;
    Settings.WaitMode = 0;
    Settings.CountDirection = c.down;
    Settings.CountUntil = c.until;
    Settings.ThenAction = c.thenAction;
    Settings.SelectedTime = c.selected;
    for (uint32_t i = 0; i < 3; ++i)
        Settings.PresetTimes[i] = c.presets[i];
    LoadTime(c.setTime);
    Count.TargetTime = c.target;
    StartCount(T0);
}

// Watched: a pass every 250 ms. With a time-up window, a final time-up waits for its answer;
// without one, the "and then" step follows it at once.
Seen Watched(const RunCase& c, bool window)
{
    Begin(c);
    Settings.ShowTimeUpWindow = window ? 1 : 0;
    ShellSim shell;
    for (uint32_t t = 0; t <= c.span; t += 250)
        shell.Pass(T0 + t);
    if (c.span % 250 != 0) shell.Pass(T0 + c.span);
    return SeenAt(T0 + c.span, shell.timeUpTicks.size());
}

// Asleep: one pass at the start, the next after the whole span.
Seen Slept(const RunCase& c)
{
    Begin(c);
    ShellSim shell;
    shell.Pass(T0);
    shell.Pass(T0 + c.span);
    return SeenAt(T0 + c.span, shell.timeUpTicks.size());
}

// Closed: kept at the start, the program closed for the span, started again at T1 with the
// settings the file holds, the kept count brought back and the first pass made.
Seen Closed(const RunCase& c)
{
    Begin(c);
    const KeptCount kept = KeepCount(T0, Start);
    const SettingsRecord saved = Settings;
    ResetCountGlobals();
    Settings = saved;
    LoadSetTime(Settings.SetTime); // as the window's creation loads it
    const ResumeRules rules = ResumeRulesOf(Settings, 0);
    TakeCountEffects(ResumeCount(PlanResume(kept, true, Start + c.span, rules), T1));
    EXPECT_EQ(Settings.CountUntil, c.until) << "the user's setting stays";
    ShellSim shell;
    shell.Pass(T1);
    return SeenAt(T1, shell.timeUpTicks.size());
}

void ExpectSame(const Seen& got, const Seen& want, const char* how)
{
    EXPECT_EQ(Describe(got), Describe(want)) << how;
}

std::vector<RunCase> Cases()
{
    std::vector<RunCase> cases;
    const char* steps[] = {"Stop", "Reverse", "Repeat", "Next Time"};
    for (const uint32_t down : {1u, 0u})
        for (uint32_t then = 0; then < 4; ++then)
            for (const uint32_t until : {0u, 1u})
                for (const uint32_t periods : {1u, 2u, 3u, 1000u})
                    cases.push_back({std::string(down != 0 ? "down, " : "up, ") + steps[then] +
                                         (until != 0 ? ", without end, " : ", to a time, ") +
                                         std::to_string(periods) + " periods",
                                     down,
                                     then,
                                     until,
                                     Period,
                                     Period,
                                     0,
                                     {Period, Period, Period},
                                     periods,
                                     periods * Period + Into});
    for (const uint32_t periods : {1u, 2u, 3u, 1000u})
    {
        const std::string n = ", " + std::to_string(periods) + " periods";
        // 7 s added to a 3 s count: the first period is 10 s, every later one 3 s.
        cases.push_back({"Repeat after time was added" + n,
                         1,
                         2,
                         0,
                         10000,
                         Period,
                         0,
                         {Period, Period, Period},
                         periods,
                         10000 + (periods - 1) * Period + Into});
        cases.push_back({"Reverse after time was added" + n,
                         1,
                         1,
                         0,
                         10000,
                         Period,
                         0,
                         {Period, Period, Period},
                         periods,
                         10000 + (periods - 1) * Period + Into});
        // Next Time through presets of 3, 5 and 7 s, from the first.
        const uint32_t lengths[3] = {3000, 5000, 7000};
        uint32_t span = Into;
        for (uint32_t i = 0; i < periods; ++i)
            span += lengths[i % 3];
        cases.push_back({"Next Time through presets of 3, 5 and 7 s" + n,
                         1,
                         3,
                         0,
                         3000,
                         3000,
                         0,
                         {3000, 5000, 7000},
                         periods,
                         span});
    }
    // A preset too short to repeat on its own ends the count for good at its end.
    cases.push_back({"Next Time into a 1.5 s preset",
                     1,
                     3,
                     0,
                     3000,
                     3000,
                     0,
                     {3000, 1500, 7000},
                     3,
                     3000 + 1500 + 7000 + Into});
    return cases;
}

// For each direction, "and then" step and "Until", across 1, 2, 3 and 1,000 periods, with time
// added and with presets of different lengths: the count found after a sleep, and the count
// brought back after the program was closed, are the count that was watched all along, with one
// time-up for all the ends that passed unwatched.
TEST(RunOn, ASleptOrClosedCountIsTheCountThatRanOn)
{
    for (const RunCase& c : Cases())
    {
        SCOPED_TRACE(c.what);
        const Seen watched = Watched(c, false);
        const Seen answered = Watched(c, true); // the time-up windows left unanswered
        const bool ended = answered.timeIsUp != 0;
        const size_t oneTimeUp = watched.timeUps != 0 ? 1 : 0;

        Begin(c);
        const RunOn run = RunCountOn({c.down, c.target, c.setTime, c.selected}, c.span,
                                     PeriodRulesOf(Settings), false);
        EXPECT_EQ(run.Ends, watched.timeUps) << "the rule passes the ends the count did";
        EXPECT_EQ(run.Stopped != 0, ended);

        Seen slept = Slept(c);
        EXPECT_EQ(slept.timeUps, oneTimeUp);
        slept.timeUps = watched.timeUps;
        ExpectSame(slept, watched, "after a sleep");

        Seen closed = Closed(c);
        EXPECT_EQ(closed.timeUps, oneTimeUp);
        // Nobody saw a time-up while closed: it waits for its answer, where the watched count
        // went on to its "and then" step.
        const Seen& want = ended ? answered : watched;
        closed.timeUps = want.timeUps;
        ExpectSame(closed, want, "after the program was closed");
    }
}

} // namespace
