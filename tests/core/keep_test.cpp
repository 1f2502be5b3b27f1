// A count that outlives the program: its bytes in the record, the start-up rule, and what the
// count does once brought back.
#include <array>
#include <cstring>
#include <vector>

#include "count/keep.h"
#include "count/power.h"
#include "tests/core/count_fixture.h"

namespace
{

constexpr uint64_t Start = 13400000000000; // a wall-clock moment, ms since 1601
constexpr uint32_t Minute = 60000;
constexpr uint32_t T0 = 3000000;
constexpr uint64_t Hour = 3600000;

KeptCount Kept(uint32_t flags, uint32_t target, uint64_t count, uint64_t keptAt)
{
    KeptCount kept = {};
    kept.Flags = flags;
    kept.Target = target;
    kept.Count = count;
    kept.KeptAt = keptAt;
    return kept;
}

// The bytes at 2724: tag, check word, then the count; anything damaged or foreign, and the
// zeros of an older file, hold no count.
TEST(KeptCount, TheBytesHoldACountOnlyWhenTheyAreWhole)
{
    SettingsRecord record = {};
    KeptCount read;
    EXPECT_FALSE(ReadKeptCount(record, read)) << "an older file's zeros";
    WriteKeptCount(record, Kept(KeptRunning | KeptDown, 5 * Minute, Start, Start + 1000));
    ASSERT_TRUE(ReadKeptCount(record, read));
    EXPECT_EQ(read.Flags, KeptRunning | KeptDown);
    EXPECT_EQ(read.Target, 5 * Minute);
    EXPECT_EQ(read.Count, Start);
    EXPECT_EQ(read.KeptAt, Start + 1000);
    uint32_t tag;
    std::memcpy(&tag, record.KeptBytes, 4);
    EXPECT_EQ(tag, 0x316B764Du);
    EXPECT_EQ(std::memcmp(record.KeptBytes, "Mvk1", 4), 0);

    for (uint32_t byte = 0; byte < sizeof record.KeptBytes; ++byte)
    {
        SCOPED_TRACE(byte);
        SettingsRecord damaged = record;
        damaged.KeptBytes[byte] ^= 0x10;
        EXPECT_FALSE(ReadKeptCount(damaged, read));
    }
    // Whole, but not a count that can be: counting down and without end at once, or running
    // from after its own keeping.
    WriteKeptCount(record, Kept(KeptDown | KeptEndless, 5 * Minute, 0, Start));
    EXPECT_FALSE(ReadKeptCount(record, read));
    WriteKeptCount(record, Kept(KeptRunning, 5 * Minute, Start + 1, Start));
    EXPECT_FALSE(ReadKeptCount(record, read));
    ClearKeptCount(record);
    for (uint8_t b : record.KeptBytes)
        EXPECT_EQ(b, 0);
}

// The settings the start-up rule reads: a set time and a time selection of 5 minutes, three
// presets, what an end does and the action.
ResumeRules Rules(uint32_t thenAction, uint32_t action, uint32_t until = 0, uint32_t waitMode = 0,
                  uint32_t selected = 5 * Minute,
                  std::array<uint32_t, 3> presets = {5 * Minute, 270 * Minute, 7 * Minute})
{
    return {0,
            action,
            5 * Minute,
            selected,
            {until, thenAction, waitMode, {presets[0], presets[1], presets[2]}}};
}

ResumeRules Overridden(ResumeRules rules)
{
    rules.Overridden = 1;
    return rules;
}

struct ResumeCase
{
    const char* what;
    KeptCount kept;
    bool valid;
    uint64_t now;
    ResumeRules rules;
    uint32_t kind, down = 0, target = 0, elapsed = 0, ends = 0, asks = 0;
    uint64_t dueAt = 0;
    uint32_t selected = 0; // the time selection the count is in
};

// The start-up rule: what comes back, where, whether it runs, and whether a passed end asks
// first. A running count comes back where it would be had it run on while closed.
TEST(KeptCount, TheStartUpRule)
{
    constexpr uint32_t Beep = 1, RunFile = 4, Shutdown = 5, Restart = 6;
    constexpr uint32_t Stop = 0, Reverse = 1, Repeat = 2, Next = 3;
    const uint64_t Day = 24 * Hour;
    const uint32_t Five = 5 * Minute;
    const KeptCount down = Kept(KeptRunning | KeptDown, Five, Start, Start);
    const ResumeCase cases[] = {
        {"nothing kept", {}, false, Start, Rules(Stop, Beep), ResumeNothing},
        {"a time on the command line drops the kept count", down, true, Start + 1000,
         Overridden(Rules(Stop, Beep)), ResumeNothing},
        {"stopped part-way: stopped at the same place", Kept(KeptDown, Five, 70000, Start), true,
         Start + 9 * Hour, Rules(Stop, Beep), ResumeStopped, 1, Five, 70000, 0, 0, 0, Five},
        {"counting up to a time, stopped part-way", Kept(0, Five, 70000, Start), true, Start + Hour,
         Rules(Stop, Beep), ResumeStopped, 0, Five, 70000, 0, 0, 0, Five},
        {"a time-up answered at exit: the set time, stopped", Kept(KeptDown, Five, Five, Start),
         true, Start + Hour, Rules(Stop, Shutdown), ResumeAnswered, 1, Five, 0, 0, 0, 0, Five},
        {"running, its end not passed: on at the place the clock gives",
         Kept(KeptRunning | KeptDown, Five, Start, Start + 1000), true, Start + 2 * Minute,
         Rules(Stop, Shutdown), ResumeRunning, 1, Five, 2 * Minute, 0, 0, 0, Five},
        {"running, the clock set back behind the keeping: on from where it was kept",
         Kept(KeptRunning | KeptDown, Five, Start, Start + Minute), true, Start - Hour,
         Rules(Stop, Beep), ResumeRunning, 1, Five, Minute, 0, 0, 0, Five},
        {"endless count-up: on from its start", Kept(KeptRunning | KeptEndless, 0, Start, Start),
         true, Start + 30 * Hour, Rules(Stop, Beep, 1), ResumeRunning, 0, 0, 30 * 3600000u, 0, 0, 0,
         Five},
        {"ended while closed, a beep: a late time-up that goes ahead", down, true, Start + Five + 1,
         Rules(Stop, Beep), ResumeLateTimeUp, 1, Five, Five + 1, 0, 0, Start + Five, Five},
        {"ended long ago, a shutdown: asks", down, true, Start + 50 * Day, Rules(Stop, Shutdown),
         ResumeLateTimeUp, 1, Five, Five + 1, 0, 1, Start + Five, Five},
        {"ended a second ago, a restart: asks all the same", down, true, Start + Five + 1000,
         Rules(Stop, Restart), ResumeLateTimeUp, 1, Five, Five + 1, 0, 1, Start + Five, Five},
        {"ended while closed, a file to run: asks", Kept(KeptRunning, Five, Start, Start), true,
         Start + Hour, Rules(Stop, RunFile), ResumeLateTimeUp, 0, Five, Five + 1, 0, 1,
         Start + Five, Five},
        {"repeating: the current period, its time-up owed", down, true, Start + 17 * Minute,
         Rules(Repeat, Beep), ResumeRunning, 1, Five, 2 * Minute, 1, 0, Start + 15 * Minute, Five},
        {"repeating past 2^32 ms: still one time-up", down, true, Start + 60 * Day + 1000,
         Rules(Repeat, Beep), ResumeRunning, 1, Five, 1000, 1, 0, Start + 60 * Day, Five},
        {"Reverse up to a time, three ends passed: turned three times", down, true,
         Start + 17 * Minute, Rules(Reverse, Beep), ResumeRunning, 0, Five, 2 * Minute, 1, 0,
         Start + 15 * Minute, Five},
        {"Reverse up to a time, two ends passed: turned twice", down, true, Start + 12 * Minute,
         Rules(Reverse, Beep), ResumeRunning, 1, Five, 2 * Minute, 1, 0, Start + 10 * Minute, Five},
        {"Reverse into an endless count-up: up for good from the first end", down, true,
         Start + 17 * Minute, Rules(Reverse, Beep, 1), ResumeRunning, 0, Five, 12 * Minute, 1, 0,
         Start + Five, Five},
        {"Next Time through presets of different lengths",
         Kept(KeptRunning | KeptDown, 4 * Minute, Start, Start), true, Start + 18 * Minute,
         Rules(Next, Beep, 0, 0, 1, {3 * Minute, 4 * Minute, 6 * Minute}), ResumeRunning, 1,
         6 * Minute, Minute, 1, 0, Start + 17 * Minute, 2},
        {"Repeat after time was added: the set time from the second period on",
         Kept(KeptRunning | KeptDown, 8 * Minute, Start, Start), true, Start + 15 * Minute,
         Rules(Repeat, Beep), ResumeRunning, 1, Five, 2 * Minute, 1, 0, Start + 13 * Minute, Five},
        {"Next Time reaching a preset too short to repeat: a late time-up at its end",
         Kept(KeptRunning | KeptDown, 3 * Minute, Start, Start), true, Start + Hour,
         Rules(Next, Beep, 0, 0, 0, {3 * Minute, 1500, 6 * Minute}), ResumeLateTimeUp, 1, 1500,
         1501, 0, 0, Start + 3 * Minute + 1500, 1},
        {"repeating with a shutdown: the first end asks and the count waits there", down, true,
         Start + 17 * Minute, Rules(Repeat, Shutdown), ResumeLateTimeUp, 1, Five, Five + 1, 0, 1,
         Start + Five, Five},
        {"an endless count-up the record now says counts to a time: dropped, no time-up made up",
         Kept(KeptRunning | KeptEndless, Five, Start, Start), true, Start + Hour,
         Rules(Stop, Beep, 0), ResumeNothing},
        {"a count up to a time the record now says is endless: on, without end",
         Kept(KeptRunning, Five, Start, Start), true, Start + Hour, Rules(Stop, Beep, 1),
         ResumeRunning, 0, Five, 3600000u, 0, 0, 0, Five},
        {"a stopped endless count-up the record now says counts to a time: stopped there",
         Kept(KeptEndless, Five, 3 * Minute, Start), true, Start + Hour, Rules(Stop, Beep, 0),
         ResumeStopped, 0, Five, 3 * Minute, 0, 0, 0, Five},
        {"a countdown kept past the longest count: the longest, over while closed, asks",
         Kept(KeptRunning | KeptDown, 0xFFFFFFFF, Start, Start), true, Start + 60 * Day,
         Rules(Stop, Shutdown), ResumeLateTimeUp, 1, LongestCount, LongestCount + 1, 0, 1,
         Start + LongestCount, Five},
        {"When button pressed does not repeat on its own: a late time-up", down, true,
         Start + 17 * Minute, Rules(Repeat, Beep, 0, 1), ResumeLateTimeUp, 1, Five, Five + 1, 0, 0,
         Start + Five, Five},
    };
    for (const ResumeCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        const ResumePlan plan = PlanResume(c.kept, c.valid, c.now, c.rules);
        EXPECT_EQ(plan.Kind, c.kind);
        if (c.kind == ResumeNothing) continue;
        EXPECT_EQ(plan.Period.Down, c.down);
        EXPECT_EQ(plan.Period.Target, c.target);
        EXPECT_EQ(plan.Period.SelectedTime, c.selected);
        EXPECT_EQ(plan.Elapsed, c.elapsed);
        EXPECT_EQ(plan.Ends, c.ends);
        EXPECT_EQ(plan.Asks, c.asks);
        if (c.dueAt != 0)
        {
            EXPECT_EQ(plan.DueAt, c.dueAt);
        }
    }
}

// Kept, then brought back by the thread: a repeating count found past its end gives one
// time-up and runs on in the current period; a late one that asks waits, stopped, and its
// action is not posted; a late beep goes ahead.
TEST_F(CountTest, ACountBroughtBackGivesOneTimeUpAtMostAndNeverAnActionUnasked)
{
    const struct
    {
        const char* what;
        uint32_t thenAction, action;
        uint64_t closedFor; // ms since the count started
        uint32_t actions;   // CmdAlarmAction posts
        uint32_t running, asks;
    } cases[] = {
        {"a final beep, late", 0, 1, 6 * Minute, 1, 0, 0},
        {"a final shutdown, late", 0, 5, 6 * Minute, 0, 0, 1},
        {"a final run file, a second late", 0, 4, 5 * Minute + 1000, 0, 0, 1},
        {"a repeating beep, three periods later", 2, 1, 17 * Minute, 1, 1, 0},
        {"a repeating restart, three periods later", 2, 6, 17 * Minute, 0, 0, 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        ResetCountGlobals();
        ClosedTimeUpPending = 0;
        LateQuestionsOpen = 0;
        Settings.ShowTimeUpWindow = 0;
        Settings.FlashDisplay = 0;
        Settings.ThenAction = c.thenAction;
        Settings.AlarmAction = c.action;
        const ResumeRules rules = Rules(c.thenAction, c.action);
        const ResumePlan plan = PlanResume(Kept(KeptRunning | KeptDown, 5 * Minute, Start, Start),
                                           true, Start + c.closedFor, rules);
        TakeCountEffects(ResumeCount(plan, T0));
        ShellSim shell;
        const CountRequests found = shell.Pass(T0);
        EXPECT_EQ(shell.timeUpTicks.size(), 1u);
        EXPECT_EQ(shell.CountPosts(CmdAlarmAction), c.actions);
        EXPECT_EQ(found.TimeUpAsks, c.asks);
        EXPECT_EQ(Count.Running, c.running);
        if (c.asks != 0)
        {
            EXPECT_EQ(found.StartTimeUpThread, 1u) << "a window asks";
            EXPECT_EQ(TimeUpClosedSerial, found.TimeUpSerial) << "and says it came while closed";
        }
        // A minute on: no second time-up, no action.
        shell.Run(T0 + 1000, Minute, 1000);
        EXPECT_EQ(shell.timeUpTicks.size(), 1u);
        EXPECT_EQ(shell.CountPosts(CmdAlarmAction), c.actions);
        if (c.running != 0)
        {
            // Inside the current period: 17 - 15 minutes in, a minute later 2 left of 5.
            EXPECT_EQ(ShownValue(T0 + Minute), 2 * Minute);
        }
    }
}

// A sleep across several periods of a Reverse count leaves it as that many ends would have:
// one time-up, the count turned at each end while it counts up to its time, and counting up
// for good from the first end when it counts up without end.
TEST_F(CountTest, ASleepAcrossReversePeriodsTurnsTheCountAsItsEndsWould)
{
    constexpr uint32_t Period = 60000, Into = 1000;
    for (const uint32_t until : {0u, 1u})
        for (const uint32_t periods : {1u, 2u, 3u})
        {
            SCOPED_TRACE(testing::Message() << "until " << until << ", " << periods << " ends");
            ResetCountGlobals();
            Settings.ShowTimeUpWindow = 0;
            Settings.ThenAction = 1;
            Settings.CountUntil = until;
            Settings.SelectedTime = Period;
            StartCountdown(Period, T0);
            ShellSim shell;
            shell.Pass(T0);
            // Found a little into the period after `periods` ends.
            const uint32_t found = T0 + periods * Period + Into;
            shell.Pass(found);
            EXPECT_EQ(shell.timeUpTicks.size(), 1u);
            EXPECT_EQ(Settings.CountUntil, until) << "the user's setting stays";
            if (until == 0)
            {
                EXPECT_EQ(Settings.CountDirection, periods % 2 == 1 ? 0u : 1u);
                EXPECT_EQ(ElapsedCount(found), Into);
            }
            else
            {
                EXPECT_EQ(Settings.CountDirection, 0u) << "up for good";
                EXPECT_EQ(ElapsedCount(found), (periods - 1) * Period + Into);
            }
            EXPECT_EQ(Count.Running, 1u);
        }
}

// What start-up owes a count it brings back (the time-up of ends passed while closed, or a late
// one) is its alone, and given once: a time-up of its own that comes first is that one, and a
// stop, a start or a time-up since overtakes it.
TEST_F(CountTest, WhatTheStartUpOwesIsGivenOnceAndOnlyToItsCount)
{
    // A 10 s Repeat closed for exactly two periods: brought back at its next end, which the
    // first pass finds. One time-up in all.
    Settings.ShowTimeUpWindow = 0;
    Settings.FlashDisplay = 0;
    Settings.CountDirection = 1;
    Settings.ThenAction = 2;
    LoadSetTime(10000);
    ResumePlan plan = PlanResume(Kept(KeptRunning | KeptDown, 10000, Start, Start), true,
                                 Start + 20000, Rules(2, 1));
    ASSERT_EQ(plan.Kind, ResumeRunning);
    ASSERT_EQ(plan.Ends, 1u);
    TakeCountEffects(ResumeCount(plan, T0));
    ShellSim shell;
    shell.Run(T0 + 1, 5000, 250);
    EXPECT_EQ(shell.timeUpTicks.size(), 1u);

    // The same, Reset before the first pass: the count owed a time-up is gone, and with it what
    // was owed.
    ResetCountGlobals();
    Settings.ShowTimeUpWindow = 0;
    Settings.FlashDisplay = 0;
    Settings.CountDirection = 1;
    Settings.ThenAction = 2;
    LoadSetTime(10000);
    plan = PlanResume(Kept(KeptRunning | KeptDown, 10000, Start, Start), true, Start + 25000,
                      Rules(2, 1));
    ASSERT_EQ(plan.Ends, 1u);
    TakeCountEffects(ResumeCount(plan, T0));
    Settings.SetTime = 10000;
    TakeCountEffects(ResetCount(T0 + 10));
    ShellSim reset;
    reset.Run(T0 + 20, 5000, 250);
    EXPECT_EQ(reset.timeUpTicks.size(), 0u);

    // A late shutdown brought back, stopped and started again before any pass: its end comes
    // on time, and does not ask as one found while closed.
    ResetCountGlobals();
    Settings.ShowTimeUpWindow = 0;
    Settings.FlashDisplay = 0;
    Settings.AlarmAction = 5;
    Settings.AutoReset = 0;
    Settings.CountDirection = 1;
    LoadSetTime(5 * Minute);
    plan = PlanResume(Kept(KeptRunning | KeptDown, 5 * Minute, Start, Start), true, Start + Hour,
                      Rules(0, 5));
    ASSERT_EQ(plan.Kind, ResumeLateTimeUp);
    TakeCountEffects(ResumeCount(plan, T0));
    const CountState broughtBack = Count;
    const SettingsRecord settings = Settings;
    for (const bool reverse : {false, true})
    {
        SCOPED_TRACE(reverse ? "reversed twice" : "stopped, reset and started");
        Count = broughtBack;
        Settings = settings;
        RememberCountBroughtBack();
        ClosedTimeUpPending = 1;
        if (reverse)
        {
            // Reverse and back: a countdown from where it was, a new count all the same.
            TakeCountEffects(ReverseCount(T0 + 10));
            TakeCountEffects(ReverseCount(T0 + 20));
            TakeCountEffects(ResetCount(T0 + 30));
        }
        else
        {
            TakeCountEffects(StopCount(T0 + 10));
            TakeCountEffects(ResetCount(T0 + 20));
            TakeCountEffects(StartCount(T0 + 30));
        }
        ShellSim again;
        again.Pass(T0 + 30);
        const CountRequests onTime = again.Pass(T0 + 30 + 5 * Minute + 1);
        ASSERT_EQ(again.timeUpTicks.size(), 1u);
        EXPECT_EQ(onTime.TimeUpAsks, 0u) << "on time, not found while closed";
        EXPECT_EQ(again.CountPosts(CmdAlarmAction), 1u);
    }
}

// What the keeping keeps: a running count by its wall-clock start, a stopped one by its
// count, a time-up waiting for its answer as answered at its end; what it depends on changes
// only with the count, not as it runs.
TEST_F(CountTest, WhatIsKeptAndWhenItChanges)
{
    Settings.CountDirection = 1;
    LoadSetTime(5 * Minute);
    KeepEffects();
    StartCount(T0);
    EXPECT_EQ(KeepEffects(), EffectKeep);
    const KeptCount running = KeepCount(T0 + 20000, Start + 20000);
    EXPECT_EQ(running.Flags, KeptRunning | KeptDown);
    EXPECT_EQ(running.Count, Start);
    EXPECT_EQ(running.KeptAt, Start + 20000);
    ShellSim shell;
    for (uint32_t t = 0; t <= 60000; t += 50)
    {
        shell.Pass(T0 + t);
        ASSERT_EQ(shell.last.Effects & EffectKeep, 0u)
            << "a count that runs on keeps nothing new, " << t << " ms in";
    }
    EXPECT_EQ(shell.deliveredEffects & EffectKeep, 0u);
    StopCount(T0 + 70000);
    EXPECT_EQ(KeepEffects(), EffectKeep);
    const KeptCount stopped = KeepCount(T0 + 99999, Start + 99999);
    EXPECT_EQ(stopped.Flags, KeptDown);
    EXPECT_EQ(stopped.Count, 70000u);
    StartCount(T0 + 80000);
    shell.Run(T0 + 80000, 5 * Minute, 50);
    ASSERT_EQ(Count.TimeIsUp, 1u);
    const KeptCount timeUp = KeepCount(T0 + 9 * Minute, Start + 9 * Minute);
    EXPECT_EQ(timeUp.Flags, KeptDown);
    EXPECT_EQ(timeUp.Count, uint64_t{5 * Minute});
    const ResumePlan plan = PlanResume(timeUp, true, Start + 99 * Minute, Rules(0, 5));
    EXPECT_EQ(plan.Kind, ResumeAnswered) << "never a late time-up at the next start";
}

// A count that goes on by itself writes nothing: the kept count is the count as the user last
// changed it, and the rule of the count had it run on finds its period at the next start. A
// hundred periods of each "and then" step, watched by passes a shell would run, with a keeping
// each time the count asks for one; killed in its 57th period, the file brings it back where a
// watched count is then, and so does a keeping made there (as at exit).
TEST_F(CountTest, ARepeatingCountWritesNothingAndComesBackInItsPeriod)
{
    constexpr uint32_t Repeat = 2, Reverse = 1, NextTime = 3;
    const struct
    {
        const char* what;
        uint32_t thenAction;
        uint32_t selection; // what the user loads: a preset (0 to 2) or a time in ms
        // The periods the user's settings make, in turn from the first (which `lengths` and
        // `downs` repeat in a cycle of `cycle`), and the time selection in each.
        uint32_t cycle;
        std::array<uint32_t, 3> lengths, downs, selected;
    } rows[] = {
        {"Repeat", Repeat, 4100, 1, {4100, 4100, 4100}, {1, 1, 1}, {4100, 4100, 4100}},
        {"Reverse", Reverse, 1, 2, {5300, 5300, 5300}, {1, 0, 1}, {1, 1, 1}},
        {"Next Time", NextTime, 0, 3, {2500, 5300, 3100}, {1, 1, 1}, {0, 1, 2}},
    };
    // The presets: Reverse loads the second, Next Time steps through all three.
    const uint32_t presets[3] = {2500, 5300, 3100};
    constexpr uint32_t Periods = 100, KillIn = 57, KillInto = 1234, Step = 100;
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        ResetCountGlobals();
        Settings.ShowTimeUpWindow = 0;
        Settings.FlashDisplay = 0;
        Settings.RepeatSound = 0;
        Settings.AlarmAction = 1;
        Settings.WaitMode = 0;
        Settings.CountUntil = 0;
        Settings.ThenAction = row.thenAction;
        for (uint32_t i = 0; i < 3; ++i)
            Settings.PresetTimes[i] = presets[i];
        Settings.CountDirection = 1;
        const auto wall = [](uint32_t tick) { return Start + (tick - T0); };

        // The settings file as the shell keeps it: the whole record, its kept bytes the count
        // at the keeping.
        SettingsRecord file = {};
        uint32_t keepings = 0;
        const auto keepIfAsked = [&](uint32_t effects, uint32_t tick) {
            if ((effects & EffectKeep) == 0) return;
            ++keepings;
            file = Settings;
            WriteKeptCount(file, KeepCount(tick, wall(tick)));
        };
        KeepEffects();
        // The user's choice and Start, each a count operation.
        Settings.SelectedTime = row.selection;
        uint32_t effects = TakeCountEffects(LoadSetTime(row.selection));
        keepIfAsked(effects | DerivedCountEffects(T0 - 10), T0 - 10);
        effects = TakeCountEffects(StartCount(T0));
        keepIfAsked(effects | DerivedCountEffects(T0), T0);
        ASSERT_EQ(keepings, 2u) << "the choice and the start are the user's changes";

        // Where the periods start, by the user's settings alone.
        std::vector<uint64_t> starts = {0};
        for (uint32_t k = 0; k < Periods + 1; ++k)
            starts.push_back(starts.back() + row.lengths[k % row.cycle]);
        const uint32_t kill = T0 + static_cast<uint32_t>(starts[KillIn - 1]) + KillInto;

        ShellSim shell;
        uint32_t tick = T0;
        bool killed = false;
        while (shell.timeUpTicks.size() < Periods)
        {
            // The moment of the kill is one the passes see.
            const uint32_t next = tick + Step;
            tick = tick < kill && next > kill ? kill : next;
            shell.Pass(tick);
            keepIfAsked(shell.last.Effects | shell.deliveredEffects, tick);
            shell.deliveredEffects = 0;
            ASSERT_LT(tick - T0, starts[Periods] + Step) << "the periods go on";
            if (tick != kill) continue;
            killed = true;
            // Killed here: what the file holds brings the count back where it is.
            const uint32_t k = KillIn - 1;
            const uint32_t expectedDown = row.downs[k % row.cycle];
            const uint32_t expectedTarget = row.lengths[k % row.cycle];
            const uint32_t expectedSelected = row.selected[k % row.cycle];
            ASSERT_EQ(shell.timeUpTicks.size(), k);
            EXPECT_EQ(Settings.CountDirection, expectedDown) << "the watched count";
            EXPECT_EQ(Count.TargetTime, expectedTarget);
            EXPECT_EQ(ElapsedCount(kill), KillInto);
            KeptCount kept;
            ASSERT_TRUE(ReadKeptCount(file, kept));
            // A keeping made now, with the record as it is now, as at exit.
            SettingsRecord atExit = Settings;
            WriteKeptCount(atExit, KeepCount(kill, wall(kill)));
            KeptCount keptAtExit;
            ASSERT_TRUE(ReadKeptCount(atExit, keptAtExit));
            // The next start a little later: the count has run on meanwhile.
            for (const uint32_t later : {0u, 300u})
                for (const bool exited : {false, true})
                {
                    SCOPED_TRACE(exited ? "kept at exit" : "killed");
                    const ResumePlan plan =
                        PlanResume(exited ? keptAtExit : kept, true, wall(kill) + later,
                                   ResumeRulesOf(exited ? atExit : file, 0));
                    EXPECT_EQ(plan.Kind, ResumeRunning);
                    EXPECT_EQ(plan.Period.Down, expectedDown);
                    EXPECT_EQ(plan.Period.Target, expectedTarget);
                    EXPECT_EQ(plan.Period.SelectedTime, expectedSelected);
                    EXPECT_EQ(plan.Elapsed, KillInto + later);
                }
        }
        EXPECT_TRUE(killed);
        EXPECT_EQ(keepings, 2u) << "a hundred periods wrote nothing";
        EXPECT_EQ(Count.Running, 1u);
    }
}

} // namespace
