// The aircraft's global state enumerations. Values are stored in replay frames as integers, so
// their order is fixed.
#pragma once

#include <cstdint>

enum eAereoState : std::int32_t {
    INVOLO = 0,           // flying
    APPONTAGGIO = 1,      // touchdown on the deck (one physics step)
    ATTERRAGGIO = 2,      // touchdown on a runway or road (one physics step)
    AMMARAGGIO = 3,       // touchdown on the sea (one physics step)
    DECOLLO = 4,          // lift-off; nothing enters it but the step still handles it
    ATERRA = 5,           // rolling on a runway or road
    INMARE = 6,           // afloat
    INPONTE = 7,          // rolling on the deck
    ATTERRATOBASE = 8,    // stopped on a runway or taxi road
    ATTERRATOHANGAR = 9,  // stopped on the hangar road
    APPONTATO = 10,       // stopped on the deck
    LANCIOPRONTO = 11,    // held on a catapult
    LANCIO = 12,          // catapult stroke
    ESPLOSO = 13,         // destroyed
    COLLISIONETERRA = 14, // crashed on the ground without explosion
    REFUELING = 15,       // held behind a tanker
    AMMARATO = 16,        // ditched; nothing enters it (a water landing ends afloat)
};

inline constexpr int kAereoStateCount = 17;

// Also the swing-wing position: UP spread, TODOWN sweeping back, DOWN swept, TOUP spreading.
enum eGearState : std::int32_t { UP = 0, TODOWN = 1, DOWN = 2, TOUP = 3 };

const char* ToString(eAereoState s);
