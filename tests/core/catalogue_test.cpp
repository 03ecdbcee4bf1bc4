/*
 * Checks the aircraft, scenario and play-box catalogues against the orders, table values, texts,
 * locks and fuel figures expected of them. Most tests call Start and then read the static lists of
 * Master and PlayBox, which the tests share as global state. Texts are installed before Start,
 * because the boxes take their titles and descriptions while they are built. A test that changes
 * saved preferences or the clock afterwards has to call PlayBox::LoadPlayBoxes and look the box up
 * again to see the effect.
 */
#include <map>
#include <set>

#include "core_fixture.h"
#include "world/dw_main.h"

namespace {

using engine::Prefs;
using T = PlayBox::PlayBoxType;
using C = PlayBox::ChallengerType;

// Keeps the order of the list, so a comparison with a literal vector checks the sequence as well
// as the contents.
std::vector<std::string> ids(const std::vector<AircraftItemPtr>& list) {
    std::vector<std::string> out;
    for (const auto& a : list) out.push_back(a->ID);
    return out;
}

// Gives the catalogue's own record, so a fuel setting changed through it is seen by the play boxes
// too. An unknown ID gives null, and the tests dereference the result without checking, so they
// must ask for IDs that exist.
AircraftItemPtr aircraft(const std::string& id) {
    for (const auto& a : Master::Aircrafts)
        if (a->ID == id) return a;
    return nullptr;
}

TEST_F(CoreTest, AircraftCatalogueOrders) {
    Start();
    EXPECT_EQ(ids(Master::Aircrafts),
              (std::vector<std::string>{"F18", "A6", "F14", "F4E", "HAR", "F35", "M29", "F16", "C2A", "A7", "F22", "SU47",
                                        "C130", "EF", "RAFALE", "A10", "TORNADO", "F104", "AC130"}));
    // The same 19 aircraft in another order: F14 comes before A6, M29 moves ahead of F35 and HAR,
    // and EF comes before C130. Code that uses a position must therefore know which list it
    // belongs to.
    EXPECT_EQ(ids(Master::AircraftsAvailable),
              (std::vector<std::string>{"F18", "F14", "A6", "F4E", "M29", "F35", "HAR", "F16", "C2A", "A7", "F22", "SU47",
                                        "EF", "C130", "RAFALE", "A10", "TORNADO", "F104", "AC130"}));
    // both lists hold the same records
    EXPECT_EQ(Master::AircraftsAvailable[1], aircraft("F14"));
    const auto f35 = aircraft("F35");
    EXPECT_EQ(f35->CarrierType, "CarrierPelmira");
    EXPECT_TRUE(f35->Vertical);
    EXPECT_TRUE(aircraft("F18")->HasLowVersion);
    EXPECT_FALSE(aircraft("F16")->CarrierEnabled);
    EXPECT_TRUE(aircraft("AC130")->isNew);
    // The AC130 carries the same details text as the C130, so a change to one has to be made to
    // both.
    EXPECT_EQ(aircraft("AC130")->Details, aircraft("C130")->Details);
    // The trailing space belongs to the expected text; trimming the table entry would fail here.
    EXPECT_EQ(aircraft("F104")->Details.back(), ' ');
}

TEST_F(CoreTest, DefaultFuelSettings) {
    Start();
    const auto f18 = aircraft("F18");
    // r is ten times the share of the range that the internal tanks reach: (7000 - 1400) / 8600 *
    // 10 = 6.51. It is rounded to a whole step and divided by 11, not 10, which gives 0.636.
    EXPECT_FLOAT_EQ(f18->GetSettingFuel(), 7.0f / 11.0f);  // r = 6.51 -> 7
    // The step lands at 1400 + 7/11 * 8600, about 6873 kg, just under the 7000 kg of the internal
    // tanks, so no external tanks are needed.
    EXPECT_LT(f18->GetSettingFuelKg(), f18->InternalFuel);
    EXPECT_FALSE(f18->HasSettingFuelTanks());
    const auto rafale = aircraft("RAFALE");
    EXPECT_FLOAT_EQ(rafale->GetSettingFuel(), 5.0f / 11.0f);  // r = 4.53 -> 5
    // 2072 is the minimum and 18288 the width of the range, which makes about 10385 kg. Rounding
    // 4.53 up to 5 lifts the setting just above the internal tanks, and this is why the RAFALE
    // starts with external ones.
    EXPECT_NEAR(rafale->GetSettingFuelKg(), 2072.0f + 5.0f / 11.0f * 18288.0f, 0.01f);
    EXPECT_TRUE(rafale->HasSettingFuelTanks());
    // For these aircraft the full setting equals the internal fuel, so even at 1.0 they carry no
    // external tanks.
    for (const char* id : {"F35", "C2A", "SU47", "C130", "AC130"}) {
        EXPECT_FLOAT_EQ(aircraft(id)->GetSettingFuel(), 1.0f) << id;
        EXPECT_FLOAT_EQ(aircraft(id)->GetSettingFuelKg(), aircraft(id)->InternalFuel) << id;
    }
    // every aircraft but the RAFALE starts without external tanks
    for (const auto& a : Master::Aircrafts) EXPECT_EQ(a->HasSettingFuelTanks(), a->ID == "RAFALE") << a->ID;
}

TEST_F(CoreTest, FuelSettingIsCachedAndSavedOnlyOnRequest) {
    Start();
    const auto f18 = aircraft("F18");
    // Written after Start and before the first read, so the value is found: the setting is loaded
    // when it is first asked for.
    Prefs::SetFloat("F18_Fuel", 0.25f);
    EXPECT_FLOAT_EQ(f18->GetSettingFuel(), 0.25f);
    Prefs::SetFloat("F18_Fuel", 0.75f);
    EXPECT_FLOAT_EQ(f18->GetSettingFuel(), 0.25f);  // cached
    // Setting the value changes the record in memory; the stored 0.75 stays until SaveSettingFuel
    // writes the new one.
    f18->SetSettingFuel(0.5f);
    EXPECT_FLOAT_EQ(Prefs::GetFloat("F18_Fuel"), 0.75f);
    f18->SaveSettingFuel();
    EXPECT_FLOAT_EQ(Prefs::GetFloat("F18_Fuel"), 0.5f);
}

TEST_F(CoreTest, FuelKilogramsClampToTheRange) {
    Start();
    const auto f18 = aircraft("F18");  // min 1400, max 10000
    // Pairs of kilograms and the expected setting, (kg - 1400) / 8600 held between 0 and 1. So
    // 5700 gives 4300 / 8600 = 0.5, while 1000 and 12000 fall outside and end at 0 and 1.
    const std::pair<float, float> cases[] = {{1400, 0}, {10000, 1}, {1000, 0}, {12000, 1}, {5700, 0.5f}};
    for (const auto& [kg, setting] : cases) {
        f18->SetSettingFuelKg(kg);
        EXPECT_FLOAT_EQ(f18->currentSettingFuel, setting) << kg;
    }
    // The setting, about 0.651, at which the fuel is exactly what the internal tanks hold. At this
    // point no external tanks are reported; a hundredth more needs them.
    const float atInternal = (7000.0f - 1400.0f) / 8600.0f;
    EXPECT_FALSE(f18->HasFuelTanks(atInternal));  // strictly more than the internal tanks needed
    EXPECT_TRUE(f18->HasFuelTanks(atInternal + 0.01f));
    // The conversion back to kilograms does not limit its input: 2.0 gives 18600 kg, well over the
    // maximum of 10000.
    EXPECT_FLOAT_EQ(f18->GetFuelKg(2.0f), 1400.0f + 2.0f * 8600.0f);  // not clamped
}

TEST_F(CoreTest, ScenarioCatalogue) {
    Start();
    std::vector<std::string> got;
    for (const auto& s : Master::ScenariosAvailable) got.push_back(s->ID + "=" + s->Scene);
    EXPECT_EQ(got, (std::vector<std::string>{"Training=scene0", "Islands=scene1", "Canyon=scene2", "Artic=scene3",
                                             "Arc=scene4", "Vulcano=scene5", "FlightSim=scene6"}));
    std::set<std::string> islands, vulcano;
    // With three airports drawn evenly, the chance that 200 draws miss one of them is vanishingly
    // small, so comparing whole sets is stable.
    for (int i = 0; i < 200; ++i) {
        islands.insert(Master::ScenariosAvailable[1]->GetRandomAirport());
        vulcano.insert(Master::ScenariosAvailable[5]->GetRandomAirport());
    }
    EXPECT_EQ(islands, (std::set<std::string>{"ARP1"}));
    EXPECT_EQ(vulcano, (std::set<std::string>{"ARP1", "ARP2", "ARP3"}));
    // A scenario without airports must give an empty string and not index into an empty list.
    ScenarioItem empty;
    EXPECT_EQ(empty.GetRandomAirport(), "");
}

TEST_F(CoreTest, CatalogueHolds162BoxesInBuildOrder) {
    Start();
    const auto& boxes = PlayBox::PlayBoxes;
    ASSERT_EQ(boxes.size(), 162u);
    // The fixed boxes come first: two competitions, four world flights and six tutorials. Then
    // follow 30 boxes for each of the five scenarios, 12 + 150 = 162, with the scenario in the
    // ID's second digit and the row number in the last two.
    std::vector<std::string> expected = {"9901", "9902", "0601", "0602", "0603", "0604"};
    for (int i = 1; i <= 6; ++i) expected.push_back("000" + std::to_string(i));
    for (int s = 1; s <= 5; ++s)
        for (int n = 1; n <= 30; ++n) expected.push_back("0" + std::to_string(s) + (n < 10 ? "0" : "") + std::to_string(n));
    // Find looks a box up by its ID, so a duplicate would make one of the two unreachable.
    std::set<std::string> unique;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        EXPECT_EQ(boxes[i]->ID, expected[i]) << i;
        unique.insert(boxes[i]->ID);
    }
    EXPECT_EQ(unique.size(), 162u);
    // Each scenario's 30 rows are 6 missions, 18 challenges and 6 free flights, which gives 30, 90
    // and 30 over the five scenarios.
    std::map<T, int> kinds;
    for (const auto& b : boxes) ++kinds[b->playBoxType];
    EXPECT_EQ(kinds[T::Competition], 2);
    EXPECT_EQ(kinds[T::FlightSimulator], 4);
    EXPECT_EQ(kinds[T::Tutorials], 6);
    EXPECT_EQ(kinds[T::Mission], 30);
    EXPECT_EQ(kinds[T::Challenge], 90);
    EXPECT_EQ(kinds[T::FreeFlight], 30);
}

