// The static world database: cities, airports, buildings, weather stations, flight plans.
#pragma once

class DW_Main {
public:
    // Loads the world database once; a second call returns at once. Never fails: a broken data
    // file is logged and skipped.
    static void Init();
};
