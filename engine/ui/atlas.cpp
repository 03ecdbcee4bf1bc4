/*
 * Sprites are painted by small functions that give a colour for a point (u, v) of a unit cell, and
 * their pixels are packed into one image. The shape helpers return coverage, Over and Solid turn
 * coverage into colour layers, and BuildDefault passes the resulting painters to UIAtlas::Add. Add
 * samples a painter at once, writes the pixels at a packing cursor (x_, y_, shelf_) and records
 * the rectangle by name for GetSprite. The cursor moves forward with each sprite placed, so the
 * order of the Add calls decides the layout. LoadFromFiles replaces the image and the sprite table
 * together with ones read from disk.
 */
#include "engine/ui/atlas.h"

#include <cmath>
#include <fstream>
#include <set>

#include "engine/base/json.h"

#include "engine/base/log.h"

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979f;

// Coverage helpers in the unit cell (u right, v up); 1 inside, 0 outside, soft over `aa`.
float Step(float d, float aa = 0.02f) { return std::clamp(0.5f - d / aa, 0.0f, 1.0f); }
float Circle(float u, float v, float cx, float cy, float r) { return Step(std::hypot(u - cx, v - cy) - r); }
// The distance to the circle of radius r is folded by fabs, so r is the middle of the band and w
// its full width: r = 0.38 and w = 0.06 cover radii 0.35 to 0.41.
float Ring(float u, float v, float cx, float cy, float r, float w) {
    return Step(std::fabs(std::hypot(u - cx, v - cy) - r) - w * 0.5f);
}
// Signed distance to a rounded box. The half sizes are first shrunk by round, and the distance to
// that core minus round gives the rounded outline. Keep round at or below half the shorter side;
// at exactly half, the core has no thickness left and the ends become semicircles.
float Box(float u, float v, float x0, float y0, float x1, float y1, float round = 0) {
    float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2, hx = (x1 - x0) / 2 - round, hy = (y1 - y0) / 2 - round;
    float dx = std::max(std::fabs(u - cx) - hx, 0.0f), dy = std::max(std::fabs(v - cy) - hy, 0.0f);
    float outside = std::hypot(dx, dy) - round;
    // Over the core dx and dy are both 0, so the outside formula would give -round at every point
    // there, which is 0 for a square box and would read as half covered. This one gives the true
    // negative distance to the nearest side.
    float inside = std::min(std::max(std::fabs(u - cx) - hx - round, std::fabs(v - cy) - hy - round), 0.0f);
    return Step(dx > 0 || dy > 0 ? outside : inside);
}
// Convex or star-shaped polygon by ray crossing, with a crude edge softening.
float Polygon(float u, float v, const std::vector<Vector2>& pts) {
    bool in = false;
    // Even-odd rule: each edge that crosses the horizontal line through v to the right of u flips
    // the result. j trails i by one and starts at the last point, which closes the outline, so
    // callers don't repeat the first point.
    for (std::size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
        // The first test also protects the division below: it passes only if the two ends lie on
        // different sides of v, so their y values differ.
        if (((pts[i].y > v) != (pts[j].y > v)) &&
            (u < (pts[j].x - pts[i].x) * (v - pts[i].y) / (pts[j].y - pts[i].y) + pts[i].x))
            in = !in;
    }
    // The answer is 0 or 1 with no ramp. Smooth polygon edges come from the averaging of samples
    // in Add.
    return in ? 1.0f : 0.0f;
}
// Ten corners, 36 degrees apart, starting at the top. Even ones lie at r and odd ones at r *
// inner, so r = 0.46 puts the notches at about 0.207.
std::vector<Vector2> StarPoints(float cx, float cy, float r, float inner = 0.45f) {
    std::vector<Vector2> p;
    for (int k = 0; k < 10; ++k) {
        float a = kPi / 2 + k * kPi / 5;
        float rr = k % 2 ? r * inner : r;
        p.push_back({cx + rr * std::cos(a), cy + rr * std::sin(a)});
    }
    return p;
}
// Lays src over dst with straight (not premultiplied) alpha, cov scaling the alpha of src. The
// colour sums are weighted by alpha, so they are divided by the final alpha; a result with no
// alpha returns early to avoid dividing by zero.
Color Over(Color dst, Color src, float cov) {
    src.a *= cov;
    float a = src.a + dst.a * (1 - src.a);
    if (a <= 0) return Color::Clear();
    return {(src.r * src.a + dst.r * dst.a * (1 - src.a)) / a, (src.g * src.a + dst.g * dst.a * (1 - src.a)) / a,
            (src.b * src.a + dst.b * dst.a * (1 - src.a)) / a, a};
}

