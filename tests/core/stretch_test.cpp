// The last stretch before a count's end and the time Add Time gives it, as the count model and
// the counting passes take them.
#include <string>
#include <vector>

#include "display/menu.h"
#include "options/pages.h"
#include "tests/core/count_fixture.h"

namespace
{

constexpr uint32_t T0 = 7000000;
constexpr uint32_t Day = 86400000;

// What happens at one moment of a count: a pass of the counting thread, or an operation as the
// shell runs it (the operation, the counting rules' part, then the stretch).
enum Op : char
{
    Pass = 'P',
    Start = 'S',
    Stop = 'T',
    Reverse = 'R',
    Sync = 'Y', // with the wall clock at 58 s into its minute
    Add = 'A',
    Reset = 'Z',
    Seconds = 'M', // another seconds mode, as the menu gives it
    Options = 'N', // the options window closed: the count taken again, nothing changed
    SetWarn = 'W', // the Times page stores `value` as the warning, the count not yet taken
    SetDown = 'D', // the Actions page stores `value` as the direction, the same
    Load = 'L',    // a time of `value` loaded, as a preset is
};

struct Step
{
    Op op;
    uint32_t at;     // ms after T0
    uint32_t inside; // in the stretch afterwards
    bool warns;      // this step is the crossing that warns
    uint32_t value = 0;
};

struct StretchCase
{
    const char* what;
    uint32_t direction; // 1 down, 0 up
    uint32_t until;     // counting up: 0 to the set time, 1 without end
    uint32_t length;    // the set time
    uint32_t warn;      // WarnBefore
    uint32_t thenAction;
    std::vector<Step> steps;
};

uint32_t RunStep(ShellSim& shell, const Step& step)
{
    const uint32_t tick = T0 + step.at;
    uint32_t effects = 0;
    switch (step.op)
    {
    case Pass: return shell.Pass(tick).Effects;
    case Start: effects = StartCount(tick); break;
    case Stop: effects = StopCount(tick); break;
    case Reverse: effects = ReverseCount(tick); break;
    case Sync: effects = SyncCount(tick, 58, 0); break;
    case Add: effects = AddTime(tick, 0); break;
    case Reset: effects = ResetCount(tick); break;
    case Seconds: effects = ChangeSecondsMode(Settings.SecondsMode == 1 ? 2 : 1); break;
    case Options: break;
    case SetWarn: Settings.WarnBefore = step.value; return 0;
    case SetDown: Settings.CountDirection = step.value; return 0;
    case Load: effects = LoadAndReset(step.value, tick); break;
    }
    return TakeCountEffects(effects) | DerivedCountEffects(tick);
}

// Inside the stretch while the time left is at or below the warning and the count is longer
// than it; one crossing warns, by counting alone: an operation that moves the count inside only
// shows the colour. A stopped count inside keeps it; the time-up, Reset and added time end it.
TEST_F(CountTest, TheLastStretchAndTheOneCrossingThatWarns)
{
    const StretchCase cases[] = {
        {"a 10 s countdown warned 3 s before",
         1,
         0,
         10000,
         3000,
         0,
         {{Start, 0, 0, false},
          {Pass, 6999, 0, false},
          {Pass, 7000, 1, true},
          {Pass, 8000, 1, false},
          {Stop, 8500, 1, false},
          {Pass, 9000, 1, false},
          {Start, 9500, 1, false},
          {Pass, 10000, 1, false},
          {Pass, 11001, 0, false}}},
        {"a count up to 10 s, the same",
         0,
         0,
         10000,
         3000,
         0,
         {{Start, 0, 0, false},
          {Pass, 6999, 0, false},
          {Pass, 7000, 1, true},
          {Pass, 10001, 0, false}}},
        {"an endless count-up never warns",
         0,
         1,
         10000,
         3000,
         0,
         {{Start, 0, 0, false}, {Pass, 7000, 0, false}, {Pass, 60000, 0, false}}},
        {"a count no longer than its warning never warns",
         1,
         0,
         3000,
         3000,
         0,
         {{Start, 0, 0, false}, {Pass, 1, 0, false}, {Pass, 2999, 0, false}}},
        {"no warning set", 1, 0, 10000, 0, 0, {{Start, 0, 0, false}, {Pass, 9999, 0, false}}},
        {"reversed into the stretch: the colour at once, no sound",
         1,
         0,
         10000,
         3000,
         0,
         {{Start, 0, 0, false},
          {Pass, 2000, 0, false},
          {Reverse, 2000, 1, false},
          {Pass, 2500, 1, false},
          {Pass, 4001, 0, false}}},
        {"synced into the stretch: the colour at once, no sound",
         1,
         0,
         600000,
         65000,
         0,
         {{Start, 0, 0, false},
          {Pass, 530000, 0, false},
          {Sync, 530000, 1, false},
          {Pass, 531000, 1, false}}},
        {"time added lifts it out; it warns again at the new crossing",
         1,
         0,
         10000,
         3000,
         0,
         {{Start, 0, 0, false},
          {Pass, 7500, 1, true},
          {Add, 7500, 0, false},
          {Pass, 66999, 0, false},
          {Pass, 67000, 1, true},
          {Pass, 70001, 0, false}}},
        {"Reset ends it",
         1,
         0,
         10000,
         3000,
         0,
         {{Start, 0, 0, false},
          {Pass, 8000, 1, true},
          {Reset, 8100, 0, false},
          {Pass, 15099, 0, false},
          {Pass, 15100, 1, true}}},
        {"each period of a repeating count warns anew",
         1,
         0,
         10000,
         3000,
         2,
         {{Start, 0, 0, false},
          {Pass, 7000, 1, true},
          {Pass, 10001, 0, false},
          {Pass, 16999, 0, false},
          {Pass, 17000, 1, true},
          {Pass, 20001, 0, false}}},
        {"a wake from sleep inside the stretch warns",
         1,
         0,
         10000,
         3000,
         0,
         {{Start, 0, 0, false}, {Pass, 1000, 0, false}, {Pass, 9500, 1, true}}},
        {"a wake from sleep past the end: the time-up, no warning",
         1,
         0,
         10000,
         3000,
         0,
         {{Start, 0, 0, false}, {Pass, 1000, 0, false}, {Pass, 30000, 0, false}}},
        {"a wake past a repeat's end into the next stretch: the colour, no warning",
         1,
         0,
         10000,
         3000,
         2,
         {{Start, 0, 0, false},
          {Pass, 1000, 0, false},
          {Pass, 18000, 1, false},
          {Pass, 19000, 1, false},
          {Pass, 20001, 0, false},
          {Pass, 27000, 1, true}}},
        {"a warning set longer than what is left: the colour, no warning",
         1,
         0,
         600000,
         0,
         0,
         {{Start, 0, 0, false},
          {Pass, 300000, 0, false},
          {SetWarn, 300010, 0, false, 360000},
          {Pass, 300050, 1, false},
          {Pass, 301000, 1, false}}},
        {"the same, the options window taken before the next pass",
         1,
         0,
         600000,
         0,
         0,
         {{Start, 0, 0, false},
          {Pass, 300000, 0, false},
          {SetWarn, 300010, 0, false, 360000},
          {Options, 300020, 1, false},
          {Pass, 300050, 1, false}}},
        {"an endless count-up turned into a countdown by the options: the colour, no warning",
         0,
         1,
         10000,
         3000,
         0,
         {{Start, 0, 0, false},
          {Pass, 8000, 0, false},
          {SetDown, 8010, 0, false, 1},
          {Pass, 8050, 1, false},
          {Pass, 9000, 1, false}}},
        {"an operation just after the crossing warns in the pass's place",
         1,
         0,
         10000,
         3000,
         0,
         {{Start, 0, 0, false},
          {Pass, 6990, 0, false},
          {Seconds, 7010, 1, true},
          {Pass, 7050, 1, false},
          {Pass, 8000, 1, false}}},
        {"a Sync just after the crossing warns: counting carried it there first",
         1,
         0,
         600000,
         360000,
         0,
         {{Start, 0, 0, false},
          {Pass, 239900, 0, false},
          {Sync, 240100, 1, true},
          {Pass, 241000, 1, false}}},
        {"a Reverse just after the crossing warns too",
         1,
         0,
         600000,
         360000,
         0,
         {{Start, 0, 0, false},
          {Pass, 239900, 0, false},
          {Reverse, 240100, 1, true},
          {Pass, 241000, 1, false}}},
        {"the warning made longer just after the crossing: it still warns once",
         1,
         0,
         600000,
         360000,
         0,
         {{Start, 0, 0, false},
          {Pass, 239900, 0, false},
          {SetWarn, 240100, 0, false, 420000},
          {Pass, 240200, 1, true},
          {Pass, 241000, 1, false}}},
        // Crossings more than 2^31 ms ahead: put inside by a change, never by counting.
        {"a 30-day countdown reversed at its start: the colour, no warning",
         1,
         0,
         30 * Day,
         3000,
         0,
         {{Start, 0, 0, false}, {Pass, 1, 0, false}, {Reverse, 2, 1, false}}},
        {"a 5-minute time loaded into a count up to 30 days: the colour, no warning",
         0,
         0,
         30 * Day,
         60000,
         0,
         {{Start, 0, 0, false}, {Pass, 270000, 0, false}, {Load, 270001, 1, false, 300000}}},
        {"a warning longer than what is left of a 30-day countdown: the colour, no warning",
         1,
         0,
         30 * Day,
         60000,
         0,
         {{Start, 0, 0, false},
          {Pass, 1000, 0, false},
          {SetWarn, 2 * Day, 0, false, 29 * Day},
          {Pass, 2 * Day + 1, 1, false}}},
        {"an operation first after a wake past a repeat's end: the time-up, no warning",
         1,
         0,
         10000,
         3000,
         2,
         {{Start, 0, 0, false},
          {Pass, 1000, 0, false},
          {Seconds, 18000, 1, false},
          {Pass, 18000, 1, false},
          {Pass, 27000, 1, false}}},
        {"a stop just after the crossing warns too: counting carried it there",
         1,
         0,
         10000,
         3000,
         0,
         {{Start, 0, 0, false},
          {Pass, 6990, 0, false},
          {Stop, 7010, 1, true},
          {Pass, 8000, 1, false},
          {Start, 9000, 1, false},
          {Pass, 9500, 1, false}}},
    };
    for (const StretchCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        ResetCountGlobals();
        Settings.ShowTimeUpWindow = 0;
        Settings.FlashDisplay = 0;
        Settings.AlarmAction = 0;
        Settings.CountDirection = c.direction;
        Settings.CountUntil = c.until;
        Settings.WarnBefore = c.warn;
        Settings.ThenAction = c.thenAction;
        Settings.AddStep = 60000;
        LoadSetTime(c.length);
        ShellSim shell;
        for (const Step& step : c.steps)
        {
            SCOPED_TRACE(testing::Message() << static_cast<char>(step.op) << " at " << step.at);
            const uint32_t effects = RunStep(shell, step);
            EXPECT_EQ(Count.InStretch, step.inside);
            EXPECT_EQ((effects & EffectWarn) != 0, step.warns);
            // The colour is redrawn whenever the stretch begins or ends.
            if (step.warns)
            {
                EXPECT_NE(effects & EffectStretch, 0u);
                EXPECT_NE(effects & EffectWarnSound, 0u);
            }
        }
    }
}

// The thread wakes at the crossing as it wakes for anything due; a count without a warning
// waits exactly as it would without the rule. Mute and WarnQuiet keep the crossing quiet.
TEST_F(CountTest, TheThreadWakesAtTheCrossingAndTheSoundCanBeQuiet)
{
    Settings.SecondsMode = 0; // "No Seconds": the text changes a minute at a time
    Settings.ShowTimeUpWindow = 0;
    StartCountdown(600000, T0);
    ShellSim plain;
    plain.Pass(T0);
    const uint32_t waitWithout = plain.Pass(T0 + 1).SleepMs;

    ResetCountGlobals();
    Settings.SecondsMode = 0;
    Settings.ShowTimeUpWindow = 0;
    Settings.WarnBefore = 90000; // the crossing at 8:30, between two minute changes
    StartCountdown(600000, T0);
    ShellSim warned;
    warned.Pass(T0);
    EXPECT_EQ(warned.Pass(T0 + 1).SleepMs, waitWithout) << "the next minute comes first";
    EXPECT_EQ(waitWithout, 60000u);
    EXPECT_EQ(warned.Pass(T0 + 480001).SleepMs, 29999u) << "the crossing comes before 1:00";
    EXPECT_NE(warned.Pass(T0 + 510000).Effects & EffectWarnSound, 0u);

    for (const bool mute : {true, false})
    {
        SCOPED_TRACE(mute ? "Mute" : "WarnQuiet");
        ResetCountGlobals();
        Settings.ShowTimeUpWindow = 0;
        Settings.WarnBefore = 3000;
        Settings.Mute = mute ? 1 : 0;
        Settings.WarnQuiet = mute ? 0 : 1;
        StartCountdown(10000, T0);
        ShellSim shell;
        shell.Pass(T0);
        const uint32_t effects = shell.Pass(T0 + 7000).Effects;
        EXPECT_NE(effects & EffectWarn, 0u);
        EXPECT_EQ(effects & EffectWarnSound, 0u);
    }
}

struct AddCase
{
    const char* what;
    uint32_t direction, until;
    uint32_t target;    // the count's end before
    uint32_t counted;   // its elapsed time
    uint32_t running;   // 1 running, 0 stopped there
    uint32_t timeIsUp;  // a final time-up waits
    uint32_t step;      // AddStep
    uint32_t leftAfter; // time left afterwards (counted on for 0 ms)
    uint32_t shownAfter;
    bool changes;
};

// Add Time moves the end of a count that can end, running or stopped, by the step (a minute
// for 0), never past the longest count; at a final time-up it starts the same count again for
// the step. SetTime never changes: Reset and "Repeat Time" still use it.
TEST_F(CountTest, AddTimeMovesTheEndOrStartsTheCountAgainForTheStep)
{
    constexpr uint32_t Minute = 60000;
    const AddCase cases[] = {
        {"a running countdown", 1, 0, 5 * Minute, Minute, 1, 0, 0, 5 * Minute, 5 * Minute, true},
        {"a countdown stopped part-way", 1, 0, 5 * Minute, Minute, 0, 0, 30000, 4 * Minute + 30000,
         4 * Minute + 30000, true},
        {"a countdown stopped at its start", 1, 0, 5 * Minute, 0, 0, 0, 0, 6 * Minute, 6 * Minute,
         true},
        {"a count up to a time, running", 0, 0, 5 * Minute, Minute, 1, 0, 0, 5 * Minute, Minute,
         true},
        {"an endless count-up", 0, 1, 5 * Minute, Minute, 1, 0, 0, 4 * Minute, Minute, false},
        {"near the longest count", 1, 0, LongestCount - 30000, 0, 1, 0, 0, LongestCount,
         LongestCount, true},
        {"at the longest count", 1, 0, LongestCount, 0, 1, 0, 0, LongestCount, LongestCount, false},
        {"a countdown's final time-up: the step counted down", 1, 0, 5 * Minute, 0, 0, 1, 90000,
         90000, 90000, true},
        {"a count up to a time at its final time-up: on from its end", 0, 0, 5 * Minute, 0, 0, 1, 0,
         Minute, 5 * Minute, true},
        // A damaged step in the record never takes a count past the longest one.
        {"a damaged step at a countdown's final time-up", 1, 0, 5 * Minute, 0, 0, 1, 0xFFFFFFFF,
         LongestCount, LongestCount, true},
        {"a damaged step on a running countdown", 1, 0, 5 * Minute, Minute, 1, 0, 0xFFFFFFFF,
         LongestCount - Minute, LongestCount - Minute, true},
        {"a count up to the longest count at its final time-up", 0, 0, LongestCount, 0, 0, 1, 0,
         LongestCount, 0, false},
    };
    for (const AddCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        ResetCountGlobals();
        Settings.CountDirection = c.direction;
        Settings.CountUntil = c.until;
        Settings.AddStep = c.step;
        Settings.SetTime = 5 * Minute;
        Count.TargetTime = c.target;
        Count.TimeIsUp = c.timeIsUp;
        Count.Serial = 7;
        Count.Running = c.running;
        Count.StartTick = c.running != 0 ? T0 - c.counted : c.counted;
        EXPECT_EQ(AddTimeAdds(0), c.changes) << "as the menu and the window's button say";
        // What it will add, as they label it: the time left grows by it, or at a time-up it is
        // what is left of the new count.
        const uint32_t added = !c.changes        ? 0
                               : c.timeIsUp != 0 ? c.leftAfter
                                                 : c.leftAfter - (c.target - c.counted);
        EXPECT_EQ(AddTimeAmount(0), added);
        const uint32_t effects = AddTime(T0, 0);
        TakeCountEffects(effects);
        EXPECT_EQ(effects != 0, c.changes);
        EXPECT_EQ(TimeLeft(T0), c.leftAfter);
        EXPECT_EQ(ShownValue(T0), c.shownAfter);
        EXPECT_EQ(Settings.SetTime, 5 * Minute);
        if (c.timeIsUp != 0 && !c.changes)
        {
            EXPECT_EQ(Count.TimeIsUp, 1u) << "the time-up still waits for its answer";
            EXPECT_EQ(Count.Serial, 7u);
        }
        else if (c.timeIsUp != 0)
        {
            EXPECT_EQ(Count.TimeIsUp, 0u);
            EXPECT_EQ(Count.Running, 1u);
            EXPECT_NE(Count.Serial, 7u) << "its windows' answers are overtaken";
            // And it runs: half the step later, half of it is left.
            EXPECT_EQ(TimeLeft(T0 + c.leftAfter / 2), c.leftAfter - c.leftAfter / 2);
        }
    }
}

// At a final time-up, only an answer to that time-up adds: a window's answer names its serial
// and does nothing once overtaken; a key or the menu (serial 0) answers whatever time-up waits.
// A question before a shutdown is answered in its own window alone. Reset after added time
// counts the set time again.
TEST_F(CountTest, AddTimeAtATimeUpAnswersOnlyThatTimeUp)
{
    Settings.ShowTimeUpWindow = 1;
    StartCountdown(10000, T0);
    ShellSim shell;
    shell.Pass(T0 + 10001);
    ASSERT_EQ(Count.TimeIsUp, 1u);
    const uint32_t serial = shell.windowSerials[0];
    EXPECT_EQ(AddTime(T0 + 11000, serial + 1), 0u);
    EXPECT_EQ(Count.TimeIsUp, 1u);
    const CountRequests answer = TimeUpWindowClosed(TimeUpWindowThird, 0, serial);
    ASSERT_EQ(answer.PostCount, 1u);
    EXPECT_EQ(answer.Posts[0], CmdAddTime);
    shell.Deliver(answer, T0 + 11000);
    EXPECT_EQ(Count.Running, 1u);
    EXPECT_EQ(TimeLeft(T0 + 11000), 60000u);
    // Overtaken now: the same answer again does nothing.
    shell.Deliver(answer, T0 + 12000);
    EXPECT_EQ(TimeLeft(T0 + 12000), 59000u);
    TakeCountEffects(ResetCount(T0 + 13000));
    EXPECT_EQ(TimeLeft(T0 + 13000), 10000u);

    ResetCountGlobals();
    Settings.AlarmAction = 5;
    StartCountdown(10000, T0);
    ShellSim asking;
    asking.Pass(T0 + 10001 + 3600000);
    ASSERT_EQ(Count.TimeUpAsks, 1u);
    EXPECT_EQ(AddTime(T0 + 3700000, 0), 0u);
    EXPECT_EQ(Count.TimeIsUp, 1u);
    EXPECT_EQ(Count.Running, 0u);
    // Acknowledged elsewhere (Esc), the question stays open, and still nothing is added: not
    // to the stopped count, nor to one started again meanwhile.
    TakeCountEffects(StartStopCount(T0 + 3701000));
    ASSERT_EQ(Count.TimeIsUp, 0u);
    ASSERT_EQ(LateQuestionsOpen, 1u);
    EXPECT_FALSE(AddTimeAdds(0));
    EXPECT_EQ(AddTime(T0 + 3702000, 0), 0u);
    EXPECT_EQ(TimeLeft(T0 + 3702000), 10000u);
    TakeCountEffects(StartStopCount(T0 + 3703000));
    ASSERT_EQ(Count.Running, 1u);
    EXPECT_EQ(AddTime(T0 + 3704000, 0), 0u);
    EXPECT_EQ(TimeLeft(T0 + 3704000), 9000u);
    // Answered, the question is gone: Add Time adds again.
    TakeCountEffects(
        LateTimeUpClosed(TimeUpWindowSecond, asking.windowSerials[0], T0 + 3705000).Effects);
    EXPECT_TRUE(AddTimeAdds(0));
    EXPECT_NE(AddTime(T0 + 3706000, 0), 0u);
    EXPECT_EQ(TimeLeft(T0 + 3706000), 67000u);
}

// At a final time-up, Reverse to an endless count-up leaves nothing to add: the window's "Add"
// adds nothing, and the time-up still waits for its answer.
TEST_F(CountTest, AddTimeAfterReverseMadeTheCountEndlessAddsNothing)
{
    Settings.ShowTimeUpWindow = 1;
    Settings.CountUntil = 1;
    StartCountdown(10000, T0);
    ShellSim shell;
    shell.Pass(T0 + 10001);
    ASSERT_EQ(Count.TimeIsUp, 1u);
    const uint32_t serial = shell.windowSerials[0];
    EXPECT_TRUE(AddTimeAdds(serial));
    TakeCountEffects(ReverseCount(T0 + 11000));
    EXPECT_FALSE(AddTimeAdds(serial));
    EXPECT_EQ(AddTime(T0 + 11000, serial), 0u);
    EXPECT_EQ(Count.TimeIsUp, 1u);
    EXPECT_EQ(Count.Serial, serial);
}

// The step as "Add" shows it, in the count's short form, and what is left as the warning says it.
TEST(AddTimeLabel, TheStepInTheShortForm)
{
    const struct
    {
        uint32_t step;
        const char* label;
    } cases[] = {
        {0, "Add 1:00"},          {1000, "Add 0:01"},       {1500, "Add 0:01.5"},
        {30000, "Add 0:30"},      {300000, "Add 5:00"},     {3599000, "Add 59:59"},
        {3600000, "Add 1:00:00"}, {5400000, "Add 1:30:00"}, {86400000, "Add 24:00:00"},
        {10050, "Add 0:10.05"},   {60001, "Add 1:00.001"},  {3600999, "Add 1:00:00.999"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.step);
        Settings.AddStep = c.step;
        char label[32];
        FormatAddTimeLabel(0, label);
        EXPECT_STREQ(label, c.label);
    }
    char text[16];
    FormatShortTime(LongestCount, text);
    EXPECT_STREQ(text, "1193:02:47");
    FormatShortTime(0, text);
    EXPECT_STREQ(text, "0:00");
    FormatShortTime(59001, text);
    EXPECT_STREQ(text, "1:00") << "what is left, rounded up";
}

// The time a label such as "Add 1:30:00" or "Add 0:10.5" names, in ms.
uint64_t NamedTime(const char* label)
{
    uint64_t whole = 0, current = 0, fraction = 0, scale = 1;
    bool inFraction = false;
    for (const char* p = label; *p != 0; ++p)
    {
        if (*p == ':')
        {
            whole = (whole + current) * 60;
            current = 0;
        }
        else if (*p == '.')
            inFraction = true;
        else if (*p >= '0' && *p <= '9')
        {
            const auto digit = static_cast<uint64_t>(*p - '0');
            if (inFraction)
            {
                fraction = fraction * 10 + digit;
                scale *= 10;
            }
            else
                current = current * 10 + digit;
        }
    }
    return (whole + current) * 1000 + fraction * 1000 / scale;
}

// A step typed on the Times page with its milliseconds: "Add" names the time a press adds, not
// a longer one.
TEST_F(CountTest, AddTimeNamesTheTimeItAdds)
{
    const struct
    {
        const char* what;
        uint32_t typed[5]; // the step as typed: days, hours, minutes, s, ms
    } cases[] = {
        {"a minute", {0, 0, 1, 0, 0}},
        {"ten and a half seconds", {0, 0, 0, 10, 500}},
        {"a minute and 1 ms", {0, 0, 1, 0, 1}},
        {"an hour and 999 ms", {0, 1, 0, 0, 999}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        SetUp();
        Settings.AddStep = JoinOptionalTimeFields(c.typed);
        StartCountdown(600000, T0);
        char label[32];
        FormatAddTimeLabel(AddTimeAmount(0), label);
        const uint32_t before = TimeLeft(T0 + 1000);
        ASSERT_NE(AddTime(T0 + 1000, 0), 0u);
        const uint32_t added = TimeLeft(T0 + 1000) - before;
        EXPECT_EQ(NamedTime(label), added) << label;
    }
}

} // namespace
