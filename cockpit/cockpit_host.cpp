/*
 * Hands out the installed host, which is not owned here, or a shared default.
 */
#include "cockpit/cockpit_host.h"

namespace {
CockpitHost* installed = nullptr;
}  // namespace

CockpitHost& CockpitHost::Current() {
    static CockpitHost none;
    return installed ? *installed : none;
}

void CockpitHost::Install(CockpitHost* host) { installed = host; }