const Color kWhite = Color::White();
const Color kGold = Color::FromRGB(0xF2C230);
const Color kSilver = Color::FromRGB(0xC8CCD2);
const Color kBronze = Color::FromRGB(0xC0763A);
const Color kGrey = Color::FromRGB(0x5A5F66);
const Color kSky = Color::FromRGB(0x3DA5F4);
const Color kCloud = Color::FromRGB(0xE6EBF0);
const Color kRain = Color::FromRGB(0x3D7BF4);
const Color kGreen = Color::FromRGB(0x30D158);
const Color kRed = Color::FromRGB(0xFF3B30);
const Color kAmber = Color::FromRGB(0xFFB000);

Color Solid(Color c, float cov) { return Over(Color::Clear(), c, cov); }

// The sprite is called time + suffix, and the same suffix picks the layers, so a new kind of
// weather needs a branch here as well as an entry in the loop of BuildDefault. An empty suffix
// leaves the sun or moon alone. Later layers cover earlier ones, which puts the cloud in front of
// the sun.
void AddWeather(UIAtlas& a, const std::string& time, const std::string& suffix) {
    bool night = time == "night";
    a.Add(time + suffix, 64, 64, [=](float u, float v) {
        Color c = Color::Clear();
        if (night) {
            // A crescent: the moon's disc times the inverse of a smaller disc shifted up and to
            // the right.
            float moon = Circle(u, v, 0.42f, 0.62f, 0.26f) * (1 - Circle(u, v, 0.54f, 0.70f, 0.22f));
            c = Over(c, kSilver, moon);
        } else {
            c = Over(c, kGold, Circle(u, v, 0.42f, 0.62f, 0.22f));
            for (int k = 0; k < 8; ++k) {
                float ang = k * kPi / 4, x = 0.42f + 0.32f * std::cos(ang), y = 0.62f + 0.32f * std::sin(ang);
                c = Over(c, kGold, Circle(u, v, x, y, 0.04f));
            }
        }
        if (suffix == "_clouds" || suffix == "_rain" || suffix == "_snow") {
            // max joins the parts into one silhouette, so overlaps stay at coverage 1 where a sum
            // would go beyond it.
            float cloud = std::max({Circle(u, v, 0.45f, 0.42f, 0.18f), Circle(u, v, 0.66f, 0.36f, 0.14f),
                                    Box(u, v, 0.22f, 0.22f, 0.82f, 0.36f, 0.06f), Circle(u, v, 0.28f, 0.32f, 0.1f)});
            c = Over(c, suffix == "_clouds" ? kCloud : kGrey, cloud);
        }
        // The drops end at v = 0.18, under the cloud's flat base at 0.22. They are 0.04 wide and
        // 0.18 apart, so the second spans u 0.48 to 0.52.
        if (suffix == "_rain")
            for (int k = 0; k < 3; ++k) c = Over(c, kRain, Box(u, v, 0.3f + k * 0.18f, 0.04f, 0.34f + k * 0.18f, 0.18f, 0.02f));
        if (suffix == "_snow")
            for (int k = 0; k < 3; ++k) c = Over(c, kWhite, Circle(u, v, 0.32f + k * 0.18f, 0.11f, 0.045f));
        if (suffix == "_fog")
            for (int k = 0; k < 3; ++k) c = Over(c, kCloud, Box(u, v, 0.12f, 0.12f + k * 0.13f, 0.88f, 0.19f + k * 0.13f, 0.035f));
        return c;
    });
}

