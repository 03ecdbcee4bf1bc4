#include "frontend/menu_master.h"

#include "engine/base/log.h"

void MenuMaster::LoadView(const std::string& name) {
    const bool onPath = ("/" + path + "/").find("/" + name + "/") != std::string::npos;
    if (path.empty() || name.find('/') != std::string::npos || onPath)
        path = name;
    else
        path += "/" + name;
    activeView = name;
    LOG_DEBUG("menu: open " << name << " (path " << path << ")");
}
