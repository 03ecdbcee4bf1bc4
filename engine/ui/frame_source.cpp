/*
 * Keeps frame listeners in a table keyed by token and hands each published picture to those of its
 * stage. Tokens only count up and the map is sorted, so listeners run in the order they
 * registered.
 */
#include "engine/ui/frame_source.h"

#include <cstring>
#include <map>
#include <utility>

namespace engine {
namespace {
using Entry = std::pair<UIFrameStage, UIFrameSource::Listener>;
std::map<int, Entry>& listeners() {
    static std::map<int, Entry> l;
    return l;
}
int nextToken = 1;
}  // namespace

int UIFrameSource::Listen(Listener listener, UIFrameStage stage) {
    const int t = nextToken++;
    listeners()[t] = {stage, std::move(listener)};
    return t;
}

void UIFrameSource::Unlisten(int token) { listeners().erase(token); }

bool UIFrameSource::Wanted(UIFrameStage stage) {
    for (const auto& [token, e] : listeners())
        if (e.first == stage) return true;
    return false;
}

// A listener removed by another during the run is still called this once; one added waits for the
// next frame.
void UIFrameSource::Publish(const UIImage& frame, UIFrameStage stage) {
    // a copy: a listener may stop listening during the call
    const auto copy = listeners();
    for (const auto& [token, e] : copy)
        if (e.first == stage && e.second) e.second(frame);
}

void UIFrameSource::PublishBottomUp(int width, int height, const std::uint8_t* rgba, UIFrameStage stage) {
    if (width <= 0 || height <= 0 || !rgba) return;
    UIImage img(width, height);
    std::vector<std::uint8_t>& px = img.mutablePixels();
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    // Flips the rows: with height 3, picture row 0 is copied from source row 2.
    for (int y = 0; y < height; ++y) std::memcpy(&px[y * row], rgba + (height - 1 - y) * row, row);
    Publish(img, stage);
}

}  // namespace engine
