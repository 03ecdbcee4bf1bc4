/*
 * Hands callers the installed host, or one shared default object while none is installed.
 */
#include "terrain/scenery_host.h"

namespace {
SceneryHost* installed = nullptr;
}  // namespace

SceneryHost& SceneryHost::Get() {
    static SceneryHost fallback;
    return installed ? *installed : fallback;
}

void SceneryHost::Install(SceneryHost* host) { installed = host; }
