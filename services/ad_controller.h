// The pass-through gate that the intro, start and result screens call before they continue, and
// the pacing rules such a gate would consult. Nothing is ever shown here: the gate remembers the
// tag, logs it and runs the caller's continuation at once, inside the call.
//
// The one rule the game loads, "PopupNoAd", is built and kept (its last-repetition date key is
// written on first use) but nothing asks it: with nothing to show there is nothing to pace. It
// stays so that a remote configuration that delivers the key is still validated and stored.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

// A per-tag schedule: entries "minutes:count" separated by ";" (count -1: unlimited), used one
// after the other; progress (all repetitions so far, the date of the last) is kept in the
// preference store under tag + "_repetition_count" and tag + "_last_repetition_date".
class Repetitions {
public:
    static constexpr int INFINITE_REPETITIONS = -1;
    struct Repetition {
        float timeIntervalInMinutes = 0;
        int repetitions = 0;
    };

    Repetitions(std::string tag, const std::string& text);

    // The text parses as a rule: non-empty, each entry a decimal number of minutes and an integer.
    static bool ValidateData(const std::string& tag, const std::string& text);
    bool CanRepeat() const;
    void IncreaseRepetition();

    bool initialized() const { return initialized_; }
    const std::string& tag() const { return tag_; }
    const std::vector<Repetition>& repetitions() const { return repetitions_; }
    int repetitionCount() const { return repetitionCount_; }
    long long lastRepetitionDate() const { return lastRepetitionDate_; }
    int currentRepetitionIndex() const { return currentRepetitionIndex_; }
    int currentRepetitionCount() const { return currentRepetitionCount_; }

    // Local time in 100-nanosecond ticks since 1 January of year 1; tests set a fixed clock.
    static inline std::function<long long()> Now;
    static long long NowTicks();
    static constexpr long long kTicksPerMinute = 600000000LL;

private:
    std::string tag_;
    std::vector<Repetition> repetitions_;
    bool initialized_ = false;
    int repetitionCount_ = 0;
    long long lastRepetitionDate_ = 0;
    int currentRepetitionIndex_ = 0;
    int currentRepetitionCount_ = 0;
    void Store() const;
};

class AdController {
public:
    static AdController& Instance();

    // Loads the "PopupNoAd" rule (a text that fails validation falls back to "0:-1").
    void Init();
    // Remembers the tag, logs it and runs `onContinue` once, before returning.
    void ShowInterstitial(const std::string& tag, std::function<void()> onContinue);
    const std::string& GetLastTag() const { return lastTag_; }
    bool initialized() const { return initialized_; }
    const Repetitions* popupNoAdsRepetitions() const { return popupNoAdsRepetitions_.get(); }
    // The tags asked so far in this process, oldest first (bounded); for the headless report.
    const std::vector<std::string>& tagsAsked() const { return asked_; }
    void ClearTagsAsked() { asked_.clear(); }

    static constexpr const char* kPopupNoAdDefault = "0:-1";

private:
    std::string lastTag_ = "menu_firsttime";
    std::function<void()> onContinueCallback_;
    std::unique_ptr<Repetitions> popupNoAdsRepetitions_;
    bool initialized_ = false;
    std::vector<std::string> asked_;
};