void BuildDefault(UIAtlas& a) {
    a.Add("white", 8, 8, [](float, float) { return kWhite; });
    a.Add("empty", 4, 4, [](float, float) { return Color::Clear(); });
    // Sliced frames: 16-pixel rounded corners stay sharp at any size.
    a.Add("button", 48, 48, [](float u, float v) { return Solid(kWhite, Box(u, v, 0.02f, 0.02f, 0.98f, 0.98f, 0.3f)); }, 16);
    // The border has to contain the whole corner, or stretching would bend it. Here the inset is
    // 0.02 * 48 = 0.96 pixels and the radius 0.3 * 48 = 14.4, together about 15.4, which fits in
    // 16. Check this sum when changing the size, inset or radius.
    a.Add("panel", 48, 48, [](float u, float v) {
        Color c = Solid(Color(0.08f, 0.1f, 0.13f, 0.85f), Box(u, v, 0.02f, 0.02f, 0.98f, 0.98f, 0.3f));
        return c;
    }, 16);
    a.Add("frame", 48, 48, [](float u, float v) {
        // The hole is inset by a further 0.06 and its radius is smaller by the same 0.06, so both
        // corner arcs share a centre and the line keeps an even width of about 2.9 pixels.
        float outer = Box(u, v, 0.02f, 0.02f, 0.98f, 0.98f, 0.3f), inner = Box(u, v, 0.08f, 0.08f, 0.92f, 0.92f, 0.24f);
        return Solid(kWhite, outer * (1 - inner));
    }, 16);
    // The radius equals half the side, so the cell holds a disc. Borders of 15 in 32 pixels leave
    // a strip of 2 in the middle to stretch, which turns the disc into a bar with round ends.
    a.Add("slider_bg", 32, 32, [](float u, float v) { return Solid(kGrey, Box(u, v, 0.05f, 0.05f, 0.95f, 0.95f, 0.45f)); }, 15);
    a.Add("slider_fg", 32, 32, [](float u, float v) { return Solid(kWhite, Box(u, v, 0.05f, 0.05f, 0.95f, 0.95f, 0.45f)); }, 15);
    a.Add("thumb", 64, 64, [](float u, float v) {
        return Over(Solid(kWhite, Circle(u, v, 0.5f, 0.5f, 0.46f)), kGrey, Ring(u, v, 0.5f, 0.5f, 0.38f, 0.06f));
    });
    a.Add("checkbox", 48, 48, [](float u, float v) {
        return Solid(kWhite, Box(u, v, 0.05f, 0.05f, 0.95f, 0.95f, 0.15f) * (1 - Box(u, v, 0.15f, 0.15f, 0.85f, 0.85f, 0.08f)));
    });
    a.Add("checkmark", 48, 48, [](float u, float v) {
        return Solid(kGreen, Polygon(u, v, {{0.15f, 0.5f}, {0.28f, 0.62f}, {0.42f, 0.45f}, {0.78f, 0.85f},
                                             {0.9f, 0.72f}, {0.42f, 0.2f}}));
    });
    a.Add("briefing_check_box_on", 48, 48, [](float u, float v) {
        Color c = Solid(kWhite, Box(u, v, 0.05f, 0.05f, 0.95f, 0.95f, 0.15f) * (1 - Box(u, v, 0.15f, 0.15f, 0.85f, 0.85f, 0.08f)));
        return Over(c, kGreen, Polygon(u, v, {{0.2f, 0.5f}, {0.3f, 0.6f}, {0.43f, 0.45f}, {0.75f, 0.8f}, {0.85f, 0.7f}, {0.43f, 0.25f}}));
    });
    // Arrows used as highlight hints and by the navigation buttons.
    const std::vector<std::pair<std::string, float>> arrows = {{"arrow_up", 0}, {"arrow_right", -kPi / 2},
                                                                {"arrow_down", kPi}, {"arrow_left", kPi / 2}};
    for (const auto& arrow : arrows)
        a.Add(arrow.first, 48, 48, [ang = arrow.second](float u, float v) {
            float x = u - 0.5f, y = v - 0.5f;
            // There is one outline, pointing up, and the sample point is turned by -ang instead of
            // the shape by ang. For arrow_right (ang = -pi/2) the point (0.9, 0.5) becomes (0.5,
            // 0.9), just under the tip at 0.92.
            float ru = std::cos(-ang) * x - std::sin(-ang) * y + 0.5f, rv = std::sin(-ang) * x + std::cos(-ang) * y + 0.5f;
            return Solid(kWhite, Polygon(ru, rv, {{0.5f, 0.92f}, {0.9f, 0.45f}, {0.64f, 0.45f}, {0.64f, 0.08f},
                                                   {0.36f, 0.08f}, {0.36f, 0.45f}, {0.1f, 0.45f}}));
        });
    // The tutorial finger: lifted (with a shadow gap) and pressing (with a touch ring).
    auto finger = [](float u, float v, float lift) {
        // lift raises the lower edges and the palm, while the fingertip stays at v = 0.8. The
        // touch ring of the pressed picture is centred on that height.
        float hand = std::max({Box(u, v, 0.38f, 0.05f + lift, 0.62f, 0.8f, 0.11f), Box(u, v, 0.3f, 0.05f + lift, 0.8f, 0.5f + lift, 0.14f)});
        return Over(Solid(Color(0, 0, 0, 0.5f), hand * 0.6f), Color::FromRGB(0xF6D2B5), hand);
    };
    a.Add("finger_up", 96, 96, [finger](float u, float v) { return finger(u, v, 0.1f); });
    a.Add("finger", 96, 96, [finger](float u, float v) {
        return Over(finger(u, v, 0.0f), kWhite, Ring(u, v, 0.5f, 0.8f, 0.14f, 0.03f) * 0.8f);
    });
    // Star ratings: five stars, half steps.
    for (int s = 0; s <= 10; ++s) {
        if (s == 1) continue;  // no half-star sprite below one star
        char name[16];
        std::snprintf(name, sizeof name, "stars_%d%d", s / 2, (s % 2) * 5);
        a.Add(name, 160, 32, [s, star = StarPoints(0.5f, 0.48f, 0.46f)](float u, float v) {
            Color c = Color::Clear();
            for (int k = 0; k < 5; ++k) {
                float cx = (k + 0.5f) / 5.0f;
                // The cell is five squares side by side, and star k is tested only within its own
                // fifth; u * 5 - k then maps that fifth to 0..1 for the shared outline.
                if (u * 5.0f < k || u * 5.0f > k + 1) continue;
                float in = Polygon(u * 5.0f - k, v, star);
                // A star is gold when both its halves are counted, and a half star is gold left of
                // its centre. With s = 7, stars 0 to 2 are gold, star 3 is gold for u < 0.7 and
                // star 4 is grey.
                float fill = s >= 2 * (k + 1) ? 1.0f : (s == 2 * k + 1 && u < cx) ? 1.0f : 0.0f;
                c = Over(c, fill > 0 ? kGold : kGrey, in);
            }
            return c;
        });
    }
    // Medals and rank badges (m10 lowest to m17 highest: more chevrons, richer metal).
    const std::vector<std::pair<std::string, Color>> medals = {{"medal_gold", kGold}, {"medal_silver", kSilver},
                                                                {"medal_bronze", kBronze}, {"medal_none", kGrey}};
    for (const auto& medal : medals)
        a.Add(medal.first, 64, 64, [col = medal.second, star = StarPoints(0.5f, 0.38f, 0.18f)](float u, float v) {
            // The ribbon goes first so that the disc drawn next hides its lower end.
            Color c = Solid(kRed, Polygon(u, v, {{0.3f, 1.0f}, {0.45f, 0.5f}, {0.55f, 0.5f}, {0.7f, 1.0f}}));
            c = Over(c, col, Circle(u, v, 0.5f, 0.38f, 0.34f));
            return Over(c, kWhite, Polygon(u, v, star) * 0.7f);
        });
    for (int r = 0; r < 8; ++r)
        a.Add("m1" + std::to_string(r), 64, 64, [r](float u, float v) {
            Color metal = r < 3 ? kBronze : r < 6 ? kSilver : kGold;
            Color c = Solid(Color::FromRGB(0x1C2A44), Box(u, v, 0.1f, 0.05f, 0.9f, 0.95f, 0.12f));
            // The count restarts with each metal: 1, 2, 3 for bronze (r 0 to 2), 1, 2, 3 for
            // silver (3 to 5), then 2 and 3 for gold (6 and 7).
            int chevrons = r % 3 + 1 + (r >= 6 ? 1 : 0);
            for (int k = 0; k < chevrons; ++k) {
                float y = 0.25f + k * 0.17f;
                c = Over(c, metal, Polygon(u, v, {{0.2f, y + 0.1f}, {0.5f, y + 0.22f}, {0.8f, y + 0.1f},
                                                   {0.8f, y}, {0.5f, y + 0.12f}, {0.2f, y}}));
            }
            return c;
        });
    // A padlock: a shackle ring over a body with a keyhole.
    a.Add("locked", 64, 64, [](float u, float v) {
        // The ring is cut to its upper part and two straight legs carry it down behind the body,
        // which is painted later. Legs and ring overlap between v = 0.6 and 0.62, hence the limit
        // of 1 on the sum below.
        const float shackle = Ring(u, v, 0.5f, 0.62f, 0.2f, 0.08f) * (v > 0.6f ? 1.0f : 0.0f) +
                              Box(u, v, 0.26f, 0.45f, 0.34f, 0.62f) + Box(u, v, 0.66f, 0.45f, 0.74f, 0.62f);
        Color c = Solid(kSilver, std::min(shackle, 1.0f));
        c = Over(c, kGold, Box(u, v, 0.18f, 0.08f, 0.82f, 0.5f, 0.06f));
        return Over(c, Color::FromRGB(0x3A2A10), Circle(u, v, 0.5f, 0.32f, 0.06f) + Box(u, v, 0.47f, 0.15f, 0.53f, 0.3f));
    });
    a.Add("new", 64, 32, [](float u, float v) { return Solid(kRed, Box(u, v, 0.02f, 0.05f, 0.98f, 0.95f, 0.2f)); });
    // Weather icons: "day"/"night", alone or with "_fog", "_rain", "_snow", "_clouds".
    for (const char* t : {"day", "night"})
        for (const char* s : {"", "_fog", "_rain", "_snow", "_clouds"}) AddWeather(a, t, s);
    a.Add("icon_meteo_random", 64, 64, [](float u, float v) {
        Color c = Solid(kSky, Ring(u, v, 0.5f, 0.5f, 0.38f, 0.1f));
        return Over(c, kWhite, Polygon(u, v, {{0.42f, 0.3f}, {0.58f, 0.3f}, {0.58f, 0.36f}, {0.42f, 0.36f}}) +
                                    Ring(u, v, 0.5f, 0.6f, 0.12f, 0.06f) * (v > 0.52f ? 1.0f : 0.0f));
    });
    for (int w = 0; w < 3; ++w)
        a.Add("wind" + std::to_string(w), 64, 64, [w](float u, float v) {
            float lines = 0;
            // Strength w draws w + 1 lines, each 0.2 lower and 0.1 shorter than the one above it.
            for (int k = 0; k <= w; ++k) lines = std::max(lines, Box(u, v, 0.1f, 0.7f - k * 0.2f, 0.75f - k * 0.1f, 0.76f - k * 0.2f, 0.03f));
            return Solid(kWhite, lines);
        });
    // Instrument states.
    for (int f = 0; f <= 6; ++f)
        a.Add("FUEL_" + std::to_string(f), 32, 96, [f](float u, float v) {
            Color c = Solid(kWhite, Box(u, v, 0.05f, 0.02f, 0.95f, 0.98f, 0.1f) * (1 - Box(u, v, 0.15f, 0.05f, 0.85f, 0.95f, 0.05f)));
            // The index is the number of bars, filled from the bottom at a pitch of 0.125. FUEL_0
            // is the bare outline and FUEL_1 a single red bar; from 2 on, all bars are green. The
            // sixth ends at v = 0.805, below the inner top edge at 0.95.
            for (int k = 0; k < f; ++k)
                c = Over(c, f <= 1 ? kRed : kGreen, Box(u, v, 0.22f, 0.08f + k * 0.125f, 0.78f, 0.18f + k * 0.125f));
            return c;
        });
    // These colours are indexed by the RADAR_ number. The IFLOLS_ pictures share the loop but
    // choose their own: index 1 is green for RADAR_ and amber for IFLOLS_.
    const Color ilsColors[4] = {kGrey, kGreen, kAmber, kRed};
    for (int s = 0; s < 4; ++s) {
        Color col = ilsColors[s];
        a.Add("RADAR_" + std::to_string(s), 48, 48, [col](float u, float v) { return Solid(col, Circle(u, v, 0.5f, 0.5f, 0.4f)); });
        // The landing aid's pictures by sprite index: 0 off (the datum bar alone), 1 high (the
        // ball above the bar), 2 on the glide path (green, on the bar), 3 low (red, below it).
        a.Add("IFLOLS_" + std::to_string(s), 48, 48, [s](float u, float v) {
            Color c = Solid(kGrey, Box(u, v, 0.05f, 0.4f, 0.95f, 0.6f, 0.05f));
            if (s == 0) return c;
            const float y = s == 1 ? 0.78f : s == 2 ? 0.5f : 0.22f;
            return Over(c, s == 1 ? kAmber : s == 2 ? kGreen : kRed, Circle(u, v, 0.5f, y, 0.14f));
        });
    }
    // Map pins and flight-plan marks.
    const std::vector<std::pair<std::string, Color>> pins = {{"pin_airport", kSky}, {"pin_carrier", kAmber},
                                                             {"pin_waypoint", kGreen}, {"pin_city", kSilver}};
    for (const auto& pin : pins)
        a.Add(pin.first, 48, 64, [col = pin.second](float u, float v) {
            // The triangle's wide end at v = 0.55 lies within the disc, so the two join without a
            // step. The point of the pin is at the bottom centre of the cell, (0.5, 0.02).
            float head = Circle(u, v, 0.5f, 0.66f, 0.3f), tip = Polygon(u, v, {{0.26f, 0.55f}, {0.5f, 0.02f}, {0.74f, 0.55f}});
            return Over(Solid(col, std::max(head, tip)), kWhite, Circle(u, v, 0.5f, 0.66f, 0.12f));
        });
    for (const char* n : {"fp_takeoff", "fp_land", "fp_takeoffland"}) {
        std::string name = n;
        a.Add(name, 64, 64, [name](float u, float v) {
            Color c = Solid(kWhite, Box(u, v, 0.05f, 0.05f, 0.95f, 0.15f, 0.03f));
            // Each flag excludes the one name that lacks that leg, so "fp_takeoffland" passes both
            // tests and gets the two mirrored legs.
            bool up = name != "fp_land", down = name != "fp_takeoff";
            if (up) c = Over(c, kSky, Polygon(u, v, {{0.1f, 0.25f}, {0.5f, 0.85f}, {0.55f, 0.7f}, {0.25f, 0.25f}}));
            if (down) c = Over(c, kAmber, Polygon(u, v, {{0.9f, 0.25f}, {0.5f, 0.85f}, {0.45f, 0.7f}, {0.75f, 0.25f}}));
            return c;
        });
    }
    // Rings of the head-up display (flight-path marker, instrument rims).
    a.Add("hud_ring", 64, 64, [](float u, float v) { return Solid(kWhite, Ring(u, v, 0.5f, 0.5f, 0.42f, 0.07f)); });
    // Round control buttons for the touch controls.
    a.Add("btn_round", 96, 96, [](float u, float v) {
        return Over(Solid(Color(0.1f, 0.12f, 0.15f, 0.7f), Circle(u, v, 0.5f, 0.5f, 0.48f)), kWhite, Ring(u, v, 0.5f, 0.5f, 0.44f, 0.04f));
    });
    a.Add("btn_round_pressed", 96, 96, [](float u, float v) {
        return Over(Solid(Color(0.25f, 0.45f, 0.7f, 0.85f), Circle(u, v, 0.5f, 0.5f, 0.48f)), kWhite, Ring(u, v, 0.5f, 0.5f, 0.44f, 0.04f));
    });
}

}  // namespace

