// Stars earned by the medals of missions and challenges, the rank they give, and the
// achievements that follow them.
#include <algorithm>

#include "core/play_box.h"
#include "engine/base/prefs.h"
#include "services/game_services.h"
#include "services/leaderboard_ids.h"

namespace {

// Progress is stored in prefs under key as a fraction from 0 to 1, full at the given star count.
// platformName points at the string instead of copying it, so this table can be initialised before
// the LeaderboardIds strings are constructed.
struct StarAchievement {
    const char* key;
    int stars;
    const std::string* platformName;
};

const StarAchievement kStarAchievements[] = {
    {"ach11", 3, &LeaderboardIds::m11},   {"ach12", 9, &LeaderboardIds::m12},   {"ach13", 21, &LeaderboardIds::m13},
    {"ach14", 45, &LeaderboardIds::m14},  {"ach15", 90, &LeaderboardIds::m15},  {"ach16", 180, &LeaderboardIds::m16},
    {"ach17", 360, &LeaderboardIds::m17},
};

struct CompletionAchievement {
    const char* key;
    std::vector<std::string> recordKeys;
    const std::string* platformName;
};

// Built on the first call and kept. Entry 0 wants the six tutorial scores, entries 1 to 5 the six
// mission scores of that scene. Position matters, because completionKey turns it into the prefs
// key: entry 3 checks score_level3mission01 to 06 and stores under ach03.
const std::vector<CompletionAchievement>& completionAchievements() {
    static const std::vector<CompletionAchievement> list = [] {
        std::vector<CompletionAchievement> l;
        std::vector<std::string> tutorials;
        for (int i = 0; i < 6; ++i) tutorials.push_back("score_tutorial" + std::to_string(i));
        l.push_back({"ach00", tutorials, &LeaderboardIds::m1});
        const std::string* names[] = {&LeaderboardIds::m2, &LeaderboardIds::m3, &LeaderboardIds::m4,
                                      &LeaderboardIds::m5, &LeaderboardIds::m6};
        for (int s = 1; s <= 5; ++s) {
            std::vector<std::string> keys;
            for (int m = 1; m <= 6; ++m) keys.push_back("score_level" + std::to_string(s) + "mission0" + std::to_string(m));
            l.push_back({nullptr, keys, names[s - 1]});
        }
        return l;
    }();
    return list;
}

// Gives ach00 to ach05 for the present list, clear of the star keys ach11 to ach17. It suits one
// digit: index 10 would give ach010.
std::string completionKey(std::size_t i) { return "ach0" + std::to_string(i); }

// Rank steps fall on the star achievements' counts.
struct Rank {
    int from;
    const char* title;
    const char* sprite;
};
// Highest step first, because rankFor takes the first row that fits: 50 stars fail 360, 180 and 90
// and stop at 45, Chief Petty Officer.
const Rank kRanks[] = {
    {360, "Fleet Command Master Chief Petty Officer", "m17"},
    {180, "Master Chief Petty Officer", "m16"},
    {90, "Senior Chief Petty Officer", "m15"},
    {45, "Chief Petty Officer", "m14"},
    {21, "Petty Officer First Class", "m13"},
    {9, "Petty Officer Second Class", "m12"},
    {3, "Petty Officer Third Class", "m11"},
    {0, "Airman", "m10"},
};
const Rank& rankFor(int stars) {
    for (const Rank& r : kRanks)
        if (stars >= r.from) return r;
    // A negative count is the one way here, since the last row accepts zero.
    return kRanks[std::size(kRanks) - 1];
}

}  // namespace

int PlayBox::Stars() const {
    if (playBoxType != PlayBoxType::Mission && playBoxType != PlayBoxType::Challenge) return 0;
    return int(hasBronze()) + int(hasSilver()) + int(hasGold());
}

// The catalogue's 30 missions and 90 challenges at three medals each give at most 360, exactly the
// top rank and the last star achievement.
int PlayBox::GetTotalStars() {
    int total = 0;
    for (const auto& b : PlayBoxes) total += b->Stars();
    return total;
}

