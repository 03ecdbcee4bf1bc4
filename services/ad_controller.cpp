/*
 * Parses pacing rules written as "minutes:count" entries, tracks progress through them in the
 * preference store, and runs a gate that lets its callers straight through. Constructing a rule
 * validates the text, parses it, then works out the current entry from the stored total. After
 * that, CanRepeat only reads the state, while IncreaseRepetition advances and stores it. The
 * controller builds its single rule in Init, and ShowInterstitial runs the continuation without
 * consulting that rule.
 */
#include "services/ad_controller.h"

#include <chrono>
#include <charconv>
#include <ctime>

#include "engine/base/log.h"
#include "engine/base/message_text.h"
#include "engine/base/prefs.h"
#include "engine/scene/time.h"

namespace {

// Empty parts are dropped, so a trailing separator is harmless: "0:-1;" split at ';' gives the
// single part "0:-1".
std::vector<std::string> Split(const std::string& text, char sep) {
    std::vector<std::string> parts;
    std::string cur;
    for (char ch : text) {
        if (ch == sep) {
            if (!cur.empty()) parts.push_back(cur);
            cur.clear();
        } else {
            cur += ch;
        }
    }
    if (!cur.empty()) parts.push_back(cur);
    return parts;
}

// Succeeds only if the number uses up the whole string: "5" parses, while "5x", " 5" and an empty
// string fail. The result does not depend on the locale.
template <typename T>
bool ParseWhole(const std::string& s, T& out) {
    const char* end = s.data() + s.size();
    const auto r = std::from_chars(s.data(), end, out);
    return r.ec == std::errc() && r.ptr == end;
}

bool ParseEntry(const std::string& entry, Repetitions::Repetition& out) {
    const std::vector<std::string> parts = Split(entry, ':');
    if (parts.size() < 2) return false;
    return ParseWhole(parts[0], out.timeIntervalInMinutes) && ParseWhole(parts[1], out.repetitions);
}

// The crash reporter's log: there is no crash reporter here, so its lines go to the log too.
void CrashLog(const std::string& line) { LOG_WARN("crash report: " << line); }

constexpr std::size_t kAskedHistory = 64;

}  // namespace

long long Repetitions::NowTicks() {
    if (Now) return Now();
    using namespace std::chrono;
    const auto since1970 = duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
    const std::time_t t = static_cast<std::time_t>(since1970 / 1000000);
    std::tm local{};
    localtime_r(&t, &local);
    // timegm reads the local fields as if they were UTC, so the difference is the zone's offset
    // with daylight saving included: 7200 at two hours ahead of UTC.
    const long long offset = static_cast<long long>(timegm(&local)) - static_cast<long long>(t);
    // One microsecond is ten ticks; the constant moves the origin from 1970 back to year 1.
    return (since1970 + offset * 1000000LL) * 10LL + 621355968000000000LL;
}

bool Repetitions::ValidateData(const std::string& tag, const std::string& text) {
    if (text.empty()) {
        LOG_ERROR("Error: validating empty repetition");
        CrashLog("Error: validating empty repetition for tag " + tag);
        return false;
    }
    for (const std::string& entry : Split(text, ';')) {
        Repetition r;
        if (!ParseEntry(entry, r)) {
            LOG_ERROR("Error validating repetition " << engine::MessageText(entry));
            CrashLog("Error validating repetition " + engine::MessageText(entry) + " for tag " + tag);
            return false;
        }
    }
    return true;
}

