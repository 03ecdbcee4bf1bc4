// Judging a result by its kind, medals, display formats, the stored record and the leaderboard
// report of a finished run.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/float_text.h"
#include "core/master.h"
#include "core/play_box.h"
#include "engine/base/culture.h"
#include "engine/base/log.h"
#include "engine/base/prefs.h"
#include "services/game_services.h"
#include "services/leaderboard_ids.h"

namespace {
// Kinds where a lower result is better: 1..6, 8..11 and 13.
constexpr unsigned kLowerIsBetter = 0x2f7e;
}  // namespace

bool PlayBox::isLowerBetter() const {
    const int k = int(challengerType);
    return k >= 0 && k <= 13 && ((kLowerIsBetter >> k) & 1u);
}

int PlayBox::compareValue(float a, float b) const {
    if (a == 0.0f) return -1;  // no result is never better
    if (b == 0.0f) return 1;   // any result beats none
    if (isLowerBetter()) return (b - a > 0.0f) - (b - a < 0.0f);
    return a >= b ? 1 : -1;  // a tie earns the threshold of a higher-is-better kind
}

bool PlayBox::hasGold(float value) const { return compareValue(value, gold) > 0; }
bool PlayBox::hasSilver(float value) const { return compareValue(value, silver) > 0; }
bool PlayBox::hasBronze(float value) const { return compareValue(value, bronze) > 0; }
// The last run counts at once, before the record is reloaded.
bool PlayBox::hasGold() const { return hasGold(record) || hasGold(score); }
bool PlayBox::hasSilver() const { return hasSilver(record) || hasSilver(score); }
bool PlayBox::hasBronze() const { return hasBronze(record) || hasBronze(score); }

std::string PlayBox::FormatTimeValue(float seconds) {
    // Round to the shown milliseconds first, then split: 59.9996 s reads 01:00.000, never
    // 00:60.000. Parts are cut toward zero, so a negative value keeps its sign in each part.
    // No time (NaN, infinity, or more milliseconds than a whole number holds) reads as no result.
    const double exact = FloatAsDecimal(seconds) * 1000.0;
    if (!(std::fabs(exact) < 9.0e18)) return "--:--.--";
    const long long ms = std::llround(exact);
    const long long minutes = ms / 60000;
    const long long secs = (ms / 1000) % 60;
    const long long millis = ms % 1000;
    const engine::Culture& c = Master::AppCulture;
    return engine::FormatNumber(double(minutes), "00", c) + ":" + engine::FormatNumber(double(secs), "00", c) + "." +
           engine::FormatNumber(double(millis), "000", c);
}

std::string PlayBox::formatValue(float value) const {
    using C = ChallengerType;
    const engine::Culture& culture = Master::AppCulture;
    // A value that is no number is no result: shown as the kind's "nothing yet".
    if (!std::isfinite(value)) value = 0.0f;
    const double v = FloatAsDecimal(value);
    switch (challengerType) {
        case C::FastCarrierLanding:
        case C::TakeoffLanding:
        case C::Transfert:
        case C::Refuel:
        case C::VerticalLanding:
        case C::Hangar:
        case C::LevelTime:
            return value == 0.0f ? "--:--.--" : FormatTimeValue(value);
        case C::SoftLanding:
            return value == 0.0f ? "--" : engine::FormatNumber(v, "0.000", culture) + " mt/sec";
        case C::ShortLanding:
        case C::HitPoint:
        case C::FlyNear:
            return value == 0.0f ? "--" : engine::FormatNumber(v, "#,##0.00", culture) + " mt";
        case C::MaxSpeed:
            return value == 0.0f ? "--" : engine::FormatNumber(v, "#,##0.00", culture) + " kn";
        case C::TouchAndGo:
            return value == 0.0f ? "0" : engine::FormatNumber(v, "#,##0", culture);
        default:
            return value == 0.0f ? std::string() : engine::FormatNumber(v, "#,##0", culture) + " Pt";
    }
}

std::string PlayBox::formatUnit() const {
    static const char* const units[] = {"sec", "mt/sec", "mt", "mt", "sec", "sec", "Kn",
                                        "sec", "sec",    "mt", "sec", "",   "sec"};
    const int k = int(challengerType);
    return (k >= 1 && k <= 13) ? units[k - 1] : "Pt";
}

void PlayBox::LoadRecord() {
    record = engine::Prefs::GetFloat(RecordKey(), 0.0f);
    if (oldLevelName.empty() || !engine::Prefs::HasKey(oldLevelName)) return;
    const float legacy = engine::Prefs::GetFloat(oldLevelName, 0.0f);
    // Taken over only when better by this box's kind: a larger time is a worse time.
    if (legacy != record && compareValue(legacy, record) > 0) SaveScore(legacy);
}

void PlayBox::SaveScore(float value) {
    score = value;
    // Compare with the store as it is now, not with `record` as loaded before the run: a second
    // run of the same box object must not overwrite a better result stored by the first.
    const float stored = engine::Prefs::GetFloat(RecordKey(), 0.0f);
    if (stored == 0.0f || compareValue(value, stored) > 0) engine::Prefs::SetFloat(RecordKey(), value);
    if (isOnline && GameServices::IsSignedIn()) {
        LOG_INFO("CALL ReportScore");
        const float hundredths = value * 100.0f;  // the product in single precision
        const double rounded = std::clamp(engine::RoundHalfEven(double(hundredths)), -2147483648.0, 2147483647.0);
        const auto report = std::int64_t(std::int32_t(rounded));
        GameServices::ReportScore(LeaderboardIds::IdOf(onlineChallengeId), report);
    }
}
