// The drawn frame under the UI, for widgets that show it blurred (the pop-up's backdrop). Whoever
// draws the scene (the window, the headless screenshot, a test) publishes the frame after the
// scene and before the UI when someone listens; listeners copy what they need during the call.
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/ui/image.h"

namespace engine {

// Scene: the frame before the widgets; Drawn: the whole frame, widgets on top (published after
// the widgets are drawn, for a picture of what the player saw).
enum class UIFrameStage { Scene, Drawn };

class UIFrameSource {
public:
    using Listener = std::function<void(const UIImage& frame)>;
    // A token for Unlisten.
    static int Listen(Listener listener, UIFrameStage stage = UIFrameStage::Scene);
    static void Unlisten(int token);
    // True while at least one listener wants frames of that stage (readers skip the read-back otherwise).
    static bool Wanted(UIFrameStage stage = UIFrameStage::Scene);
    // Hands the frame to every listener of the stage.
    static void Publish(const UIImage& frame, UIFrameStage stage = UIFrameStage::Scene);
    // Rows bottom to top (as OpenGL reads them) into a picture, then Publish.
    static void PublishBottomUp(int width, int height, const std::uint8_t* rgba,
                                UIFrameStage stage = UIFrameStage::Scene);
};

}  // namespace engine
