// Games service (sign-in, leaderboard scores, achievement progress). This platform has none: the
// local layer keeps the contract, logs what it would send and stores the reports locally in the
// preference store so that they survive a restart. Nobody is signed in unless a caller says so.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class GameServices {
public:
    struct ScoreReport {
        std::string leaderboardId;
        std::int64_t score = 0;
    };
    struct ProgressReport {
        std::string achievementId;
        double percent = 0.0;
    };

    // What a platform's games service offers; the desktop has none (the default). A platform (or
    // a test) installs its own; an empty one puts the desktop's back.
    struct Platform {
        // Asks the player to sign in; the answer (success) comes later, on the main thread.
        std::function<void(std::function<void(bool)> answer)> signIn;
        std::function<void()> showAchievements, showLeaderboards;
    };
    static void SetPlatform(Platform platform);
    // Whether a games service exists on this platform (false on the desktop).
    static bool Available();
    // Starts a sign-in; `answer` gets the result. Without a service it fails at once, with a log
    // line. A success marks the player signed in.
    static void SignIn(std::function<void(bool)> answer);
    // Opens the service's own screen; false (and a log line) when there is none to open or the
    // player is not signed in.
    static bool ShowAchievements();
    static bool ShowLeaderboards();

    static bool IsSignedIn();
    static void SetSignedIn(bool signedIn, const std::string& playerName = "");

    // Fire and forget, as on a real service: no completion is reported.
    static void ReportScore(const std::string& leaderboardId, std::int64_t score);
    static void ReportProgress(const std::string& achievementId, double percent);

    // Asks for a leaderboard's scores (this week's, ranks 1 to 5) and then their players'
    // profiles; with no service nothing arrives.
    static void LoadLeaderboard(const std::string& leaderboardId);

    // The last score stored for a leaderboard (0 when none).
    static std::int64_t StoredScore(const std::string& leaderboardId);

    // Reports of this process, oldest first; for tests and diagnostics.
    static const std::vector<ScoreReport>& ScoreReports();
    static const std::vector<ProgressReport>& ProgressReports();
    static const std::vector<std::string>& LeaderboardLoads();
    static void ResetForTests();
};

// The menus' copy of the weekly leaderboard.
class SocialStartup {
public:
    // When the player is signed in, loads the weekly leaderboard again; signed out, nothing.
    static void LoadLeaderboard();
};
