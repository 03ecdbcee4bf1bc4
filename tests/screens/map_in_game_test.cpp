// The world flight simulator's in-flight map: which points of the loaded two-by-two cell window it
// shows and where (the west and south edges inside, the east and north ones outside), the pins of
// the airports and generated route points inside, the aircraft's pin, and a tap on a pin making
// it the navigation target; near a pole only the aircraft.
#include "screens_fixture.h"

#include <algorithm>

#include "frontend/map_in_game.h"
#include "terrain/dw_streamed_world.h"
#include "world/dw_coordinate.h"
#include "world/dw_main.h"
#include "world/dw_navigation.h"

namespace {

// Cell (qx, qy) has its south-west corner at DW_Coordinate(qx, qy); the window spans two cells
// each way, 11.25 degrees of longitude, drawn in a square of 560 units.
struct EdgeCase {
    const char* name;
    float dLongitude, dLatitudeCells;  // from the window's south-west corner: degrees, cells
    bool inside;
    float x, y;  // UI units from the map's centre, when inside
};
void PrintTo(const EdgeCase& c, std::ostream* os) { *os << c.name; }

class MapWindow : public ::testing::TestWithParam<EdgeCase> {};

TEST_P(MapWindow, WestAndSouthEdgesInsideEastAndNorthOutside) {
    const EdgeCase& c = GetParam();
    const int qx = 33, qy = 28;  // the window over northern Italy
    const DW_Coordinate sw(qx, qy), ne(qx + 2, qy + 2), mid(qx + 1, qy + 1);
    const float lat = c.dLatitudeCells == 0 ? sw.Latitude : c.dLatitudeCells == 1 ? mid.Latitude : ne.Latitude;
    float x = 0, y = 0;
    EXPECT_EQ(MapInGame::MapPoint(qx, qy, lat, sw.Longitude + c.dLongitude, x, y), c.inside);
    if (c.inside) {
        EXPECT_NEAR(x, c.x, 0.05f);
        EXPECT_NEAR(y, c.y, 0.05f);
    }
}

INSTANTIATE_TEST_SUITE_P(Edges, MapWindow,
                         ::testing::Values(EdgeCase{"SouthWestCorner", 0, 0, true, -280, -280},
                                           EdgeCase{"Middle", 5.625f, 1, true, 0, 0},
                                           EdgeCase{"EastEdge", 11.25f, 1, false, 0, 0},
                                           EdgeCase{"NorthEdge", 5.625f, 2, false, 0, 0},
                                           EdgeCase{"WestOfTheWindow", -0.01f, 1, false, 0, 0}),
                         [](const auto& i) { return std::string(i.param.name); });

class MapPins : public ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        world = engine::GameObject::Create("World")->AddComponent<DW_StreamedWorld>();
        world->TerrainMode = DW_TerrainMode::Standard;
        world->QuadroX = 33;
        world->QuadroY = 28;
        nav = engine::GameObject::Create("Navigation")->AddComponent<DW_NavigationManager>();
        const DW_Coordinate sw(33, 28), mid(34, 29), ne(35, 30);
        world->SetCurrentPosition(mid.Latitude, mid.Longitude);
        inside = std::make_shared<DW_Airport>();
        inside->Ident = "ZZIN";
        inside->uid = "ZZIN";
        inside->Latitude = mid.Latitude;
        inside->Longitude = mid.Longitude + 1;
        outside = std::make_shared<DW_Airport>();
        outside->Ident = "ZZOUT";
        outside->uid = "ZZOUT";
        outside->Latitude = mid.Latitude;
        outside->Longitude = ne.Longitude + 0.5f;  // east of the window
        DW_Main::Airports.push_back(inside);
        DW_Main::Airports.push_back(outside);
        map = BuildMapInGame(*rootObj);
        map->gameObject().SetActive(true);
    }
    void TearDown() override {
        auto& a = DW_Main::Airports;
        a.erase(std::remove_if(a.begin(), a.end(), [&](const DW_AirportPtr& p) { return p == inside || p == outside; }),
                a.end());
        ScreensTest::TearDown();
    }
    const MapInGame::Pin* Find(const std::string& id) const {
        for (const MapInGame::Pin& p : map->pins)
            if (p.id == id) return &p;
        return nullptr;
    }
    DW_StreamedWorld* world = nullptr;
    DW_NavigationManager* nav = nullptr;
    MapInGame* map = nullptr;
    DW_AirportPtr inside, outside;
};

TEST_F(MapPins, AirportsOfTheWindowTheAircraftAndATapThatTargets) {
    map->UpdateEvery();  // the first update prepares the window
    ASSERT_TRUE(Find("ZZIN"));
    EXPECT_FALSE(Find("ZZOUT")) << "east of the window";
    const MapInGame::Pin* me = Find("me");
    ASSERT_TRUE(me);
    EXPECT_NEAR(me->object->transform().localPosition().x, 0, 0.05f) << "the aircraft in the middle";
    for (const MapInGame::Pin& p : map->pins) {
        if (!p.waypoint) continue;
        float x = 0, y = 0;
        EXPECT_TRUE(MapInGame::MapPoint(33, 28, p.waypoint->Latitude, p.waypoint->Longitude, x, y)) << p.id;
    }
    EXPECT_EQ(map->currentCoordinate->text(),
              DW_Coordinate::FormatCoordinate(world->CurrentLatitude(), world->CurrentLongitude()));
    // the player's tap on the pin: the navigation target and the label
    map->MapSelectionChanged(*Find("ZZIN"));
    EXPECT_EQ(nav->CurrentWaypoint(), inside);
    EXPECT_EQ(map->customNaviLabel->text(), "ZZIN");
    // the window moves: prepared again, the target kept marked
    world->QuadroX = 40;
    map->UpdateEvery();
    EXPECT_FALSE(Find("ZZIN"));
    EXPECT_EQ(map->lastQuadroX, 40);
}

TEST_F(MapPins, NearAPoleOnlyTheAircraft) {
    world->TerrainMode = DW_TerrainMode::Polar;
    map->UpdateEvery();
    ASSERT_EQ(map->pins.size(), 1u);
    EXPECT_EQ(map->pins[0].id, "me");
}

}  // namespace
