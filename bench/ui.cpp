// Layout and draw of a screen of 200 widgets: panels, sprites, sliced buttons, labels with markup.
#include <benchmark/benchmark.h>

#include "engine/scene/scene.h"
#include "engine/ui/ui.h"
#include "bench/ui_frames.h"

namespace {

using namespace engine;

// Builds the widgets inside an engine of its own, which as a member exists before the constructor
// body creates any object. `root` and `labels` are the handles the benchmarks work through.
struct Screen {
    Engine eng;
    UIRoot* root = nullptr;
    std::vector<UILabel*> labels;
    Screen() {
        auto* r = GameObject::Create("UIRoot");
        root = r->AddComponent<UIRoot>();
        root->setScreenSize(1920, 1080);
        auto* panel = GameObject::Create("Panel", &r->transform());
        auto* p = panel->AddComponent<UIPanel>();
        p->clipping = UIPanel::Clipping::Clip;
        // Forty rows, 34 high and 36 apart, span 39 * 36 + 34 = 1438 units, so a clip region 700
        // high holds about half of them at most.
        p->clipSize = {1200, 700};
        // 40 rows of: background, sliced button, icon, label, value label = 200 widgets
        for (int i = 0; i < 40; ++i) {
            auto* row = GameObject::Create("Row", &panel->transform());
            row->transform().setLocalPosition({0, 330.0f - i * 36.0f, 0});
            auto* bg = row->AddComponent<UISprite>();
            bg->spriteName = "panel";
            bg->type = UISprite::Type::Sliced;
            bg->setSize(1100, 34);
            auto* btnObj = GameObject::Create("Button", &row->transform());
            btnObj->transform().setLocalPosition({450, 0, 0});
            auto* btn = btnObj->AddComponent<UISprite>();
            btn->spriteName = "button";
            btn->type = UISprite::Type::Sliced;
            btn->setSize(160, 30);
            // These are the screen's only colliders, one to a row, 40 in all.
            btnObj->AddComponent<UICollider>();
            btnObj->AddComponent<UIButton>();
            auto* iconObj = GameObject::Create("Icon", &row->transform());
            iconObj->transform().setLocalPosition({-520, 0, 0});
            auto* icon = iconObj->AddComponent<UISprite>();
            icon->spriteName = i % 2 ? "stars_35" : "day_clouds";
            icon->setSize(60, 30);
            auto* nameObj = GameObject::Create("Name", &row->transform());
            nameObj->transform().setLocalPosition({-300, 0, 0});
            auto* name = nameObj->AddComponent<UILabel>();
            name->setSize(400, 30);
            name->setFontSize(20);
            // The colour and bold tags put markup into the text, and the number makes each row's
            // text different.
            name->setText("[FFCC00]Mission " + std::to_string(i) + "[-] [b]briefing[/b] text");
            labels.push_back(name);
            auto* valObj = GameObject::Create("Value", &row->transform());
            valObj->transform().setLocalPosition({150, 0, 0});
            auto* val = valObj->AddComponent<UILabel>();
            val->setSize(200, 30);
            val->setFontSize(20);
            val->setText(std::to_string(i * 1234) + " pts");
            // Name and value are pushed in turn, so row i owns entries 2i and 2i + 1 of the 80.
            labels.push_back(val);
        }
    }
};

void BM_UIDrawScreen200(benchmark::State& state) {
    Screen s;
    // Nothing changes between frames, so this times the draw list over unchanged texts.
    DrawUIFrames(state, *s.root, [] {});
}
BENCHMARK(BM_UIDrawScreen200)->Unit(benchmark::kMicrosecond);

// Every label's text changes each frame (a live instrument panel): layout runs again.
void BM_UIRelayoutAndDrawScreen200(benchmark::State& state) {
    Screen s;
    int n = 0;
    DrawUIFrames(state, *s.root, [&] {
        ++n;
        // `n` moves each text on by one per frame: label 0 reads "1 kt", then "2 kt", and label 79
        // "80 kt", then "81 kt". The marked-up names are overwritten too.
        for (std::size_t i = 0; i < s.labels.size(); ++i) s.labels[i]->setText(std::to_string(n + static_cast<int>(i)) + " kt");
    });
}
BENCHMARK(BM_UIRelayoutAndDrawScreen200)->Unit(benchmark::kMicrosecond);

void BM_UIRaycastScreen200(benchmark::State& state) {
    Screen s;
    // The point is the middle of the 1920 by 1080 screen.
    for (auto _ : state) benchmark::DoNotOptimize(s.root->Raycast({960, 540}));
}
BENCHMARK(BM_UIRaycastScreen200)->Unit(benchmark::kMicrosecond);

}  // namespace
