// Tweens: values at given times, delay, curves, reverse play, the finished callback, and real
// time at time scale 0.
#include <cmath>

#include "ui_fixture.h"

using namespace engine;

namespace {

// Each test starts tweens on small sprites, advances the engine by whole frames of 1/60 s and
// reads the result back from the widget or transform; the curve test calls Ease directly instead.
// MakeAlpha returns a tween that is already playing, so tests change its other settings before
// running the first frame. The time scale is global, so tests that change it set it back to 1.
class Tweens : public UITest {
protected:
    TweenAlpha* MakeAlpha(float duration, float delay) {
        auto* go = Child("Faded");
        Sprite(go, 10, 10);
        auto* t = go->AddComponent<TweenAlpha>();
        t->from = 0.0f;
        t->to = 1.0f;
        t->duration = duration;
        t->delay = delay;
        t->PlayForward();
        return t;
    }
    float Alpha(TweenAlpha* t) { return t->gameObject().GetComponent<UIWidget>()->alpha(); }
};

struct TimeCase {
    int frames;     // 1/60 s each after Play
    float alpha;
};

// Duration 1 s, delay 0.5 s, linear 0 -> 1. At a time scale of 0 the real-time tween runs the same.
TEST_F(Tweens, ValueAtGivenTimesRunsOnRealTimeAlsoWhenPaused) {
    // Frame 30 is 0.5 s, the end of the delay, so alpha is still 0. Frame 45 is 0.75 s, giving
    // 0.75 - 0.5 = 0.25; frame 90 reaches 1 and later frames hold it.
    const TimeCase cases[] = {{15, 0.0f}, {30, 0.0f}, {45, 0.25f}, {60, 0.5f}, {84, 0.9f}, {90, 1.0f}, {120, 1.0f}};
    for (float scale : {1.0f, 0.0f}) {
        Time::setTimeScale(scale);
        TweenAlpha* t = MakeAlpha(1.0f, 0.5f);
        int finished = 0;
        t->onFinished.Add([&] {
            ++finished;
            EXPECT_EQ(UITweener::current, t);
        });
        int done = 0;
        for (const TimeCase& c : cases) {
            // The table holds totals since the start, so only the difference is run: 15, 15, 15,
            // 15, 24, 6, 30.
            eng.RunFrames(c.frames - done);
            done = c.frames;
            EXPECT_NEAR(Alpha(t), c.alpha, 1e-3f) << "scale " << scale << " frame " << c.frames;
            EXPECT_EQ(finished, c.frames >= 90 ? 1 : 0) << "scale " << scale << " frame " << c.frames;
        }
        EXPECT_FALSE(t->enabled());
        // The handler captures this pass's locals by reference, so the tween must go before they
        // do.
        DestroyImmediate(&t->gameObject());
    }
    Time::setTimeScale(1.0f);
}

TEST_F(Tweens, GameTimeTweenStopsAtTimeScaleZero) {
    TweenAlpha* t = MakeAlpha(1.0f, 0.0f);
    t->ignoreTimeScale = false;
    t->PlayForward();
    eng.RunFrames(30);
    EXPECT_NEAR(Alpha(t), 0.5f, 1e-3f);
    Time::setTimeScale(0.0f);
    // Two seconds of frames would be ample to finish the tween if it still ran on real time.
    eng.RunFrames(120);
    EXPECT_NEAR(Alpha(t), 0.5f, 1e-3f);
    Time::setTimeScale(1.0f);
    eng.RunFrames(30);
    EXPECT_NEAR(Alpha(t), 1.0f, 1e-3f);
}

TEST_F(Tweens, ReversePlayRunsBackFromWhereItIsAndResetGoesToTheStart) {
    TweenAlpha* t = MakeAlpha(1.0f, 0.0f);
    eng.RunFrames(45);  // 0.75
    t->PlayReverse();
    eng.RunFrames(15);
    EXPECT_NEAR(Alpha(t), 0.5f, 1e-3f);
    int finished = 0;
    t->onFinished.Add([&] { ++finished; });
    // Only 30 frames are needed from 0.5 down to 0; the rest show that the value stops there and
    // the callback fires once.
    eng.RunFrames(60);
    EXPECT_NEAR(Alpha(t), 0.0f, 1e-3f);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(t->direction(), -1);
    t->PlayForward();
    t->ResetToBeginning();
    EXPECT_NEAR(Alpha(t), 0.0f, 1e-6f);
    EXPECT_FLOAT_EQ(t->tweenFactor(), 0.0f);
}

TEST_F(Tweens, CurvesShapeTheFactor) {
    // At one half, EaseIn gives 1 - cos(45 degrees) = 0.293 and EaseOut gives sin(45 degrees) =
    // 0.707. EaseInOut at a quarter gives 0.25 - 1 / (2 pi) = 0.091.
    struct Case {
        UITweener::Method method;
        float at, expected;
    } cases[] = {
        {UITweener::Method::Linear, 0.3f, 0.3f},
        {UITweener::Method::EaseIn, 0.5f, 1.0f - std::cos(3.14159265f / 4)},
        {UITweener::Method::EaseOut, 0.5f, std::sin(3.14159265f / 4)},
        {UITweener::Method::EaseInOut, 0.25f, 0.25f - std::sin(3.14159265f / 2) / (2 * 3.14159265f)},
        {UITweener::Method::EaseInOut, 0.5f, 0.5f},
        {UITweener::Method::BounceOut, 1.0f, 1.0f},
        {UITweener::Method::BounceIn, 0.0f, 0.0f},
    };
    TweenAlpha* t = MakeAlpha(1.0f, 0.0f);
    for (const Case& c : cases) {
        t->method = c.method;
        EXPECT_NEAR(t->Ease(c.at), c.expected, 1e-4f) << int(c.method) << " at " << c.at;
    }
    // the curve function applies after the method
    t->method = UITweener::Method::Linear;
    // At 0.25 this is 3 x 0.0625 - 2 x 0.015625 = 0.15625.
    t->curve = [](float x) { return 3 * x * x - 2 * x * x * x; };
    EXPECT_NEAR(t->Ease(0.25f), 0.15625f, 1e-5f);
}

TEST_F(Tweens, LoopAndPingPongNeverFinish) {
    TweenAlpha* loop = MakeAlpha(1.0f, 0.0f);
    loop->style = UITweener::Style::Loop;
    auto* pongObj = Child("Pong");
    Sprite(pongObj, 10, 10);
    auto* pong = pongObj->AddComponent<TweenScale>();
    pong->from = Vector3(1.0f);
    pong->to = Vector3(3.0f);
    pong->style = UITweener::Style::PingPong;
    pong->PlayForward();
    int finished = 0;
    loop->onFinished.Add([&] { ++finished; });
    // The loop wraps past 1 to 0.25. The ping-pong turns at 1 and comes back by 0.25 to a factor
    // of 0.75, a scale of 2.5.
    eng.RunFrames(75);  // 1.25 s
    EXPECT_NEAR(Alpha(loop), 0.25f, 1e-3f);
    EXPECT_NEAR(pongObj->transform().localScale().x, 1.0f + 2.0f * 0.75f, 1e-3f);
    EXPECT_EQ(pong->direction(), -1);
    EXPECT_EQ(finished, 0);
}

TEST_F(Tweens, FinishedHandlerRemovedBeforeTheEndIsNotCalled) {
    // The pop-up pattern: bind a handler for one closing run, then remove it.
    TweenAlpha* t = MakeAlpha(0.5f, 0.0f);
    int confirm = 0;
    // Declared ahead of Add because the handler captures it by reference and reads it only when it
    // runs, after Add has stored the id.
    EventDelegateList::Id id = 0;
    id = t->onFinished.Add([&] {
        ++confirm;
        t->onFinished.Remove(id);
    });
    eng.RunFrames(40);
    EXPECT_EQ(confirm, 1);
    t->PlayReverse();
    // The reverse run also has time to end, 40 frames against the 30 it needs, so a handler still
    // bound would make the count 2.
    eng.RunFrames(40);
    EXPECT_EQ(confirm, 1);
}

TEST_F(Tweens, PositionRotationAndColourTweens) {
    auto* go = Child("Moving");
    Sprite(go, 10, 10);
    auto* pos = go->AddComponent<TweenPosition>();
    pos->from = {0, 0, 0};
    pos->to = {100, -50, 0};
    auto* rot = go->AddComponent<TweenRotation>();
    rot->to = {0, 0, 90};
    auto* col = go->AddComponent<TweenColor>();
    col->from = Color(1, 0, 0, 1);
    col->to = Color(0, 0, 1, 0);
    // No duration is set, so the halfway values after 30 frames rest on a default of 1 s; the
    // rotation likewise relies on its default start to reach 45 degrees.
    for (UITweener* t : std::initializer_list<UITweener*>{pos, rot, col}) t->PlayForward();
    eng.RunFrames(30);
    EXPECT_NEAR(go->transform().localPosition().x, 50.0f, 1e-3f);
    EXPECT_NEAR(go->transform().localPosition().y, -25.0f, 1e-3f);
    EXPECT_NEAR(go->transform().localEulerAngles().z, 45.0f, 1e-2f);
    EXPECT_TRUE(Near(go->GetComponent<UIWidget>()->color(), Color(0.5f, 0, 0.5f, 0.5f), 1e-3f));
}

}  // namespace
