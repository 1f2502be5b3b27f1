#include "count/keep.h"

#include <cstring>

#include "count/count.h"
#include "count/counting.h"
#include "count/power.h"
#include "count/timetext.h"
#include "data/settings.h"
#include "text/text.h"

namespace
{

// FNV-1a over the bytes after the check word: a damaged or foreign block is told from a kept
// count, and any changed byte changes the word.
uint32_t Fnv(const uint8_t* bytes, uint32_t count)
{
    uint32_t hash = 2166136261u;
    for (uint32_t i = 0; i < count; ++i)
        hash = (hash ^ bytes[i]) * 16777619u;
    return hash;
}

// What the kept count depends on, as the last KeepEffects saw it.
struct KeptIdentity
{
    uint32_t Running, TimeIsUp, TargetTime, StartTick, CountOffset, Direction, Until;
};
KeptIdentity KeptLast;

KeptIdentity KeptIdentityNow()
{
    return {Count.Running,     Count.TimeIsUp,          Count.TargetTime,   Count.StartTick,
            Count.CountOffset, Settings.CountDirection, Settings.CountUntil};
}

} // namespace

uint32_t KeepEffects()
{
    const KeptIdentity now = KeptIdentityNow();
    if (std::memcmp(&now, &KeptLast, sizeof now) == 0) return 0;
    KeptLast = now;
    return EffectKeep;
}

void KeepAcrossEnds()
{
    KeptLast = KeptIdentityNow();
}

void KeeperMutexNameFor(const char* prefix, const char* folder, char (&name)[64])
{
    uint32_t length = 0;
    while (folder[length] != 0)
        ++length;
    const uint32_t hash = Fnv(reinterpret_cast<const uint8_t*>(folder), length);
    char suffix[10] = {'.'};
    for (uint32_t i = 0; i < 8; ++i)
        suffix[1 + i] = "0123456789ABCDEF"[hash >> (28 - 4 * i) & 0xF];
    suffix[9] = 0;
    CopyText(prefix, name);
    AppendText(name, suffix);
}

uint32_t KeptCheck(const KeptCount& kept)
{
    uint8_t bytes[sizeof kept];
    std::memcpy(bytes, &kept, sizeof kept);
    return Fnv(bytes + 8, sizeof kept - 8) ^ KeptCountTag;
}

KeptCount KeepCount(uint32_t tick, uint64_t now)
{
    KeptCount kept = {};
    if (Settings.CountDirection != 0)
        kept.Flags = KeptDown;
    else if (Settings.CountUntil != 0)
        kept.Flags = KeptEndless;
    kept.Target = Count.TargetTime;
    kept.KeptAt = now;
    const uint32_t elapsed = ElapsedCount(tick);
    if (Count.Running != 0)
    {
        kept.Flags |= KeptRunning;
        kept.Count = now - elapsed;
    }
    else if (Count.TimeIsUp != 0)
        kept.Count = Count.TargetTime; // answered, at its end
    else
        kept.Count = elapsed;
    return kept;
}

void WriteKeptCount(SettingsRecord& record, KeptCount kept)
{
    kept.Tag = KeptCountTag;
    kept.Check = KeptCheck(kept);
    std::memcpy(record.KeptBytes, &kept, sizeof kept);
}

bool ReadKeptCount(const SettingsRecord& record, KeptCount& kept)
{
    std::memcpy(&kept, record.KeptBytes, sizeof kept);
    return kept.Tag == KeptCountTag && kept.Check == KeptCheck(kept) &&
           (kept.Flags & ~(KeptRunning | KeptDown | KeptEndless)) == 0 &&
           (kept.Flags & (KeptDown | KeptEndless)) != (KeptDown | KeptEndless) &&
           kept.Count <= kept.KeptAt;
}

void ClearKeptCount(SettingsRecord& record)
{
    std::memset(record.KeptBytes, 0, sizeof record.KeptBytes);
}