TEST_F(CoreTest, EveryNextLeadsSomewhere) {
    Start();
    // The scenes a box may name as its successor. The training scene0 and the world scene6 are
    // left out, so a link to either would fail.
    const std::set<std::string> scenes = {"scene1", "scene2", "scene3", "scene4", "scene5"};
    for (const auto& b : PlayBox::PlayBoxes) {
        // A successor is empty, the word nexttab, one of the scenes above or the ID of an existing
        // box. A misspelt ID matches none of these and is reported together with the box that
        // holds it.
        const std::string& n = b->nextID;
        EXPECT_TRUE(n.empty() || n == "nexttab" || scenes.count(n) || PlayBox::Find(n)) << b->ID << " -> " << n;
    }
    // A competition leads back to itself. The other samples cover the end of the tutorials, the
    // end of a tab, a plain step to the next row, the passage to the next scenario and the end of
    // the last one.
    EXPECT_EQ(PlayBox::Find("9901")->nextID, "9901");
    EXPECT_EQ(PlayBox::Find("9902")->nextID, "9902");
    EXPECT_EQ(PlayBox::Find("0006")->nextID, "scene1");
    EXPECT_EQ(PlayBox::Find("0106")->nextID, "nexttab");
    EXPECT_EQ(PlayBox::Find("0112")->nextID, "0113");
    EXPECT_EQ(PlayBox::Find("0424")->nextID, "scene5");
    EXPECT_EQ(PlayBox::Find("0524")->nextID, "");
}

