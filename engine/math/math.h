// Math of the engine: vectors, quaternions and scalar helpers.
#pragma once

#include "engine/math/mathf.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"
