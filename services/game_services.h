// Games service (sign-in, leaderboard scores, achievement progress). This platform has none: the
// local layer keeps the contract, logs what it would send and stores the reports locally in the
// preference store so that they survive a restart. Nobody is signed in unless a caller says so.
#pragma once

#include <cstdint>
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

    static bool IsSignedIn();
    static void SetSignedIn(bool signedIn, const std::string& playerName = "");

    // Fire and forget, as on a real service: no completion is reported.
    static void ReportScore(const std::string& leaderboardId, std::int64_t score);
    static void ReportProgress(const std::string& achievementId, double percent);

    // The last score stored for a leaderboard (0 when none).
    static std::int64_t StoredScore(const std::string& leaderboardId);

    // Reports of this process, oldest first; for tests and diagnostics.
    static const std::vector<ScoreReport>& ScoreReports();
    static const std::vector<ProgressReport>& ProgressReports();
    static void ResetForTests();
};
