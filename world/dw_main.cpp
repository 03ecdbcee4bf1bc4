#include "world/dw_main.h"

// Placeholder until the world database lands.
void DW_Main::Init() {}