TEST_F(CoreTest, OnlineBoxesAndTheirLeaderboards) {
    Start();
    std::map<std::string, std::string> online;
    for (const auto& b : PlayBox::PlayBoxes) {
        // The online flag and the leaderboard name must agree in both directions: no online box
        // without a name, and no name on an offline box.
        EXPECT_EQ(b->isOnline, !b->onlineChallengeId.empty()) << b->ID;
        if (b->isOnline) online[b->ID] = b->onlineChallengeId;
    }
    EXPECT_EQ(online, (std::map<std::string, std::string>{{"0124", "maxspeed"}, {"0208", "refuel"}, {"0308", "vertical"},
                                                          {"0407", "hangar"}, {"0509", "flynear"}}));
}

TEST_F(CoreTest, RowsCarryTheirTableValues) {
    Start();
    // The values expected of one row. For challenges the index counts from the first challenge and
    // not from the first row, so row 20 has index 14, six less.
    struct Case {
        const char* id;
        const char* aircraft;
        const char* level;
        const char* oldLevel;
        int tab, index;
        C kind;
        float bronze, silver, gold;
        float hour, base, wind, direction;
        DW_WeatherType weather;
        DW_CloudType clouds;
    };
    using W = DW_WeatherType;
    using K = DW_CloudType;
    // The rows cover both directions of the medals: for a time the gold limit is the lowest, 360
    // against 800 for bronze, and for a speed the highest, 1180 against 1000. The hour 24.2 is
    // kept as written and not wrapped to 0.2.
    const Case cases[] = {
        {"0002", "F18", "tutorial1", "time_Tutorial1", 0, 2, C::LevelTime, 800, 390, 360, 16, 3000, 0, 0, W::Clear, K::None},
        {"0104", "F18", "level1mission04", "time_level1Mission04", 0, 4, C::LevelTime, 600, 200, 180, 11, 1500, 6, 70,
         W::Storm, K::Overcast},
        {"0120", "F18", "level1challenge20", "", 3, 14, C::FastCarrierLanding, 12, 10, 9, 24.2f, 2500, 8, 0, W::Clear,
         K::Few},
        {"0308", "HAR", "level3challenge08", "", 1, 2, C::VerticalLanding, 60, 45, 35, 4.6f, 1500, 0, 0, W::Clear,
         K::Broken},
        {"0422", "F14", "level4challenge22", "", 3, 16, C::MaxSpeed, 1000, 1100, 1180, 9, 3000, 8, 10, W::Storm,
         K::Overcast},
        {"0507", "F4E", "level5challenge07", "", 1, 1, C::TouchAndGo, 1, 2, 3, 16, 3000, 0, 0, W::Clear, K::Few},
        {"0524", "M29", "level5challenge24", "", 3, 18, C::TouchAndGo, 1, 2, 3, 3, 2000, 14, 20, W::Fog, K::Scattered},
    };
    for (const Case& c : cases) {
        const auto b = PlayBox::Find(c.id);
        // Ends the test at a missing box, because the lines below dereference it.
        ASSERT_TRUE(b) << c.id;
        EXPECT_EQ(b->aircraft, c.aircraft) << c.id;
        EXPECT_EQ(b->levelName, c.level) << c.id;
        EXPECT_EQ(b->oldLevelName, c.oldLevel) << c.id;
        EXPECT_EQ(b->tab, c.tab) << c.id;
        EXPECT_EQ(b->index, c.index) << c.id;
        EXPECT_EQ(b->challengerType, c.kind) << c.id;
        EXPECT_EQ(b->bronze, c.bronze) << c.id;
        EXPECT_EQ(b->silver, c.silver) << c.id;
        EXPECT_EQ(b->gold, c.gold) << c.id;
        ASSERT_TRUE(b->weather) << c.id;
        EXPECT_FLOAT_EQ(b->weather->TimeUTC, c.hour) << c.id;
        EXPECT_EQ(b->weather->CloudsBase, c.base) << c.id;
        EXPECT_EQ(b->weather->Wind, c.wind) << c.id;
        EXPECT_EQ(b->weather->WindDirection, c.direction) << c.id;
        EXPECT_EQ(b->weather->WeatherType, c.weather) << c.id;
        EXPECT_EQ(b->weather->CloudType, c.clouds) << c.id;
    }
    // each row owns its weather
    EXPECT_NE(PlayBox::Find("0125")->weather, PlayBox::Find("0126")->weather);
}

