// The fixed play catalogue: 162 boxes in build order.
#include <cstring>
#include <map>

#include "core/play_box.h"
#include "engine/base/log.h"

namespace {

using C = PlayBox::ChallengerType;
using T = PlayBox::PlayBoxType;
using W = DW_WeatherType;
using K = DW_CloudType;

// Aircraft, result kind, thresholds, fixed weather and leaderboard of every tutorial, mission and
// challenge.
struct ScoredRow {
    // Scene and number as two digits each, as boxId builds them, so 0307 is number 7 of scene 3.
    // It is the lookup key and has to be unique: with two equal ids the later row would win.
    const char* id;
    const char* aircraft;
    // Sets how the thresholds are to be read. From bronze to gold they climb for MaxSpeed and
    // TouchAndGo, such as 650, 700, 750 in 0113, and fall for the other kinds, such as 5, 3, 2 in
    // 0108. A new row has to follow the direction of its kind.
    C kind;
    float bronze, silver, gold;
    // Handed to DW_Weather unchanged, fraction included. Row 0120 holds 24.2, so code that reads
    // it can't count on values below 24.
    float hourUtc;
    W weather;
    K clouds;
    float cloudsBase, wind, windDirection;
    // Null for most rows. Scenes 1 to 5 have one named board each, in 0124, 0208, 0308, 0407 and
    // 0509, and a non-null name sends scoredBox to the other constructor.
    const char* leaderboard;
};

// Holds 126 rows: six tutorials, then 24 for each of five scenes, numbers 01 to 06 being missions
// and 07 to 24 challenges. That split isn't stored here but made by the loops in LoadPlayBoxes, so
// both have to agree. Row order has no effect because rows are found by id. Competitions,
// simulator flights and free flights have no row and take their weather from the settings.
const ScoredRow kScored[] = {
    {"0001", "F18", C::LevelTime, 600.0f, 230.0f, 200.0f, 16.0f, W::Clear, K::None, 3000.0f, 0.0f, 0.0f, nullptr},
    {"0002", "F18", C::LevelTime, 800.0f, 390.0f, 360.0f, 16.0f, W::Clear, K::None, 3000.0f, 0.0f, 0.0f, nullptr},
    {"0003", "F18", C::LevelTime, 600.0f, 170.0f, 140.0f, 16.0f, W::Clear, K::None, 3000.0f, 0.0f, 0.0f, nullptr},
    {"0004", "F18", C::LevelTime, 600.0f, 230.0f, 200.0f, 16.0f, W::Clear, K::None, 3000.0f, 0.0f, 0.0f, nullptr},
    {"0005", "F18", C::LevelTime, 600.0f, 200.0f, 180.0f, 16.0f, W::Clear, K::None, 3000.0f, 0.0f, 0.0f, nullptr},
    {"0006", "F18", C::LevelTime, 600.0f, 230.0f, 210.0f, 16.0f, W::Clear, K::None, 3000.0f, 0.0f, 0.0f, nullptr},
    {"0101", "F18", C::LevelTime, 600.0f, 200.0f, 180.0f, 16.0f, W::Clear, K::Few, 3000.0f, 0.0f, 0.0f, nullptr},
    {"0102", "F18", C::LevelTime, 600.0f, 320.0f, 300.0f, 19.6f, W::Clear, K::None, 3000.0f, 0.0f, 0.0f, nullptr},
    {"0103", "F18", C::LevelTime, 600.0f, 140.0f, 120.0f, 15.0f, W::Clear, K::Scattered, 3000.0f, 5.0f, 80.0f, nullptr},
    {"0104", "F18", C::LevelTime, 600.0f, 200.0f, 180.0f, 11.0f, W::Storm, K::Overcast, 1500.0f, 6.0f, 70.0f, nullptr},
    {"0105", "F18", C::LevelTime, 600.0f, 220.0f, 200.0f, 1.0f, W::Clear, K::Few, 3000.0f, 2.0f, 20.0f, nullptr},
    {"0106", "F18", C::LevelTime, 600.0f, 220.0f, 200.0f, 8.6f, W::Clear, K::Broken, 2000.0f, 2.0f, 200.0f, nullptr},
    {"0107", "F18", C::FastCarrierLanding, 130.0f, 110.0f, 90.0f, 17.2f, W::Clear, K::Few, 3000.0f, 0.0f, 0.0f, nullptr},
    {"0108", "F18", C::SoftLanding, 5.0f, 3.0f, 2.0f, 11.0f, W::Clear, K::Scattered, 3000.0f, 0.0f, 0.0f, nullptr},
    {"0109", "F18", C::ShortLanding, 700.0f, 600.0f, 500.0f, 4.2f, W::Clear, K::Few, 3000.0f, 0.0f, 0.0f, nullptr},
    {"0110", "F18", C::HitPoint, 50.0f, 30.0f, 10.0f, 16.6f, W::Clear, K::None, 3000.0f, 0.0f, 0.0f, nullptr},
    {"0111", "F18", C::TakeoffLanding, 150.0f, 120.0f, 90.0f, 22.2f, W::Clear, K::Broken, 2000.0f, 0.0f, 0.0f, nullptr},
    {"0112", "F18", C::Transfert, 150.0f, 120.0f, 90.0f, 14.6f, W::Clear, K::Broken, 3000.0f, 0.0f, 0.0f, nullptr},
    {"0113", "F18", C::MaxSpeed, 650.0f, 700.0f, 750.0f, 11.2f, W::Clear, K::Scattered, 3000.0f, 0.0f, 0.0f, nullptr},
    {"0114", "F18", C::FastCarrierLanding, 130.0f, 110.0f, 90.0f, 16.0f, W::Rain, K::Overcast, 1000.0f, 4.0f, 0.0f, nullptr},
    {"0115", "F18", C::SoftLanding, 5.0f, 3.0f, 2.0f, 18.0f, W::Clear, K::Scattered, 2000.0f, 3.0f, 20.0f, nullptr},
    {"0116", "F18", C::ShortLanding, 700.0f, 600.0f, 500.0f, 21.2f, W::Clear, K::Few, 1500.0f, 4.0f, 90.0f, nullptr},
    {"0117", "F18", C::HitPoint, 50.0f, 30.0f, 10.0f, 4.0f, W::Clear, K::None, 3000.0f, 6.0f, 90.0f, nullptr},
    {"0118", "F18", C::TakeoffLanding, 150.0f, 120.0f, 90.0f, 12.6f, W::Clear, K::Scattered, 2000.0f, 7.0f, 30.0f, nullptr},
    {"0119", "F18", C::Transfert, 210.0f, 180.0f, 150.0f, 22.0f, W::Clear, K::Few, 2500.0f, 6.0f, 45.0f, nullptr},
    {"0120", "F18", C::FastCarrierLanding, 12.0f, 10.0f, 9.0f, 24.2f, W::Clear, K::Few, 2500.0f, 8.0f, 0.0f, nullptr},
    {"0121", "F18", C::SoftLanding, 5.0f, 3.0f, 2.0f, 17.6f, W::Storm, K::Overcast, 1000.0f, 10.0f, 90.0f, nullptr},
    {"0122", "F18", C::ShortLanding, 700.0f, 600.0f, 500.0f, 11.0f, W::Rain, K::Overcast, 1000.0f, 10.0f, 90.0f, nullptr},
    {"0123", "F18", C::HitPoint, 50.0f, 30.0f, 10.0f, 2.2f, W::Fog, K::Few, 2000.0f, 7.0f, 90.0f, nullptr},
    {"0124", "F18", C::MaxSpeed, 900.0f, 950.0f, 1000.0f, 19.6f, W::Clear, K::Few, 2500.0f, 7.0f, 30.0f, "maxspeed"},
    {"0201", "F14", C::LevelTime, 600.0f, 370.0f, 350.0f, 16.2f, W::Clear, K::Few, 3000.0f, 5.0f, 90.0f, nullptr},
    {"0202", "F16", C::LevelTime, 600.0f, 380.0f, 360.0f, 17.0f, W::Clear, K::Broken, 1500.0f, 8.0f, 90.0f, nullptr},
    {"0203", "F14", C::LevelTime, 600.0f, 290.0f, 270.0f, 12.0f, W::Storm, K::Overcast, 2000.0f, 5.0f, 20.0f, nullptr},
    {"0204", "HAR", C::LevelTime, 600.0f, 290.0f, 270.0f, 3.6f, W::Clear, K::Scattered, 2000.0f, 3.0f, 100.0f, nullptr},
    {"0205", "HAR", C::LevelTime, 600.0f, 200.0f, 160.0f, 19.2f, W::Clear, K::Few, 3000.0f, 0.0f, 0.0f, nullptr},
    {"0206", "F16", C::LevelTime, 600.0f, 240.0f, 220.0f, 11.6f, W::Clear, K::Broken, 1500.0f, 10.0f, 200.0f, nullptr},
    {"0207", "F14", C::FlyNear, 50.0f, 30.0f, 10.0f, 19.0f, W::Clear, K::Few, 3000.0f, 2.0f, 0.0f, nullptr},
    {"0208", "F16", C::Refuel, 100.0f, 80.0f, 60.0f, 16.2f, W::Clear, K::Few, 3000.0f, 0.0f, 0.0f, "refuel"},
    {"0209", "F14", C::FastCarrierLanding, 160.0f, 140.0f, 120.0f, 17.0f, W::Clear, K::Broken, 1500.0f, 2.0f, 0.0f, nullptr},
    {"0210", "HAR", C::SoftLanding, 5.0f, 3.0f, 2.0f, 19.6f, W::Clear, K::Few, 3000.0f, 3.0f, 76.0f, nullptr},
    {"0211", "F16", C::ShortLanding, 720.0f, 620.0f, 520.0f, 17.2f, W::Clear, K::Broken, 1500.0f, 4.0f, 0.0f, nullptr},
    {"0212", "HAR", C::MaxSpeed, 500.0f, 550.0f, 600.0f, 12.0f, W::Storm, K::Overcast, 2000.0f, 6.0f, 45.0f, nullptr},
    {"0213", "F16", C::FlyNear, 50.0f, 30.0f, 10.0f, 9.0f, W::Clear, K::None, 3000.0f, 0.0f, 0.0f, nullptr},
    {"0214", "F14", C::HitPoint, 50.0f, 30.0f, 10.0f, 19.0f, W::Clear, K::Few, 3000.0f, 0.0f, 0.0f, nullptr},
    {"0215", "HAR", C::TakeoffLanding, 140.0f, 120.0f, 100.0f, 9.2f, W::Storm, K::Overcast, 3000.0f, 7.0f, 30.0f, nullptr},
    {"0216", "HAR", C::Refuel, 80.0f, 70.0f, 60.0f, 5.6f, W::Clear, K::None, 3000.0f, 7.0f, 0.0f, nullptr},
    {"0217", "F16", C::MaxSpeed, 710.0f, 760.0f, 810.0f, 20.6f, W::Clear, K::Broken, 1500.0f, 8.0f, 45.0f, nullptr},
    {"0218", "F14", C::Transfert, 190.0f, 160.0f, 130.0f, 20.2f, W::Clear, K::Broken, 1500.0f, 9.0f, 20.0f, nullptr},
    {"0219", "HAR", C::FastCarrierLanding, 120.0f, 100.0f, 80.0f, 3.6f, W::Fog, K::Scattered, 2000.0f, 4.0f, 0.0f, nullptr},
    {"0220", "F16", C::SoftLanding, 5.0f, 3.0f, 2.0f, 4.0f, W::Clear, K::Scattered, 2000.0f, 4.0f, 20.0f, nullptr},
    {"0221", "F16", C::ShortLanding, 700.0f, 600.0f, 500.0f, 17.2f, W::Clear, K::Broken, 1500.0f, 4.0f, 90.0f, nullptr},
    {"0222", "F14", C::MaxSpeed, 700.0f, 740.0f, 780.0f, 4.0f, W::Clear, K::Scattered, 2000.0f, 7.0f, 90.0f, nullptr},
    {"0223", "HAR", C::FlyNear, 50.0f, 30.0f, 10.0f, 17.2f, W::Fog, K::Broken, 1500.0f, 8.0f, 0.0f, nullptr},
    {"0224", "F14", C::Refuel, 80.0f, 70.0f, 60.0f, 2.6f, W::Storm, K::Overcast, 2000.0f, 10.0f, 90.0f, nullptr},
    {"0301", "A6", C::LevelTime, 600.0f, 350.0f, 320.0f, 11.2f, W::Fog, K::Broken, 1500.0f, 12.0f, 0.0f, nullptr},
    {"0302", "C2A", C::LevelTime, 600.0f, 370.0f, 340.0f, 12.0f, W::Snow, K::Overcast, 2000.0f, 10.0f, 0.0f, nullptr},
    {"0303", "C2A", C::LevelTime, 600.0f, 420.0f, 360.0f, 16.6f, W::Snow, K::Overcast, 3000.0f, 10.0f, 120.0f, nullptr},
    {"0304", "A6", C::LevelTime, 600.0f, 450.0f, 390.0f, 20.0f, W::Clear, K::Broken, 1500.0f, 12.0f, 220.0f, nullptr},
    {"0305", "F18", C::LevelTime, 600.0f, 360.0f, 300.0f, 12.2f, W::Clear, K::Scattered, 2000.0f, 2.0f, 50.0f, nullptr},
    {"0306", "HAR", C::LevelTime, 600.0f, 300.0f, 270.0f, 4.6f, W::Clear, K::Scattered, 2000.0f, 1.0f, 40.0f, nullptr},
    {"0307", "A6", C::MaxSpeed, 300.0f, 330.0f, 360.0f, 17.2f, W::Clear, K::Overcast, 1500.0f, 0.0f, 0.0f, nullptr},
    {"0308", "HAR", C::VerticalLanding, 60.0f, 45.0f, 35.0f, 4.6f, W::Clear, K::Broken, 1500.0f, 0.0f, 0.0f, "vertical"},
    {"0309", "C2A", C::FlyNear, 50.0f, 30.0f, 10.0f, 9.0f, W::Snow, K::Overcast, 3000.0f, 0.0f, 0.0f, nullptr},
    {"0310", "A6", C::HitPoint, 50.0f, 30.0f, 10.0f, 5.2f, W::Clear, K::None, 3000.0f, 0.0f, 0.0f, nullptr},
    {"0311", "HAR", C::TakeoffLanding, 150.0f, 130.0f, 110.0f, 22.6f, W::Fog, K::Few, 3000.0f, 4.0f, 90.0f, nullptr},
    {"0312", "C2A", C::Transfert, 290.0f, 270.0f, 250.0f, 12.0f, W::Storm, K::Overcast, 2000.0f, 5.0f, 45.0f, nullptr},
    {"0313", "A6", C::FlyNear, 50.0f, 30.0f, 10.0f, 19.6f, W::Clear, K::Few, 3000.0f, 0.0f, 0.0f, nullptr},
    {"0314", "C2A", C::FastCarrierLanding, 150.0f, 130.0f, 110.0f, 17.0f, W::Clear, K::Broken, 1500.0f, 0.0f, 0.0f, nullptr},
    {"0315", "A6", C::SoftLanding, 5.0f, 3.0f, 2.0f, 11.2f, W::Clear, K::Overcast, 1500.0f, 3.0f, 76.0f, nullptr},
    {"0316", "HAR", C::MaxSpeed, 640.0f, 660.0f, 680.0f, 9.6f, W::Snow, K::Overcast, 3000.0f, 4.0f, 40.0f, nullptr},
    {"0317", "HAR", C::VerticalLanding, 70.0f, 60.0f, 50.0f, 3.2f, W::Clear, K::Scattered, 2000.0f, 5.0f, 45.0f, nullptr},
    {"0318", "C2A", C::ShortLanding, 450.0f, 350.0f, 300.0f, 3.0f, W::Snow, K::Overcast, 3000.0f, 6.0f, 90.0f, nullptr},
    {"0319", "C2A", C::HitPoint, 50.0f, 30.0f, 10.0f, 17.0f, W::Clear, K::Overcast, 1500.0f, 3.0f, 90.0f, nullptr},
    {"0320", "A6", C::TakeoffLanding, 160.0f, 140.0f, 120.0f, 3.2f, W::Fog, K::Scattered, 2000.0f, 4.0f, 90.0f, nullptr},
    {"0321", "A6", C::Transfert, 300.0f, 280.0f, 260.0f, 16.6f, W::Snow, K::Overcast, 3000.0f, 5.0f, 30.0f, nullptr},
    {"0322", "HAR", C::FlyNear, 50.0f, 30.0f, 10.0f, 22.2f, W::Fog, K::Few, 3000.0f, 6.0f, 0.0f, nullptr},
    {"0323", "C2A", C::MaxSpeed, 425.0f, 450.0f, 475.0f, 4.6f, W::Clear, K::Broken, 1500.0f, 7.0f, 80.0f, nullptr},
    {"0324", "HAR", C::VerticalLanding, 70.0f, 60.0f, 50.0f, 12.0f, W::Snow, K::Overcast, 2000.0f, 7.0f, 30.0f, nullptr},
    {"0401", "A7", C::LevelTime, 600.0f, 400.0f, 380.0f, 4.0f, W::Clear, K::Scattered, 2000.0f, 2.0f, 0.0f, nullptr},
    {"0402", "F14", C::LevelTime, 600.0f, 270.0f, 240.0f, 12.2f, W::Storm, K::Overcast, 2000.0f, 4.0f, 120.0f, nullptr},
    {"0403", "F18", C::LevelTime, 600.0f, 300.0f, 270.0f, 11.6f, W::Clear, K::Broken, 1500.0f, 3.0f, 210.0f, nullptr},
    {"0404", "F35", C::LevelTime, 600.0f, 200.0f, 180.0f, 3.6f, W::Clear, K::Scattered, 2000.0f, 4.0f, 180.0f, nullptr},
    {"0405", "F35", C::LevelTime, 600.0f, 150.0f, 130.0f, 18.2f, W::Fog, K::Few, 3000.0f, 10.0f, 110.0f, nullptr},
    {"0406", "F14", C::LevelTime, 600.0f, 220.0f, 190.0f, 20.0f, W::Clear, K::Broken, 1500.0f, 2.0f, 170.0f, nullptr},
    {"0407", "F35", C::Hangar, 80.0f, 70.0f, 60.0f, 12.2f, W::Clear, K::Scattered, 2000.0f, 0.0f, 0.0f, "hangar"},
    {"0408", "F14", C::FlyNear, 50.0f, 30.0f, 10.0f, 19.0f, W::Clear, K::Few, 3000.0f, 0.0f, 0.0f, nullptr},
    {"0409", "A7", C::SoftLanding, 5.0f, 3.0f, 2.0f, 11.0f, W::Clear, K::Broken, 1500.0f, 0.0f, 0.0f, nullptr},
    {"0410", "F14", C::ShortLanding, 700.0f, 600.0f, 500.0f, 1.2f, W::Clear, K::Few, 3000.0f, 2.0f, 0.0f, nullptr},
    {"0411", "F14", C::HitPoint, 50.0f, 30.0f, 10.0f, 4.0f, W::Clear, K::Overcast, 1500.0f, 4.0f, 0.0f, nullptr},
    {"0412", "A7", C::MaxSpeed, 340.0f, 370.0f, 400.0f, 11.0f, W::Clear, K::Broken, 1500.0f, 7.0f, 10.0f, nullptr},
    {"0413", "A7", C::FlyNear, 50.0f, 30.0f, 10.0f, 12.0f, W::Clear, K::Scattered, 2000.0f, 5.0f, 90.0f, nullptr},
    {"0414", "F14", C::TakeoffLanding, 110.0f, 100.0f, 90.0f, 4.2f, W::Clear, K::Scattered, 2000.0f, 7.0f, 30.0f, nullptr},
    {"0415", "F35", C::Transfert, 220.0f, 180.0f, 160.0f, 2.6f, W::Clear, K::Overcast, 1500.0f, 8.0f, 40.0f, nullptr},
    {"0416", "F35", C::Hangar, 90.0f, 80.0f, 70.0f, 16.2f, W::Rain, K::Overcast, 2000.0f, 8.0f, 0.0f, nullptr},
    {"0417", "F35", C::MaxSpeed, 800.0f, 850.0f, 900.0f, 20.0f, W::Clear, K::Broken, 1500.0f, 9.0f, 0.0f, nullptr},
    {"0418", "A7", C::FastCarrierLanding, 110.0f, 95.0f, 80.0f, 20.6f, W::Clear, K::Broken, 1500.0f, 10.0f, 0.0f, nullptr},
    {"0419", "F14", C::SoftLanding, 5.0f, 3.0f, 2.0f, 17.6f, W::Clear, K::Broken, 1500.0f, 6.0f, 0.0f, nullptr},
    {"0420", "A7", C::ShortLanding, 450.0f, 400.0f, 350.0f, 11.2f, W::Clear, K::Overcast, 1500.0f, 6.0f, 0.0f, nullptr},
    {"0421", "A7", C::HitPoint, 50.0f, 30.0f, 10.0f, 1.0f, W::Clear, K::Few, 3000.0f, 7.0f, 0.0f, nullptr},
    {"0422", "F14", C::MaxSpeed, 1000.0f, 1100.0f, 1180.0f, 9.0f, W::Storm, K::Overcast, 3000.0f, 8.0f, 10.0f, nullptr},
    {"0423", "F35", C::FlyNear, 50.0f, 30.0f, 10.0f, 18.2f, W::Fog, K::Few, 3000.0f, 11.0f, 90.0f, nullptr},
    {"0424", "F35", C::Hangar, 105.0f, 90.0f, 75.0f, 2.6f, W::Storm, K::Overcast, 2000.0f, 12.0f, 45.0f, nullptr},
    {"0501", "F4E", C::LevelTime, 600.0f, 230.0f, 210.0f, 19.0f, W::Clear, K::Few, 3000.0f, 2.0f, 0.0f, nullptr},
    {"0502", "C2A", C::LevelTime, 600.0f, 425.0f, 405.0f, 3.0f, W::Clear, K::Scattered, 2000.0f, 5.0f, 300.0f, nullptr},
    {"0503", "F4E", C::LevelTime, 600.0f, 260.0f, 240.0f, 17.0f, W::Clear, K::Broken, 1500.0f, 2.0f, 330.0f, nullptr},
    {"0504", "M29", C::LevelTime, 600.0f, 300.0f, 280.0f, 20.0f, W::Clear, K::Broken, 1500.0f, 7.0f, 210.0f, nullptr},
    {"0505", "M29", C::LevelTime, 600.0f, 330.0f, 310.0f, 9.0f, W::Storm, K::Overcast, 3000.0f, 15.0f, 120.0f, nullptr},
    {"0506", "C2A", C::LevelTime, 600.0f, 300.0f, 280.0f, 19.0f, W::Clear, K::Few, 3000.0f, 5.0f, 0.0f, nullptr},
    {"0507", "F4E", C::TouchAndGo, 1.0f, 2.0f, 3.0f, 16.0f, W::Clear, K::Few, 3000.0f, 0.0f, 0.0f, nullptr},
    {"0508", "C2A", C::MaxSpeed, 290.0f, 310.0f, 330.0f, 4.0f, W::Clear, K::Scattered, 2000.0f, 0.0f, 0.0f, nullptr},
    {"0509", "M29", C::FlyNear, 50.0f, 30.0f, 10.0f, 22.0f, W::Clear, K::Few, 3000.0f, 2.0f, 0.0f, "flynear"},
    {"0510", "F4E", C::TakeoffLanding, 120.0f, 105.0f, 90.0f, 11.0f, W::Clear, K::Overcast, 1500.0f, 3.0f, 30.0f, nullptr},
    {"0511", "M29", C::Transfert, 190.0f, 170.0f, 150.0f, 11.0f, W::Clear, K::Broken, 1500.0f, 4.0f, 90.0f, nullptr},
    {"0512", "C2A", C::FastCarrierLanding, 95.0f, 85.0f, 75.0f, 20.0f, W::Fog, K::Broken, 1500.0f, 6.0f, 10.0f, nullptr},
    {"0513", "M29", C::FlyNear, 50.0f, 30.0f, 10.0f, 9.0f, W::Clear, K::None, 3000.0f, 0.0f, 0.0f, nullptr},
    {"0514", "F4E", C::SoftLanding, 5.0f, 3.0f, 2.0f, 20.0f, W::Clear, K::Broken, 1500.0f, 3.0f, 76.0f, nullptr},
    {"0515", "C2A", C::ShortLanding, 350.0f, 300.0f, 250.0f, 2.0f, W::Clear, K::Broken, 1500.0f, 3.0f, 90.0f, nullptr},
    {"0516", "M29", C::MaxSpeed, 800.0f, 820.0f, 840.0f, 12.0f, W::Storm, K::Overcast, 2000.0f, 5.0f, 30.0f, nullptr},
    {"0517", "C2A", C::TouchAndGo, 1.0f, 2.0f, 3.0f, 12.0f, W::Clear, K::Overcast, 2000.0f, 6.0f, 20.0f, nullptr},
    {"0518", "F4E", C::HitPoint, 50.0f, 30.0f, 10.0f, 3.0f, W::Clear, K::Scattered, 2000.0f, 8.0f, 330.0f, nullptr},
    {"0519", "M29", C::TakeoffLanding, 120.0f, 105.0f, 90.0f, 17.0f, W::Clear, K::Broken, 1500.0f, 5.0f, 30.0f, nullptr},
    {"0520", "C2A", C::Transfert, 250.0f, 220.0f, 190.0f, 5.0f, W::Clear, K::None, 3000.0f, 5.0f, 90.0f, nullptr},
    {"0521", "F4E", C::FastCarrierLanding, 65.0f, 55.0f, 45.0f, 18.0f, W::Clear, K::Few, 3000.0f, 6.0f, 0.0f, nullptr},
    {"0522", "C2A", C::FlyNear, 50.0f, 30.0f, 10.0f, 19.0f, W::Storm, K::Overcast, 3000.0f, 9.0f, 90.0f, nullptr},
    {"0523", "F4E", C::MaxSpeed, 660.0f, 680.0f, 700.0f, 16.0f, W::Rain, K::Overcast, 3000.0f, 13.0f, 30.0f, nullptr},
    {"0524", "M29", C::TouchAndGo, 1.0f, 2.0f, 3.0f, 3.0f, W::Fog, K::Scattered, 2000.0f, 14.0f, 20.0f, nullptr},
};

// The index is built on the first call and holds pointers into kScored, which lives as long as the
// program, so the returned reference stays valid.
const ScoredRow& scoredRow(const std::string& id) {
    static const std::map<std::string, const ScoredRow*> byId = [] {
        std::map<std::string, const ScoredRow*> m;
        for (const ScoredRow& r : kScored) m[r.id] = &r;
        return m;
    }();
    // An id without a row makes at() throw std::out_of_range, and nothing in LoadPlayBoxes catches
    // it. A scored box added to the loops therefore needs its row too; otherwise loading stops
    // with part of the list built.
    return *byId.at(id);
}

// Makes a new object for each call, so two scored boxes with equal conditions are still not handed
// the same weather object.
DW_WeatherPtr fixedWeather(const ScoredRow& r) {
    return std::make_shared<DW_Weather>(r.hourUtc, r.weather, r.clouds, r.cloudsBase, r.wind, r.windDirection);
}

// Pads to two digits: 7 becomes 07 and 24 stays 24. Ids and level names depend on this width. It
// suits 0 to 99: a larger number keeps its third digit, and a negative one gets a zero before its
// sign.
std::string two(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

// Scene 2 and number 14 give 0214. The fixed width keeps pairs apart that would otherwise run
// together: 1 and 11 give 0111, while 11 and 1 give 1101.
std::string boxId(int scene, int number) { return two(scene) + two(number); }

// Levels for numbers 25 to 29, the same in each of the five scenes, so a level name alone doesn't
// identify a free flight; the box id does.
const char* const kFreeFlights[] = {"carrierfinal", "carriertakeoff", "carrierlanding", "airportfinal",
                                    "airporttakeoff"};
// Level for number 30, picked by scene: scene 1 takes index 0, streettakeoff, and scene 5 index 4,
// flyover_VLC. One entry per scene is required, as the index isn't checked.
const char* const kSixthFreeFlight[] = {"streettakeoff", "inflightrefuel", "flyover_PLT", "flyover_ARC",
                                        "flyover_VLC"};

// Takes the pointer by value and moves it in, so the list gets its share of ownership without
// another reference count step. Boxes keep the order of these calls.
void add(PlayBoxPtr box) { PlayBox::PlayBoxes.push_back(std::move(box)); }

// A scored row's box; the five with a leaderboard use the online constructor.
PlayBoxPtr scoredBox(const std::string& id, const std::string& scene, int tab, int index, const std::string& level,
                     const std::string& oldLevel, const std::string& next, T type) {
    const ScoredRow& r = scoredRow(id);
    if (r.leaderboard)
        return std::make_shared<PlayBox>(id, r.aircraft, scene, tab, index, level, oldLevel, next, type,
                                         fixedWeather(r), r.kind, r.bronze, r.silver, r.gold, r.leaderboard);
    return std::make_shared<PlayBox>(id, r.aircraft, scene, tab, index, level, oldLevel, next, type, fixedWeather(r),
                                     r.kind, r.bronze, r.silver, r.gold);
}

}  // namespace

// Builds the list anew in a set order: two competitions, four simulator flights, six tutorials,
// then scenes 1 to 5 with six missions, 18 challenges and six free flights each. The next argument
// takes several forms, a box id, a scene name, nexttab or an empty string, and whoever reads it
// has to tell them apart. Calling this again gives the same positions but new objects.
void PlayBox::LoadPlayBoxes() {
    // New lists: a box or list still held elsewhere keeps its contents.
    AchievementsUnlocked = {};
    PlayBoxes = {};
    // 2 + 4 + 6 + 5 * 30 = 162. The number saves reallocation and isn't a limit: with more boxes
    // the vector would still grow.
    PlayBoxes.reserve(162);

    // Competition boxes pass an empty aircraft and scene, and each names itself as next, so 9901
    // leads back to 9901. Ids starting with 99 stay clear of the scene numbers 00 to 06.
    add(std::make_shared<PlayBox>("9901", "", "", 0, 1, "fastlanding", "", "9901", T::Competition,
                                  DW_Weather::GetFromSettings()));
    add(std::make_shared<PlayBox>("9902", "", "", 0, 2, "landingcompetition", "", "9902", T::Competition,
                                  DW_Weather::GetFromSettings()));
    // Scene 6 has no scored rows: these boxes get ids 0601 to 0604 and levels level6mission01 to
    // 04, with an empty next.
    for (int i = 1; i <= 4; ++i) {
        add(std::make_shared<PlayBox>(boxId(6, i), "", "scene6", 0, i, "level6mission" + two(i), "", "",
                                      T::FlightSimulator, DW_Weather::GetFromSettings()));
        // back() is the box just added, 0603, so this has to stay after its add and before the
        // following one.
        if (i == 3) PlayBoxes.back()->randomAircraft = true;
    }
    // Ids and positions count from 1 but level names from 0: i = 2 gives id 0003, level tutorial2,
    // time_Tutorial2 and next 0004. The last tutorial has no tutorial to follow it, so its next is
    // scene1. The level numbers match the score_tutorial0 to score_tutorial5 keys that the
    // tutorial achievement looks for.
    for (int i = 0; i < 6; ++i)
        add(scoredBox(boxId(0, i + 1), "scene0", 0, i + 1, "tutorial" + std::to_string(i),
                      "time_Tutorial" + std::to_string(i), i < 5 ? boxId(0, i + 2) : "scene1", T::Tutorials));

    for (int s = 1; s <= 5; ++s) {
        const std::string scene = "scene" + std::to_string(s);
        const std::string S = std::to_string(s);
        // Scene 2, mission 3 gives id 0203, level level2mission03 and next 0204. Its oldLevel is
        // time_level2Mission03, with a capital M, so it can't be had by putting time_ before the
        // level. Missions sit on tab 0, and the sixth has nexttab instead of an id, because number
        // 7 is on the following tab.
        for (int n = 1; n <= 6; ++n)
            add(scoredBox(boxId(s, n), scene, 0, n, "level" + S + "mission" + two(n), "time_level" + S + "Mission" + two(n),
                          n < 6 ? boxId(s, n + 1) : "nexttab", T::Mission));
        // Challenges keep counting from the missions, so the first is level1challenge07, not 01,
        // and the number in the level name equals the one in the id. They pass an empty oldLevel.
        for (int n = 7; n <= 24; ++n) {
            std::string next = boxId(s, n + 1);
            // Number 25 is a free flight, so the id computed above must not stay for 24. Challenge
            // 0324 gets scene4 instead, and 0524 gets an empty string, as no scored scene follows.
            if (n == 24) next = s < 5 ? "scene" + std::to_string(s + 1) : "";
            // Integer division splits the 18 challenges over three tabs: 7 to 12 on tab 1, 13 to
            // 18 on tab 2, 19 to 24 on tab 3. The index doesn't restart with the tab: 14 gives tab
            // 1 + 7 / 6 = 2 and index 8. Changing the six per tab also changes what GetTabStars
            // adds up.
            add(scoredBox(boxId(s, n), scene, 1 + (n - 7) / 6, n - 6, "level" + S + "challenge" + two(n), "", next,
                          T::Challenge));
        }
        // Free flights share tab 4 and take index 1 to 6. They pass an empty aircraft and next,
        // and they earn no stars, so GetTabStars gives 0 for this tab.
        for (int n = 25; n <= 30; ++n) {
            // Five names are shared and the sixth belongs to the scene: 0225 takes
            // kFreeFlights[0], carrierfinal, and 0230 takes kSixthFreeFlight[1], inflightrefuel.
            // Testing n before indexing keeps 30 out of the five-entry list.
            const std::string level = n < 30 ? kFreeFlights[n - 25] : kSixthFreeFlight[s - 1];
            add(std::make_shared<PlayBox>(boxId(s, n), "", scene, 4, n - 24, level, "", "", T::FreeFlight,
                                          DW_Weather::GetFromSettings()));
        }
    }

    // Has to come after the last box is added, because the stars are summed over PlayBoxes. Run on
    // an empty list it would count 0 and overwrite unfinished star progress in the prefs with 0.
    FirstCheckAchievements();
    LOG_DEBUG("play catalogue: " << PlayBoxes.size() << " boxes");
}
