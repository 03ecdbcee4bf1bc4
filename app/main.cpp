// Skydeck: start-up. Opens the user's data folder (log, preferences), loads the texts, builds the
// global state and the play catalogue.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>
#include <vector>

#include "app/options.h"
#include "app/runner/flight_runner.h"
#include "core/manager.h"
#include "core/master.h"
#include "core/play_box.h"
#include "engine/base/localization.h"
#include "engine/base/log.h"
#include "engine/base/message_text.h"
#include "engine/base/prefs.h"
#include "engine/base/random.h"
#include "world/dw_height_cells.h"
#include "world/dw_resources.h"

int main(int argc, char** argv) {
    const std::string program = argc > 0 ? std::filesystem::path(argv[0]).filename().string() : "skydeck";
    const ParseResult parsed = ParseOptions(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
    if (!parsed.error.empty()) {
        std::cerr << program << ": " << parsed.error << "\n\n" << Usage(program);
        return 2;
    }
    const Options& opt = parsed.options;
    if (opt.help) {
        std::cout << Usage(program);
        return 0;
    }

    const std::string dataDir = opt.dataDir.empty() ? DefaultDataDir() : opt.dataDir;
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    if (ec) {
        std::cerr << program << ": cannot create the data folder " << engine::MessageText(dataDir, 512) << ": " << ec.message() << "\n";
        return 1;
    }
    if (!engine::log::openFile(dataDir + "/skydeck.log"))
        LOG_WARN("cannot open the log file in " << engine::MessageText(dataDir, 512) << "; logging to standard error only");
    if (opt.seed)
        engine::Random::InitState(*opt.seed);
    else
        engine::Random::SeedFromClock();
    engine::Prefs::Open(dataDir + "/prefs.db");
    // The persistent data folder: the bundle archive of the terrain's height cells lives there.
    BundleCache::PersistentDataPath = dataDir;
    DW_HeightCells::ArchiveFolder = dataDir;

    const std::string localeDir = DW_Resources::DataDir() + "/locale";
    if (!engine::Localization::Load(localeDir)) LOG_WARN("no English texts in " << localeDir << "; keys are shown");
    engine::Localization::SetLanguage(Master::LanguageFor(Master::SystemLanguage()));

    Master master;
    if (opt.tiltSteering) Master::SetTiltSteering(*opt.tiltSteering);
    LOG_INFO("skydeck: " << Master::Aircrafts.size() << " aircraft, " << Master::Scenarios.size() << " scenarios, "
                         << PlayBox::PlayBoxes.size() << " play boxes");

    FlightOptions flight = opt.flight;
    flight.seed = opt.seed;
    flight.fromIntro = flight.box.empty();
    if (!opt.headless && !flight.screenshot.empty()) {
        std::cerr << program << ": --screenshot needs --headless\n\n" << Usage(program);
        return 2;
    }
    // Without --box both start at the intro; with it they fly that box.
    flight.processEndsAfter = opt.headless;
    const int rc = opt.headless ? RunFlightFromCommandLine(flight) : RunWindowedFlight(flight);
    engine::Prefs::Close();
    engine::log::openFile("");
    if (opt.headless) {
        // Everything kept is written and closed: the store, the log, the report and the trace.
        // The exit leaves the flight's objects and the process's globals to the system instead
        // of taking them apart one by one.
        std::cout.flush();
        std::cerr.flush();
        std::fflush(nullptr);
        std::_Exit(rc);
    }
    return rc;
}