TEST_F(CoreTest, FreeFlightsTakeTheirTextsFromTheStem) {
    // The text keys use the stem of the level name: flyover_PLT and flyover_ARC both read the
    // flyover keys. The scenario's ID is a key as well, which is how Artic becomes Arctic in the
    // full title.
    UseTexts(WriteTexts(R"({"flyoverButtonDescr": "Fly over", "flyoverBoxDescr": "Over the scenery",
        "carrierfinalButtonDescr": "Approach", "carrierfinalBoxDescr": "On final", "Artic": "Arctic"})"));
    Start();
    std::vector<std::string> levels;
    // Rows 25 to 30 are the free flights and are numbered from 1, so row 30 is shown as FREE
    // FLIGHT 06.
    for (int n = 25; n <= 30; ++n) {
        const auto b = PlayBox::Find("03" + std::to_string(n));
        EXPECT_EQ(b->tab, 4);
        EXPECT_EQ(b->playBoxType, T::FreeFlight);
        EXPECT_TRUE(b->aircraft.empty());
        levels.push_back(b->levelName);
    }
    EXPECT_EQ(levels, (std::vector<std::string>{"carrierfinal", "carriertakeoff", "carrierlanding", "airportfinal",
                                                "airporttakeoff", "flyover_PLT"}));
    const auto plt = PlayBox::Find("0330");
    EXPECT_EQ(plt->ButtonTitle, "Fly over");
    EXPECT_EQ(plt->BoxDescription, "Over the scenery");
    EXPECT_EQ(plt->FullTitleAndNumber, "Arctic // FREE FLIGHT 06");
    const auto arc = PlayBox::Find("0430");
    EXPECT_EQ(arc->levelName, "flyover_ARC");
    EXPECT_EQ(arc->Title, "Fly over");
    const auto cf = PlayBox::Find("0125");
    EXPECT_EQ(cf->ButtonTitle, "Approach");
    EXPECT_EQ(cf->ButtonDescription, "On final");
    EXPECT_EQ(cf->TitleAndNumber, "FREE FLIGHT 01");
}