UIAtlas::UIAtlas(int size) : image_(size, size) {}

// Built on the first call, which pays for painting all the sprites; later calls return the same
// pointer, and the language makes concurrent first calls wait for one build. The atlas is shared
// and can be modified, so Add or LoadFromFiles on it affects all its users.
UIAtlas* UIAtlas::Default() {
    static UIAtlas* atlas = [] {
        static UIAtlas a;
        BuildDefault(a);
        return &a;
    }();
    return atlas;
}

// Packs in shelves: sprites go left to right, and a new shelf starts below the tallest one of the
// current shelf. paint runs 16 times per pixel, 65,536 times for a 64 x 64 sprite, and is not kept
// afterwards. Adding an existing name redirects it to the new pixels; the old ones keep their
// space.
void UIAtlas::Add(const std::string& name, int w, int h, const Painter& paint, float border) {
    const int size = image_.width();
    // w + 2 counts both margins. In a 1024-pixel atlas with x_ = 980, a 48-pixel sprite would end
    // at 1030, so it opens a new shelf.
    if (x_ + w + 2 > size) {
        x_ = 0;
        y_ += shelf_;
        shelf_ = 0;
    }
    // A sprite that doesn't fit is not registered, so GetSprite returns null for it. The cursor
    // has not moved past it, and a lower sprite added later may still fit.
    if (y_ + h + 2 > image_.height()) {
        LOG_ERROR("sprite atlas is full; sprite " << name << " left out");
        return;
    }
    // One pixel of margin on each side so that bilinear sampling never bleeds between sprites.
    int ox = x_ + 1, oy = y_ + 1;
    constexpr int kSamples = 4;
    for (int py = 0; py < h; ++py)
        for (int px = 0; px < w; ++px) {
            float r = 0, g = 0, b = 0, al = 0;
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx) {
                    // Samples sit at the centres of a 4 x 4 grid in the pixel, so u and v never
                    // reach exactly 0 or 1. Image rows run downwards and v upwards, hence the 1 -
                    // below: row 0 is the top of the picture.
                    float u = (px + (sx + 0.5f) / kSamples) / w;
                    float v = 1.0f - (py + (sy + 0.5f) / kSamples) / h;
                    Color c = paint(u, v);
                    // Colours are summed by alpha so that clear samples don't darken the edges.
                    // With 4 opaque white samples of 16, the sums are 4 and al is 4: the pixel
                    // stays pure white with alpha 4 / 16 = 0.25.
                    r += c.r * c.a;
                    g += c.g * c.a;
                    b += c.b * c.a;
                    al += c.a;
                }
            Color out = al > 0 ? Color(r / al, g / al, b / al, al / (kSamples * kSamples)) : Color::Clear();
            image_.SetPixel(ox + px, oy + py, out);
        }
    SpriteData s;
    s.name = name;
    // The rectangle leaves out the margin: a 48-pixel sprite placed at x_ = 0 is recorded at x =
    // 1, and the cursor moves on to 50.
    s.pixels = {static_cast<float>(ox), static_cast<float>(oy), static_cast<float>(w), static_cast<float>(h)};
    s.borderLeft = s.borderBottom = s.borderRight = s.borderTop = border;
    sprites_[name] = s;
    x_ += w + 2;
    shelf_ = std::max(shelf_, h + 2);
    image_.Touch();
}

