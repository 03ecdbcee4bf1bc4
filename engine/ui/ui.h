// The UI toolkit in one include: root, widgets, controls, containers, tweens, fonts, atlas.
#pragma once

#include "engine/ui/atlas.h"
#include "engine/ui/controls.h"
#include "engine/ui/draw_list.h"
#include "engine/ui/event_delegate.h"
#include "engine/ui/font.h"
#include "engine/ui/layout.h"
#include "engine/ui/markup.h"
#include "engine/ui/soft_renderer.h"
#include "engine/ui/tween.h"
#include "engine/ui/ui_root.h"
#include "engine/ui/widget.h"