TEST_F(CoreTest, TutorialAndMissionTexts) {
    // There is deliberately no BoxDescr text for level2mission03, so that the fallback to the
    // button description is exercised.
    UseTexts(WriteTexts(R"({"tutorial": "Lesson", "mission": "Sortie", "tutorials": "School", "Canyon": "The Canyon",
        "tutorial2ButtonDescr": "Launch", "tutorial2BoxDescr": "Launch from the deck",
        "level2mission03ButtonDescr": "Escort"})"));
    Start();
    // The shown number comes from the row and not from the level name: box 0003 plays tutorial2
    // yet is called TRAINING 03 and Lesson 3.
    const auto t3 = PlayBox::Find("0003");
    EXPECT_EQ(t3->levelName, "tutorial2");
    EXPECT_EQ(t3->TitleAndNumber, "TRAINING 03");
    EXPECT_EQ(t3->BoxTitle, "Lesson 3");
    EXPECT_EQ(t3->ButtonTitle, "Lesson");
    EXPECT_EQ(t3->Title, "Launch");
    EXPECT_EQ(t3->BoxDescription, "Launch from the deck");
    EXPECT_EQ(t3->FullTitleAndNumber, "School // TRAINING 03");
    const auto m = PlayBox::Find("0203");
    EXPECT_EQ(m->BoxTitle, "Sortie 3");
    EXPECT_EQ(m->FullTitleAndNumber, "The Canyon // MISSION 03");
    EXPECT_EQ(m->BoxDescription, "Escort");  // no BoxDescr key: the button description
}

