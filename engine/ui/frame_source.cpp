#include "engine/ui/frame_source.h"

#include <cstring>
#include <map>

namespace engine {
namespace {
std::map<int, UIFrameSource::Listener>& listeners() {
    static std::map<int, UIFrameSource::Listener> l;
    return l;
}
int nextToken = 1;
}  // namespace

int UIFrameSource::Listen(Listener listener) {
    const int t = nextToken++;
    listeners()[t] = std::move(listener);
    return t;
}

void UIFrameSource::Unlisten(int token) { listeners().erase(token); }

bool UIFrameSource::Wanted() { return !listeners().empty(); }

void UIFrameSource::Publish(const UIImage& frame) {
    // a copy: a listener may stop listening during the call
    const auto copy = listeners();
    for (const auto& [token, fn] : copy)
        if (fn) fn(frame);
}

void UIFrameSource::PublishBottomUp(int width, int height, const std::uint8_t* rgba) {
    if (width <= 0 || height <= 0 || !rgba) return;
    UIImage img(width, height);
    std::vector<std::uint8_t>& px = img.mutablePixels();
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    for (int y = 0; y < height; ++y) std::memcpy(&px[y * row], rgba + (height - 1 - y) * row, row);
    Publish(img);
}

}  // namespace engine