Repetitions::Repetitions(std::string tag, const std::string& text) : tag_(std::move(tag)) {
    // A rejected text leaves initialized_ false, which makes CanRepeat answer false and
    // IncreaseRepetition do nothing.
    if (!ValidateData(tag_, text)) return;
    for (const std::string& entry : Split(text, ';')) {
        Repetition r;
        if (!ParseEntry(entry, r)) {
            LOG_ERROR("Error parsing repetition " << engine::MessageText(entry) << " of tag " << tag_);
            CrashLog("Error parsing repetition " + engine::MessageText(entry) + " of tag " + tag_);
            break;
        }
        repetitions_.push_back(r);
    }
    // Reached with a text of separators only, such as ";": it has no entry to fail validation, but
    // none to use either.
    if (repetitions_.empty()) {
        LOG_ERROR("Repetitions " << tag_ << " not initialized!");
        CrashLog("Repetitions not initialized for tag " + tag_ + "!");
        return;
    }
    initialized_ = true;
    repetitionCount_ = engine::Prefs::GetInt(tag_ + "_repetition_count", 0);
    const std::string dateKey = tag_ + "_last_repetition_date";
    long long stored = 0;
    if (engine::Prefs::HasKey(dateKey) && ParseWhole(engine::Prefs::GetString(dateKey), stored)) {
        lastRepetitionDate_ = stored;
    } else {
        // Not yet stored (or unreadable): the time the app started.
        const double sinceStart = engine::Time::realtimeAsDouble();
        // Stored at once, so later launches measure the first interval from this same moment.
        lastRepetitionDate_ = NowTicks() - static_cast<long long>(sinceStart * 1e7);
        engine::Prefs::SetString(dateKey, std::to_string(lastRepetitionDate_));
    }
    // Replays the stored total through the entries. With "5:2;10:3" and a total of 3, the first
    // entry takes 2, leaving index 1 with 1 repetition done.
    int remaining = repetitionCount_;
    currentRepetitionIndex_ = 0;
    const int n = static_cast<int>(repetitions_.size());
    for (int i = 0; i < n; ++i) {
        const Repetition& e = repetitions_[i];
        if (e.repetitions == INFINITE_REPETITIONS || e.repetitions > remaining) break;
        remaining -= e.repetitions;
        if (i + 1 < n) currentRepetitionIndex_ = i + 1;
    }
    currentRepetitionCount_ = remaining;
}

bool Repetitions::CanRepeat() const {
    if (!initialized_) return false;
    const Repetition& e = repetitions_[currentRepetitionIndex_];
    const bool countLeft = e.repetitions == INFINITE_REPETITIONS || currentRepetitionCount_ < e.repetitions;
    // The product is taken in double because a float cannot hold tick counts of this size exactly;
    // 1.5 minutes gives 900000000 ticks.
    const long long earliest =
        lastRepetitionDate_ + static_cast<long long>(static_cast<double>(e.timeIntervalInMinutes) * kTicksPerMinute);
    return countLeft && NowTicks() > earliest;
}

void Repetitions::IncreaseRepetition() {
    if (!initialized_) return;
    ++repetitionCount_;
    lastRepetitionDate_ = NowTicks();
    ++currentRepetitionCount_;
    const Repetition& e = repetitions_[currentRepetitionIndex_];
    // With "5:2;10:3", the second call fills the first entry, so the index moves to 1 and the
    // count restarts at 0.
    if (e.repetitions != INFINITE_REPETITIONS && currentRepetitionCount_ >= e.repetitions &&
        currentRepetitionIndex_ + 1 < static_cast<int>(repetitions_.size())) {
        ++currentRepetitionIndex_;
        currentRepetitionCount_ = 0;
    }
    Store();
}

// The index and the count within the entry are not stored; the constructor derives them from the
// total.
void Repetitions::Store() const {
    engine::Prefs::SetInt(tag_ + "_repetition_count", repetitionCount_);
    engine::Prefs::SetString(tag_ + "_last_repetition_date", std::to_string(lastRepetitionDate_));
}

AdController& AdController::Instance() {
    static AdController instance;
    return instance;
}

void AdController::Init() {
    std::string text = engine::Prefs::GetString("PopupNoAd", kPopupNoAdDefault);
    // Covers a stored text that is empty or malformed; a missing key already yields the default
    // above.
    if (!Repetitions::ValidateData("PopupNoAd", text)) text = kPopupNoAdDefault;
    popupNoAdsRepetitions_ = std::make_unique<Repetitions>("PopupNoAd", text);
    initialized_ = true;
}

void AdController::ShowInterstitial(const std::string& tag, std::function<void()> onContinue) {
    lastTag_ = tag;
    onContinueCallback_ = std::move(onContinue);
    LOG_INFO("INTRO - Ad for tag " << engine::MessageText(tag) << " can't be shown");
    if (asked_.size() >= kAskedHistory) asked_.erase(asked_.begin());
    asked_.push_back(tag);
    if (onContinueCallback_) {
        // The member is emptied before the call, so a continuation that calls ShowInterstitial
        // again can set its own callback without destroying the one still running.
        std::function<void()> run = std::move(onContinueCallback_);
        onContinueCallback_ = nullptr;
        run();
    }
}