TEST_F(CoreTest, ChallengeAndCompetitionTexts) {
    UseTexts(WriteTexts(R"({"challengeHitPointTitle": "Hit", "challengeHitPointDescr": "Touch the point",
        "fastlandingButtonTitle": "Fast", "fastlandingButtonDescr": "Ten landings"})"));
    Start();
    // Challenge texts are looked up by the kind of challenge and not by the level. The number
    // starts after the six missions, so row 10 is CHALLENGE 04.
    const auto c = PlayBox::Find("0110");
    EXPECT_EQ(c->ButtonTitle, "Hit");
    EXPECT_EQ(c->Title, "Hit");
    EXPECT_EQ(c->BoxDescription, "Touch the point");
    EXPECT_EQ(c->TitleAndNumber, "CHALLENGE 04");
    const auto f = PlayBox::Find("9901");
    EXPECT_EQ(f->TitleAndNumber, "Fast");
    EXPECT_EQ(f->BoxDescription, "Ten landings");
    // The random aircraft is a property of single boxes and not of a whole type: among the world
    // flights 0603 has it and 0602 does not.
    EXPECT_TRUE(f->randomAircraft);
    EXPECT_TRUE(PlayBox::Find("0603")->randomAircraft);
    EXPECT_FALSE(PlayBox::Find("0602")->randomAircraft);
}

TEST_F(CoreTest, SavedWorldFlightShowsWhereItResumes) {
    UseTexts(WriteTexts(R"({"level6mission01ButtonDescr": "My plan", "Continue": "Continue from"})"));
    // The saved flight has to be stored before Start, because the description is composed when the
    // boxes are loaded.
    Prefs::SetString("ContinueData_Aircraft", "F18");
    Prefs::SetFloat("ContinueData_Latitude", 45.63f);
    Prefs::SetFloat("ContinueData_Longitude", -8.72f);
    Start();
    // The sign of a coordinate becomes its letter and the number is cut to one decimal place:
    // -8.72 is shown as 8.7W.
    EXPECT_EQ(PlayBox::Find("0601")->BoxDescription, "My plan\nContinue from 45.6N 8.7W");
    // Removing the aircraft key alone is enough to drop the resume line, although latitude and
    // longitude are still stored. The reload is needed because the old text stays in the box
    // already built.
    Prefs::DeleteKey("ContinueData_Aircraft");
    PlayBox::LoadPlayBoxes();
    EXPECT_EQ(PlayBox::Find("0601")->BoxDescription, "My plan");
}

// Gives noon UTC on a calendar date. The tm structure counts years from 1900 and months from 0,
// and timegm reads it as UTC where mktime would apply the machine's time zone.
std::time_t utc(int year, int month, int day) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = 12;
    return timegm(&t);
}

