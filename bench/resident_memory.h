// The process's resident memory, for the benches that measure its growth.
#pragma once

#include <cstdio>

#include <unistd.h>

// Kilobytes resident now (0 where /proc cannot be read).
inline long RssKb() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}
