// Named input actions: the one place keyboard, gamepad, touch bridges and the headless input
// timeline write to, and the place game code reads from.
//  [X] Axes by name (floats, -1..1 for sticks, 0..1 for levers); 0 until written.
//  [X] Buttons by name: held state plus "went down" / "came up" edges that last one frame.
//  [X] The device tilt (accelerometer) vector in units of gravity.
//  [X] The mouse (position in pixels from the bottom left, buttons with their edges) and the
//      touches of the frame, each finger once with its latest phase.
//  [ ] Device back-ends: they call the setters; nothing here talks to a device.
// Main thread only.
#pragma once

#include <string>
#include <vector>

namespace engine {

struct Acceleration {
    float x = 0.0f;
    float y = 0.0f;
    float z = -1.0f;  // lying flat, screen up
};

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    float x = 0, y = 0;  // pixels, origin at the bottom left
    TouchPhase phase = TouchPhase::Began;
};

class Input {
public:
    // Starts a frame: the edges of the previous frame are cleared, and buttons tapped in the
    // previous frame come up. The frame loop calls it before anything reads input.
    static void BeginFrame();

    static void SetAxis(const std::string& name, float value);
    static float GetAxis(const std::string& name);
    // How often any source set the axis since the last Reset. A reader that keeps the count it
    // last acted on sees every write, a repeated value or a 0 included.
    static unsigned AxisWrites(const std::string& name);

    // Held buttons: down until released.
    static void SetButton(const std::string& name, bool down);
    // A press of one frame: down now, up at the next BeginFrame.
    static void TapButton(const std::string& name);
    static bool GetButton(const std::string& name);      // held this frame
    static bool GetButtonDown(const std::string& name);  // went down this frame
    static bool GetButtonUp(const std::string& name);    // came up this frame

    static void SetAcceleration(const Acceleration& a);
    static Acceleration GetAcceleration();

    // Keys by the platform's key code (letters and digits are their lower-case ASCII codes), held
    // with their edges; the capture of a key binding reads them.
    static void SetKey(int code, bool down);
    static bool GetKey(int code);
    static bool GetKeyDown(int code);
    static std::vector<int> KeysHeld();  // ascending

    // Mouse buttons: 0 left, 1 right, 2 middle.
    static void SetMousePosition(float x, float y);
    static float MouseX();
    static float MouseY();
    static void SetMouseButton(int button, bool down);
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);

    // A device's report of one finger. Within a frame a finger keeps the phase that matters
    // most: one that began stays Began while it moves, an end or a cancel is kept.
    static void TouchEvent(int fingerId, float x, float y, TouchPhase phase);
    static const std::vector<Touch>& Touches();

    // Everything back to rest (tests, scene changes of a headless run).
    static void Reset();
};

}  // namespace engine