TEST_F(CoreTest, WeeklyRouteFollowsTheUtcWeek) {
    Start();
    ASSERT_GE(DW_Main::Airports.size(), 3u);
    // Sets the clock, rebuilds the boxes and returns the route text. The order matters, since the
    // route is chosen during the load. The clock captures the time by value because it stays
    // installed after the call.
    auto routeOn = [](std::time_t when) {
        PlayBox::UtcNow = [when] { return when; };
        PlayBox::LoadPlayBoxes();
        return PlayBox::Find("0604")->BoxDescription;
    };
    // 1 January has day index 0 and falls in week (0 + 1) / 7 = 0, and 7 January has index 6 and
    // falls in week 1. The first week is thus a day shorter than the others.
    const std::string jan1 = routeOn(utc(2026, 1, 1));
    const std::string jan7 = routeOn(utc(2026, 1, 7));
    EXPECT_EQ(jan1.rfind("From: ", 0), 0u) << jan1;
    EXPECT_NE(jan1.find("\nTo: "), std::string::npos) << jan1;
    EXPECT_NE(jan1, jan7);
    // 8 to 13 January have the indices 7 to 12 and stay in week 1; 14 January gives 14 / 7 = 2, so
    // the route may change.
    for (int day = 8; day <= 13; ++day) EXPECT_EQ(routeOn(utc(2026, 1, day)), jan7) << day;
    EXPECT_NE(routeOn(utc(2026, 1, 14)), jan7);
    // the route names the airports the world database picks for that week
    const auto [from, to] = DW_Main::WeeklyChallengeIndices(2026, 1);
    const auto& a = *DW_Main::Airports[std::size_t(from)];
    const auto& b = *DW_Main::Airports[std::size_t(to)];
    EXPECT_EQ(jan7, "From: " + a.Ident + " " + a.Name + "\nTo: " + b.Ident + " " + b.Name);
}

TEST(WeekOfYearTest, DayOfYearDividedBySeven) {
    // The day index counts from 0 and one is added before the division, so index 5 gives 6 / 7 = 0
    // and index 6 gives 1. The last pair is the final day of a leap year, 366 / 7 = 52.
    const std::pair<int, int> cases[] = {{0, 0}, {5, 0}, {6, 1}, {12, 1}, {13, 2}, {364, 52}, {365, 52}};
    for (const auto& [yday, week] : cases) {
        std::tm t{};
        t.tm_yday = yday;
        EXPECT_EQ(PlayBox::WeekOfYear(t), week) << yday;
    }
}

TEST_F(CoreTest, CompetitionScenesAreRandomStandardScenes) {
    Start();
    const auto comp = PlayBox::Find("9902");
    std::set<std::string> scenes;
    // A competition draws a scene on each call. With five scenes drawn evenly, 300 calls miss one
    // with negligible probability.
    for (int i = 0; i < 300; ++i) scenes.insert(comp->sceneName());
    EXPECT_EQ(scenes, (std::set<std::string>{"scene1", "scene2", "scene3", "scene4", "scene5"}));
    EXPECT_EQ(PlayBox::Find("0003")->sceneName(), "scene0");
}

TEST_F(CoreTest, BoxAircraftAndInitialFuel) {
    Start();
    // The player's own choice. Boxes without an aircraft of their own fall back to it, while
    // mission 0201 keeps its F14.
    Master::Aircraft = "A6";
    EXPECT_EQ(PlayBox::Find("0125")->AircraftItem()->ID, "A6");  // free flight: the player's aircraft
    EXPECT_EQ(PlayBox::Find("0201")->AircraftItem()->ID, "F14");
    EXPECT_FLOAT_EQ(PlayBox::Find("0201")->InitialFuel(), 7290.0f);  // missions: full internal tanks
    const auto a6 = aircraft("A6");
    a6->SetSettingFuel(0.5f);
    // A free flight takes the player's fuel setting, unlike the mission above, which ignores it
    // and starts with full internal tanks.
    EXPECT_FLOAT_EQ(PlayBox::Find("0125")->InitialFuel(), a6->GetFuelKg(0.5f));
    // The competition's starting fuel is checked against the limits of the chosen A6 and not
    // against a fixed figure, over repeated calls.
    for (int i = 0; i < 50; ++i) {
        const float fuel = PlayBox::Find("9901")->InitialFuel();
        EXPECT_GE(fuel, a6->MinFuel());
        EXPECT_LE(fuel, a6->MaxFuel());
    }
    // A box whose aircraft is not in the catalogue must answer with null and zero fuel and not
    // fail. It is built by hand, so the catalogue itself stays unchanged.
    PlayBox ghost("0999", "X99", "scene1", 0, 1, "ghost", "", "", T::Mission, nullptr);
    EXPECT_EQ(ghost.AircraftItem(), nullptr);
    EXPECT_FLOAT_EQ(ghost.InitialFuel(), 0.0f);
}