// The pointer leads into the sprite table. It survives later Add calls, since an unordered_map
// keeps its elements in place, though adding the same name changes what it points to. A successful
// LoadFromFiles drops the old table, so sprites must be looked up again after it.
const SpriteData* UIAtlas::GetSprite(const std::string& name) const {
    if (name.empty()) return nullptr;
    auto it = sprites_.find(name);
    if (it != sprites_.end()) return &it->second;
    // Shared by all atlases, so a name missing from two of them is logged once.
    static std::set<std::string> logged;
    if (logged.insert(name).second) LOG_DEBUG("sprite " << name << " is not in the atlas");
    return nullptr;
}

std::vector<std::string> UIAtlas::spriteNames() const {
    std::vector<std::string> out;
    for (const auto& [n, s] : sprites_) out.push_back(n);
    // The map has no defined order; sorting makes the list the same from run to run.
    std::sort(out.begin(), out.end());
    return out;
}

// Everything is read into locals first and stored only at the end, so a false return leaves the
// current image and sprites as they were. Success replaces the whole table and doesn't merge:
// names absent from the list are gone.
bool UIAtlas::LoadFromFiles(const std::string& pngPath, const std::string& jsonPath) {
    UIImage img;
    if (!img.LoadFile(pngPath)) return false;
    std::ifstream in(jsonPath);
    // With exceptions turned off, a parse error gives a discarded value. A JSON file that can't be
    // opened reads as empty input and ends up in the same branch.
    nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    if (j.is_discarded() || !j.contains("sprites") || !j["sprites"].is_array()) {
        LOG_WARN("sprite list " << jsonPath << " is not valid; atlas kept");
        return false;
    }
    std::unordered_map<std::string, SpriteData> sprites;
    for (const auto& e : j["sprites"]) {
        // An entry without a text name is skipped and the others still load. is_object comes first
        // because value() throws on anything else.
        if (!e.is_object() || !e.value("name", nlohmann::json()).is_string()) continue;
        SpriteData s;
        s.name = e["name"].get<std::string>();
        // A value of the wrong type is a missing one; the library's value() would throw.
        s.pixels = {JsonFloat(e, "x", 0.0f), JsonFloat(e, "y", 0.0f), JsonFloat(e, "w", 0.0f), JsonFloat(e, "h", 0.0f)};
        if (const Json* b = JsonMember(e, "border"); b && b->is_array() && b->size() == 4) {
            // JsonFloat reads by key, so the four numbers are given names. An element of the wrong
            // type keeps the default of 0, as does the whole border when it isn't an array of
            // four.
            const Json border = {{"l", (*b)[0]}, {"b", (*b)[1]}, {"r", (*b)[2]}, {"t", (*b)[3]}};
            s.borderLeft = JsonFloat(border, "l", s.borderLeft);
            s.borderBottom = JsonFloat(border, "b", s.borderBottom);
            s.borderRight = JsonFloat(border, "r", s.borderRight);
            s.borderTop = JsonFloat(border, "t", s.borderTop);
        }
        // If a name occurs twice in the list, the later entry wins.
        sprites[s.name] = s;
    }
    image_ = std::move(img);
    image_.Touch();
    sprites_ = std::move(sprites);
    return true;
}

}  // namespace engine
