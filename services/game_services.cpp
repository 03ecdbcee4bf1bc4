/*
 * Keeps the sign-in flag, the installed platform callbacks and three bounded histories in shared
 * file-level state. Sign-in and the two screens go through the callbacks, while scores, progress
 * and leaderboard loads are only logged and recorded here, whatever platform is installed. A score
 * is also written to the preferences, where StoredScore finds it again. SetPlatform has to come
 * before SignIn for the request to reach a service.
 */
#include "services/game_services.h"

#include <string>

#include "engine/base/log.h"
#include "engine/base/prefs.h"
#include "services/leaderboard_ids.h"

namespace {
bool signedIn = false;
std::vector<GameServices::ScoreReport> scores;
std::vector<GameServices::ProgressReport> progress;
std::vector<std::string> loads;
constexpr std::size_t kHistory = 512;
GameServices::Platform platform;

// ReportScore and StoredScore must build the same key; changing the prefix would leave scores
// already stored out of reach.
std::string scoreKey(const std::string& id) { return "GameServices_Score_" + id; }
}  // namespace

// Only the callbacks are replaced; the sign-in flag and the histories stay as they were.
void GameServices::SetPlatform(Platform p) { platform = std::move(p); }

bool GameServices::Available() { return static_cast<bool>(platform.signIn); }

void GameServices::SignIn(std::function<void(bool)> answer) {
    if (!platform.signIn) {
        LOG_INFO("game services: sign-in failed: this platform has no games service");
        if (answer) answer(false);
        return;
    }
    // The callback is moved into the lambda because the answer may come after SignIn has returned.
    platform.signIn([answer = std::move(answer)](bool ok) {
        // A failed answer leaves the flag alone, so a player who was already signed in stays so.
        if (ok) signedIn = true;
        LOG_INFO("game services: sign-in " << (ok ? "succeeded" : "failed"));
        if (answer) answer(ok);
    });
}

namespace {
bool ShowScreen(const std::function<void()>& show, const char* what) {
    if (!signedIn || !show) {
        LOG_INFO("game services: no " << what << " screen to open (" << (show ? "not signed in" : "no games service")
                                      << ")");
        return false;
    }
    show();
    return true;
}
}  // namespace

bool GameServices::ShowAchievements() { return ShowScreen(platform.showAchievements, "achievements"); }
bool GameServices::ShowLeaderboards() { return ShowScreen(platform.showLeaderboards, "leaderboards"); }

bool GameServices::IsSignedIn() { return signedIn; }

void GameServices::SetSignedIn(bool value, const std::string& playerName) {
    signedIn = value;
    LOG_INFO("game services: " << (value ? "signed in " + playerName : std::string("signed out")));
}

void GameServices::ReportScore(const std::string& leaderboardId, std::int64_t score) {
    LOG_INFO("game services: would report score " << score << " to leaderboard " << leaderboardId);
    // The store has no 64-bit kind; the text form keeps every digit.
    engine::Prefs::SetString(scoreKey(leaderboardId), std::to_string(score));
    if (scores.size() >= kHistory) scores.erase(scores.begin());
    scores.push_back({leaderboardId, score});
}

// Unlike a score, progress is kept in memory only and is gone after a restart.
void GameServices::ReportProgress(const std::string& achievementId, double percent) {
    LOG_INFO("game services: would report progress " << percent << "% of achievement " << achievementId);
    if (progress.size() >= kHistory) progress.erase(progress.begin());
    progress.push_back({achievementId, percent});
}

void GameServices::LoadLeaderboard(const std::string& leaderboardId) {
    LOG_INFO("game services: would load leaderboard " << leaderboardId);
    if (loads.size() >= kHistory) loads.erase(loads.begin());
    loads.push_back(leaderboardId);
}

void SocialStartup::LoadLeaderboard() {
    if (!GameServices::IsSignedIn()) return;
    GameServices::LoadLeaderboard(LeaderboardIds::IdOf(LeaderboardIds::challenge_of_the_week));
}

std::int64_t GameServices::StoredScore(const std::string& leaderboardId) {
    // The default "0" makes a leaderboard without a stored score parse to 0 without a warning.
    const std::string text = engine::Prefs::GetString(scoreKey(leaderboardId), "0");
    try {
        // stoll throws when the text does not start with a number or the number does not fit; both
        // end in the warning and 0.
        return std::stoll(text);
    } catch (const std::exception&) {
        LOG_WARN("game services: stored score of " << leaderboardId << " is unreadable: \"" << text << "\"");
        return 0;
    }
}

const std::vector<GameServices::ScoreReport>& GameServices::ScoreReports() { return scores; }
const std::vector<GameServices::ProgressReport>& GameServices::ProgressReports() { return progress; }
const std::vector<std::string>& GameServices::LeaderboardLoads() { return loads; }

// Scores already written to the preferences are not removed, so StoredScore still returns them
// after a reset.
void GameServices::ResetForTests() {
    signedIn = false;
    platform = {};
    scores.clear();
    progress.clear();
    loads.clear();
}