ResumeRules ResumeRulesOf(const SettingsRecord& settings, uint32_t overridden)
{
    return {overridden, settings.AlarmAction, settings.SetTime, settings.SelectedTime,
            PeriodRulesOf(settings)};
}

ResumePlan PlanResume(const KeptCount& kept, bool valid, uint64_t now, const ResumeRules& rules)
{
    ResumePlan plan = {};
    if (!valid || rules.Overridden != 0) return plan;
    // A target past the longest count, which no count of the program's own holds, is one no
    // count could pass.
    plan.Period = {(kept.Flags & KeptDown) != 0 ? 1u : 0u,
                   kept.Target < LongestCount ? kept.Target : LongestCount, rules.SetTime,
                   rules.SelectedTime};
    // A running count-up kept as endless that the record now says counts up to a time (a copy
    // that was not the keeper saved its own settings since): read so, its long run would make
    // up a time-up that never was. It is dropped.
    if ((kept.Flags & (KeptRunning | KeptEndless)) == (KeptRunning | KeptEndless) &&
        rules.Periods.Until == 0)
        return {};
    // A clock set back while closed: the count goes on from where it was kept, not before it.
    if (now < kept.KeptAt) now = kept.KeptAt;

    if ((kept.Flags & KeptRunning) == 0)
    {
        const bool ended =
            PeriodCanEnd(plan.Period, rules.Periods) && kept.Count >= plan.Period.Target;
        plan.Kind = ended ? ResumeAnswered : ResumeStopped;
        plan.Elapsed = ended ? 0 : static_cast<uint32_t>(kept.Count);
        return plan;
    }
    // Nothing is carried out late and unasked: an action that asks stops at the first end.
    const bool asks = ActionAsksWhenLate(rules.AlarmAction);
    const RunOn run = RunCountOn(plan.Period, now - kept.Count, rules.Periods, asks);
    plan.Period = run.Period;
    if (run.Stopped != 0)
    {
        plan.Kind = ResumeLateTimeUp;
        plan.Asks = asks ? 1 : 0;
        // The count shows its end: a millisecond past it, which the longest count leaves room for.
        plan.Elapsed = run.Period.Target + 1;
        plan.DueAt = now - (run.Elapsed - run.Period.Target);
        return plan;
    }
    plan.Kind = ResumeRunning;
    plan.Ends = run.Ends != 0 ? 1 : 0;
    // An endless count-up wraps its 32-bit count as it always has.
    plan.Elapsed = static_cast<uint32_t>(run.Elapsed);
    if (run.Ends != 0) plan.DueAt = now - run.Elapsed;
    return plan;
}

uint32_t ResumeCount(const ResumePlan& plan, uint32_t tick)
{
    if (plan.Kind == ResumeNothing) return 0;
    uint32_t effects = EffectInvalidate;
    if (plan.Period.Down != Settings.CountDirection)
    {
        Settings.CountDirection = plan.Period.Down;
        effects |= DirectionLabelEffect();
    }
    if (plan.Kind == ResumeAnswered)
    {
        effects |= LoadSetTime(Settings.SetTime);
        ZeroCount();
        return effects;
    }
    // Ends passed while closed load what they load, as a count watched all along would have.
    Settings.SetTime = plan.Period.SetTime;
    Settings.SelectedTime = plan.Period.SelectedTime;
    Count.TargetTime = plan.Period.Target;
    if (plan.Kind == ResumeStopped)
    {
        Count.Running = 0;
        Count.StartTick = plan.Elapsed;
        Count.CountOffset = 0;
        FormatCountText(ShownFrom(plan.Elapsed), DisplayText);
        return effects;
    }
    effects |= RunCountFrom(plan.Elapsed, tick) | EffectShowNow;
    // Owed to this count alone: any change to it since overtakes it.
    if (plan.Kind == ResumeLateTimeUp)
    {
        ClosedTimeUpAt = plan.DueAt;
        ClosedTimeUpPending = 1;
    }
    if (plan.Ends != 0) RepeatTimeUpOwed = 1;
    RememberCountBroughtBack();
    return effects;
}
