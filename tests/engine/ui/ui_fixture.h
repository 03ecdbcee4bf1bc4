// A fresh engine with a UI root on a 1366 x 768 screen (one pixel per UI unit), and helpers that
// build widgets and read the pixels of a frame.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/scene/scene.h"
#include "engine/ui/ui.h"

class UITest : public ::testing::Test {
protected:
    engine::Engine eng;
    engine::GameObject* rootObj = nullptr;
    engine::UIRoot* root = nullptr;
    engine::UIImage frame;

    void SetUp() override {
        rootObj = engine::GameObject::Create("UIRoot");
        root = rootObj->AddComponent<engine::UIRoot>();
        root->setScreenSize(1366, 768);
        engine::UIRoot::setSelectedObject(nullptr);
    }

    engine::GameObject* Child(const std::string& name, engine::GameObject* parent = nullptr, float x = 0, float y = 0) {
        auto* go = engine::GameObject::Create(name, &(parent ? parent : rootObj)->transform());
        go->transform().setLocalPosition({x, y, 0});
        return go;
    }
    engine::UISprite* Sprite(engine::GameObject* go, float w, float h, engine::Color c = engine::Color::White(),
                             int depth = 0, const std::string& sprite = "white") {
        auto* s = go->AddComponent<engine::UISprite>();
        s->spriteName = sprite;
        s->setSize(w, h);
        s->setColor(c);
        s->setDepth(depth);
        return s;
    }
    // A sprite with a collider and a button.
    engine::UIButton* Button(const std::string& name, float x, float y, float w, float h, int depth = 0,
                             engine::GameObject* parent = nullptr) {
        auto* go = Child(name, parent, x, y);
        Sprite(go, w, h, engine::Color::White(), depth);
        go->AddComponent<engine::UICollider>();
        return go->AddComponent<engine::UIButton>();
    }

    // Renders the tree onto black.
    void Render() {
        engine::UIDrawList list;
        root->BuildDrawList(list);
        frame.Resize(0, 0);
        engine::RenderDrawListSoftware(list, frame, engine::Color::Black());
    }
    // Pixel at a UI position (origin at the centre, y up).
    engine::Color At(float x, float y) const {
        engine::Vector2 p = root->UIToScreen({x, y});
        return frame.GetPixel(static_cast<int>(p.x), static_cast<int>(p.y));
    }
    // Screen position of a UI point, for pointer events.
    engine::Vector2 Px(float x, float y) const { return root->UIToScreen({x, y}); }
    bool Click(float x, float y) {
        bool a = root->PointerDown(0, Px(x, y));
        root->PointerUp(0, Px(x, y));
        return a;
    }
};

inline bool Near(const engine::Color& a, const engine::Color& b, float tol = 0.02f) {
    return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol &&
           std::abs(a.a - b.a) <= tol;
}

namespace engine {
inline std::ostream& operator<<(std::ostream& os, const Color& c) {
    return os << "(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}
}  // namespace engine