int PlayBox::GetTabStars(const std::string& scene, int tab) {
    int total = 0;
    for (const auto& b : PlayBoxes) {
        // Only missions and challenges hold stars; testing the kind first also keeps a
        // competition's random scene draw out of the count.
        if (b->playBoxType != PlayBoxType::Mission && b->playBoxType != PlayBoxType::Challenge) continue;
        if (b->tab == tab && b->sceneName() == scene) total += b->Stars();
    }
    return total;
}

// A record of zero stands for no result; any other counts, medal or not.
int PlayBox::GetMissionsCompleted() {
    return int(std::count_if(PlayBoxes.begin(), PlayBoxes.end(), [](const PlayBoxPtr& b) {
        return b->playBoxType == PlayBoxType::Mission && b->record != 0.0f;
    }));
}

int PlayBox::GetChallengesCompleted() {
    return int(std::count_if(PlayBoxes.begin(), PlayBoxes.end(), [](const PlayBoxPtr& b) {
        return b->playBoxType == PlayBoxType::Challenge && b->record != 0.0f;
    }));
}

std::string PlayBox::MedalDescriptionFor(int stars) { return rankFor(stars).title; }
std::string PlayBox::MedalSpriteFor(int stars) { return rankFor(stars).sprite; }
std::string PlayBox::GetMedalDescription() { return MedalDescriptionFor(GetTotalStars()); }
std::string PlayBox::GetMedalSprite() { return MedalSpriteFor(GetTotalStars()); }

// The result covers the whole list, so names left from an earlier call also give true until it is
// emptied.
bool PlayBox::CheckAchievements() {
    const int stars = GetTotalStars();
    for (const StarAchievement& a : kStarAchievements) {
        if (engine::Prefs::GetFloat(a.key, 0.0f) >= 1.0f) continue;  // complete progress is frozen
        // Capping keeps the fraction at 1 or below, and the casts avoid integer division: 30 stars
        // towards 45 store 0.67.
        const float progress = float(std::min(stars, a.stars)) / float(a.stars);
        engine::Prefs::SetFloat(a.key, progress);
        if (progress >= 1.0f) AchievementsUnlocked.push_back(a.key);
    }
    // These achievements are stored and reported but don't enter AchievementsUnlocked.
    const auto& completion = completionAchievements();
    for (std::size_t i = 0; i < completion.size(); ++i) {
        const std::string key = completionKey(i);
        if (engine::Prefs::GetFloat(key, 0.0f) >= 1.0f) continue;
        const auto& keys = completion[i].recordKeys;
        // A score key counts by being present, whatever its value.
        const auto present = std::count_if(keys.begin(), keys.end(), [](const std::string& k) {
            return engine::Prefs::HasKey(k);
        });
        // Each list holds six keys, so four present give 0.67 and six give exactly 1, which the
        // test above then freezes.
        engine::Prefs::SetFloat(key, float(present) / 6.0f);
    }
    // Stored fractions go out as percentages, finished ones too, so progress made while signed out
    // is sent by the next signed-in call.
    if (GameServices::IsSignedIn()) {
        for (std::size_t i = 0; i < completion.size(); ++i)
            GameServices::ReportProgress(LeaderboardIds::IdOf(*completion[i].platformName),
                                         double(engine::Prefs::GetFloat(completionKey(i), 0.0f)) * 100.0);
        for (const StarAchievement& a : kStarAchievements)
            GameServices::ReportProgress(LeaderboardIds::IdOf(*a.platformName),
                                         double(engine::Prefs::GetFloat(a.key, 0.0f)) * 100.0);
    }
    return !AchievementsUnlocked.empty();
}

void PlayBox::FirstCheckAchievements() {
    CheckAchievements();
    // What the build completes is stored and reported but not announced as new.
    AchievementsUnlocked = {};
}
