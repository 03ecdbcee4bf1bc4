/*
 * Passes each request for the data folder straight to the engine's data file functions and keeps
 * no state.
 */
#include "world/dw_resources.h"

#include "engine/base/data_files.h"

std::string DW_Resources::DataDir() { return engine::DataDir(); }

std::string DW_Resources::Path(const std::string& relative) { return engine::DataPath(relative); }

std::optional<std::string> DW_Resources::ReadText(const std::string& relative) {
    return engine::ReadDataText(relative);
}