TEST_F(CoreTest, ConstructorsDefaults) {
    Start();
    // The short form, used for boxes without medals: the challenge kind falls back to Score, the
    // three limits to zero and the box is offline.
    PlayBox first("0999", "F18", "scene1", 0, 1, "x", "", "", T::Mission, nullptr);
    EXPECT_EQ(first.challengerType, C::Score);
    EXPECT_EQ(first.bronze + first.silver + first.gold, 0.0f);
    EXPECT_FALSE(first.isOnline);
    EXPECT_TRUE(first.onlineChallengeId.empty());
    // The long form takes the leaderboard name last. An empty name leaves the box offline, in line
    // with the rule checked for the whole catalogue.
    PlayBox third("0999", "F18", "scene1", 1, 1, "x", "", "", T::Challenge, nullptr, C::MaxSpeed, 1, 2, 3, "");
    EXPECT_FALSE(third.isOnline);
    EXPECT_FALSE(third.locked);
}

TEST_F(CoreTest, FreshInstallLocksLaterChallengeTabs) {
    Start();
    for (const auto& b : PlayBox::PlayBoxes) {
        EXPECT_EQ(b->record, 0.0f) << b->ID;
        // Without any record the first challenge tab is open and the later two are locked.
        // Missions, tutorials and free flights are open from the start.
        EXPECT_EQ(b->locked, b->playBoxType == T::Challenge && b->tab >= 2) << b->ID;
    }
}

// Gold on n challenges of Islands' first tab: 3 stars each; a silver adds 2.
void starsOnFirstTab(int stars) {
    // Row 7 is the first challenge. The loop spends whole groups of three stars on rows from there
    // on, and the one or two left over go to row 12, so it works up to 17 stars before the two
    // collide.
    int n = 7;
    for (; stars >= 3; stars -= 3, ++n) {
        const auto b = PlayBox::Find("01" + std::string(n < 10 ? "0" : "") + std::to_string(n));
        // For a speed a high record wins gold, for the other kinds here a low one. The low value
        // is 0.001 and not 0, because 0 is what a box without a record holds.
        Prefs::SetFloat(b->RecordKey(), b->challengerType == C::MaxSpeed ? 10000.0f : 0.001f);
    }
    if (stars == 2) Prefs::SetFloat("score_level1challenge12", 100.0f);  // 0112 Transfert 150/120/90: silver
    // 149 is just inside the bronze limit of 150 and misses the silver one of 120, which makes one
    // star.
    if (stars == 1) Prefs::SetFloat("score_level1challenge12", 149.0f);
}

TEST_F(CoreTest, SecondTabOpensWithSixStarsOnTheFirst) {
    Start();
    struct Case {
        int stars;
        bool locked;
    };
    for (const Case c : {Case{5, true}, Case{6, false}}) {
        // The records of the previous case must go first. The case of 5 stars leaves a silver on
        // row 12, and with it the case of 6 would count 8.
        for (int n = 7; n <= 12; ++n) Prefs::DeleteKey("score_level1challenge" + std::string(n < 10 ? "0" : "") + std::to_string(n));
        starsOnFirstTab(c.stars);
        // Stars and locks are worked out from the stored records on loading, so the new records
        // count from here on.
        PlayBox::LoadPlayBoxes();
        EXPECT_EQ(PlayBox::GetTabStars("scene1", 1), c.stars);
        EXPECT_EQ(PlayBox::Find("0113")->locked, c.locked) << c.stars;
        EXPECT_TRUE(PlayBox::Find("0119")->locked) << "the third tab needs the second's stars";
        EXPECT_TRUE(PlayBox::Find("0213")->locked) << "another scenario is not affected";
    }
}

}  // namespace
