// Particle systems, lines, trails, render textures and picture textures.
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "engine/render/lines.h"
#include "engine/render/particles.h"
#include "engine/render/texture.h"
#include "render_fixture.h"

using engine::Color;
using engine::ParticleSystem;
using engine::Vector3;

namespace {

// Most tests here move a system's clock by hand with Simulate, so the expected counts follow from
// exact times. Only the test of the simulation switch goes through the engine's frame loop.
class Particles : public ::testing::Test {
protected:
    ParticleSystem* Make(bool playOnAwake = false) {
        engine::GameObject* go = engine::GameObject::Create("Smoke");
        // The object is off while the component is added and set up, because playOnAwake acts when
        // the object becomes active. Added to an active object, the system would wake before the
        // fields below had their values.
        go->SetActive(false);
        auto* ps = go->AddComponent<ParticleSystem>();
        ps->playOnAwake = playOnAwake;
        // With no steady rate, particles come only from bursts or Emit unless a test sets a rate,
        // so counts are exact.
        ps->emissionRate = 0;
        ps->startLifetime = 1.0f;
        go->SetActive(true);
        return ps;
    }
    // gtest builds the fixture anew for each test, so every test gets its own engine and no
    // objects from the one before.
    engine::Engine eng;
};

// The steps bring the clock to 0.1, 0.4, 0.6, 0.9 and 1.1 s. The 5 s lifetime outlasts them all,
// so the live count is also the total emitted: 30, 30, 35, 35, 65. A burst that fired again on a
// later step of the same cycle would show as a higher count.
TEST_F(Particles, PlayOnAwakeStartsAndABurstFiresOncePerCycle) {
    engine::GameObject* go = engine::GameObject::Create("Burst");
    go->SetActive(false);
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->emissionRate = 0;
    ps->duration = 1.0f;
    ps->startLifetime = 5.0f;
    ps->bursts = {{0.0f, 30}, {0.5f, 5}};
    go->SetActive(true);
    EXPECT_TRUE(ps->isPlaying());
    ps->Simulate(0.1f);
    EXPECT_EQ(ps->particleCount(), 30);
    ps->Simulate(0.3f);
    EXPECT_EQ(ps->particleCount(), 30);
    ps->Simulate(0.2f);  // passes 0.5
    EXPECT_EQ(ps->particleCount(), 35);
    ps->Simulate(0.3f);
    EXPECT_EQ(ps->particleCount(), 35);
    // From 0.9 to 1.1 s the clock passes the end of the 1 s cycle. The second cycle's burst of 5
    // is not due until 1.5 s, so only 30 join the 35.
    ps->Simulate(0.2f);  // crosses into the next cycle, whose burst at 0 fires again
    EXPECT_EQ(ps->particleCount(), 65);
}

TEST_F(Particles, OneShotSystemEndsItsCycleAndPlayRestartsIt) {
    ParticleSystem* ps = Make();
    ps->loop = false;
    ps->duration = 1.0f;
    ps->bursts = {{0.0f, 10}};
    ps->Play();
    // All ten must still be alive after a step longer than their 1 s lifetime, so particles born
    // in a step may not be aged by the whole of it. A looping system would have started further
    // cycles in the same step.
    ps->Simulate(2.5f);  // one frame longer than the whole cycle: one burst only
    EXPECT_EQ(ps->particleCount(), 10);
    EXPECT_FALSE(ps->isEmitting());
    ps->Simulate(1.0f);
    EXPECT_EQ(ps->particleCount(), 0);  // lifetime 1 s
    // Play on a system whose cycle has ended starts again from time 0, which is what makes the
    // burst at 0 fire a second time. After Pause, by contrast, it resumes.
    ps->Play();
    ps->Simulate(0.1f);
    EXPECT_EQ(ps->particleCount(), 10);
}

TEST_F(Particles, EmissionRateSpreadsParticlesOverTimeAndKeepsFractions) {
    ParticleSystem* ps = Make();
    ps->emissionRate = 30;
    ps->startLifetime = 100;
    ps->duration = 100;
    ps->Play();
    // Each step is owed half a particle. If the fraction were dropped at the end of a step, none
    // would ever appear; carried over, 60 steps give 30. The tolerance of one allows for rounding
    // in the summed fractions.
    for (int i = 0; i < 60; ++i) ps->Simulate(1.0f / 60.0f);  // 0.5 per frame
    EXPECT_NEAR(ps->particleCount(), 30, 1);
    ps->maxParticles = 40;
    // Two seconds at 30 a second would add 60 to the 30 or so already there, so the limit of 40
    // has to cut emission off partway through the step.
    ps->Simulate(2.0f);
    EXPECT_EQ(ps->particleCount(), 40);
}

// A process that draws nothing switches the frame loop's simulation off: the engine's frames
// leave a playing system as it is, and switched on again it emits at its rate.
TEST_F(Particles, FramesLeaveParticlesAloneWhileTheirSimulationIsOff) {
    ParticleSystem* ps = Make();
    ps->emissionRate = 50;
    ps->startLifetime = 100;
    ps->duration = 100;
    ps->Play();
    eng.setFrameTime(0.02f);
    // The switch belongs to the class and not to this system, so it is turned on again below
    // before anything is checked. Left off, it would also hold for other systems in the process.
    ParticleSystem::SetSimulatedInUpdate(false);
    // 50 frames of 0.02 s make one second, enough for 50 particles if the frames did simulate.
    eng.RunFrames(50);
    ParticleSystem::SetSimulatedInUpdate(true);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_TRUE(ps->isPlaying());
    // The expected count is 50 and not 100: the second spent switched off is not made up
    // afterwards.
    eng.RunFrames(50);  // 1 s at 50 a second
    EXPECT_NEAR(ps->particleCount(), 50, 1);
}

TEST_F(Particles, StopPauseAndClear) {
    ParticleSystem* ps = Make();
    ps->emissionRate = 100;
    ps->startSpeed = 10;
    // A cone angle of 0 sends every particle straight along the emitter's forward, here +z, so the
    // distance moved can be read from z alone.
    ps->coneAngle = 0;
    ps->Play();
    ps->Simulate(0.1f);
    const int n = ps->particleCount();
    // An assertion that ends the test, because particles()[0] is read below and needs at least one
    // particle.
    ASSERT_GT(n, 0);
    ps->Pause();
    EXPECT_TRUE(ps->isPaused());
    const Vector3 before = ps->particles()[0].position;
    ps->Simulate(0.5f);
    EXPECT_EQ(ps->particleCount(), n);
    EXPECT_EQ(ps->particles()[0].position, before);
    ps->Play();  // resumes where it was
    ps->Simulate(0.1f);
    EXPECT_NEAR(ps->particles()[0].position.z - before.z, 1.0f, 1e-4f);  // 10 m/s along forward
    ps->Stop();
    EXPECT_TRUE(ps->isStopped());
    const int alive = ps->particleCount();
    // The oldest particles are now about 0.3 s old, well within the 1 s lifetime set by Make, so
    // some must remain after Stop.
    ps->Simulate(0.1f);
    EXPECT_LE(ps->particleCount(), alive);  // no new ones; the old ones live on
    EXPECT_GT(ps->particleCount(), 0);
    ps->Clear();
    EXPECT_EQ(ps->particleCount(), 0);
    ps->Emit(7);  // even when stopped
    EXPECT_EQ(ps->particleCount(), 7);
    // With true, Stop removes the living particles as well; the plain Stop above left them to
    // finish their lives.
    ps->Stop(true);
    EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(Particles, StartValuesAndGravity) {
    ParticleSystem* ps = Make();
    ps->startSize = 3;
    ps->startColor = {1, 0.5f, 0, 1};
    // The end colour equals the start colour, so the colour read after 1 s of a 10 s life does not
    // depend on the particle's age.
    ps->endColor = {1, 0.5f, 0, 1};
    ps->startSpeed = 0;
    ps->gravityModifier = 1;
    ps->startLifetime = 10;
    ps->Emit(1);
    ps->Simulate(1.0f);
    const auto& p = ps->particles()[0];
    EXPECT_EQ(p.size, 3.0f);
    EXPECT_EQ(p.color, Color(1, 0.5f, 0, 1));
    EXPECT_NEAR(p.velocity.y, -9.81f, 1e-4f);
}

// An emitter 0.5 m up and 1 m ahead of its parent (a cockpit's glass); the parent flies on.
struct Carried {
    const char* name;
    // The parent's pose after the drops are emitted. They are emitted with the parent still at the
    // origin and unturned.
    Vector3 parentAt;
    Vector3 parentEuler;
    Vector3 dropInWorld;  // where a drop left at the emitter is, by the geometry of the turn
};

TEST_F(Particles, LocalDropsKeepTheirPlaceOnTheMovingEmitterWorldDropsStayBehind) {
    // For "turned east", heading 90 carries local z onto world x, so the offset (0, 0.5, 1)
    // becomes (1, 0.5, 0), and adding the parent's (50, 10, 0) gives (51, 10.5, 0). For "pitched
    // down", forward turns to -y and up to +z, which gives (0, -1, 0.5).
    const Carried cases[] = {
        {"standing", {0, 0, 0}, {0, 0, 0}, {0, 0.5f, 1}},
        {"flown 200 m ahead", {0, 0, 200}, {0, 0, 0}, {0, 0.5f, 201}},
        {"turned east", {50, 10, 0}, {0, 90, 0}, {51, 10.5f, 0}},
        {"rolled right wing up", {0, 0, 0}, {0, 0, 90}, {-0.5f, 0, 1}},
        {"pitched down", {0, 0, 0}, {90, 0, 0}, {0, -1, 0.5f}},
    };
    for (const Carried& c : cases) {
        SCOPED_TRACE(c.name);
        engine::GameObject* cockpit = engine::GameObject::Create("Cockpit");
        ParticleSystem* local = Make();
        ParticleSystem* world = Make();
        local->simulationSpace = ParticleSystem::SimulationSpace::Local;
        for (ParticleSystem* ps : {local, world}) {
            ps->transform().SetParent(&cockpit->transform(), false);
            ps->transform().setLocalPosition({0, 0.5f, 1});
            // The drops have no speed of their own, so a change in their world position can only
            // come from the parent's move.
            ps->startSpeed = 0;
            ps->startLifetime = 10;
            ps->Emit(3);
        }
        // The move must follow Emit: drops emitted afterwards would start at the new place in both
        // spaces, and local and world systems could not be told apart.
        cockpit->transform().setPosition(c.parentAt);
        cockpit->transform().setEulerAngles(c.parentEuler);
        local->Simulate(0.5f);
        world->Simulate(0.5f);
        // Without this count, an empty list would pass the loop below with nothing checked.
        ASSERT_EQ(local->particleCount(), 3);
        for (const auto& p : local->particles()) {
            const Vector3 at = local->WorldPosition(p);
            EXPECT_NEAR(at.x, c.dropInWorld.x, 1e-3f);
            EXPECT_NEAR(at.y, c.dropInWorld.y, 1e-3f);
            EXPECT_NEAR(at.z, c.dropInWorld.z, 1e-3f);
        }
        // World drops are compared with the emitter's place at the time of Emit, whatever pose the
        // parent has taken since.
        for (const auto& p : world->particles()) EXPECT_LT(glm::length(world->WorldPosition(p) - Vector3(0, 0.5f, 1)), 1e-4f);
    }
}

TEST_F(Particles, LocalDropsMoveAlongTheEmitterAndFallTowardsTheWorldsDown) {
    engine::GameObject* cockpit = engine::GameObject::Create("Cockpit");
    cockpit->transform().setEulerAngles({0, 0, 90});  // rolled: the emitter's up is the world's west
    ParticleSystem* ps = Make();
    ps->transform().SetParent(&cockpit->transform(), false);
    ps->simulationSpace = ParticleSystem::SimulationSpace::Local;
    ps->coneAngle = 0;
    ps->startSpeed = 2;
    ps->startLifetime = 10;
    ps->gravityModifier = 1;
    ps->Emit(1);
    ps->Simulate(1.0f);
    // 2 m/s ahead (+z, unchanged by the roll) and 9.81 m/s down after a second
    const Vector3 v = ps->WorldVelocity(ps->particles()[0]);
    // A local system has to turn gravity into its own axes: under this roll the world's down is
    // the emitter's -x. Pulling along the emitter's own down instead would give 9.81 m/s towards
    // +x here and nothing in y.
    EXPECT_NEAR(v.x, 0, 1e-3f);
    EXPECT_NEAR(v.y, -9.81f, 1e-3f);
    EXPECT_NEAR(v.z, 2, 1e-3f);
    EXPECT_NEAR(ps->WorldPosition(ps->particles()[0]).x, 0, 1e-3f) << "no sideways drift from the roll";
}

TEST_F(Particles, AFlatShapeKeepsTheDropsInTheEmittersPlane) {
    engine::GameObject* glass = engine::GameObject::Create("Glass");
    glass->transform().setEulerAngles({-40, 30, 0});
    ParticleSystem* ps = Make();
    ps->transform().SetParent(&glass->transform(), false);
    ps->simulationSpace = ParticleSystem::SimulationSpace::Local;
    ps->startSpeed = 0;
    ps->shapeRadius = 0.3f;
    // The scale multiplies the 0.3 m radius axis by axis, giving limits of 0.3 m across, 0.003 m
    // in thickness and 0.15 m in depth. The last two are the bounds checked below.
    ps->shapeScale = {1, 0.01f, 0.5f};
    ps->Emit(200);
    float widest = 0;
    // In local space the stored position is in the emitter's axes, so the shape's limits apply to
    // it directly, with no regard to how the glass is turned.
    for (const auto& p : ps->particles()) {
        EXPECT_LE(std::fabs(p.position.y), 0.003f + 1e-6f);
        EXPECT_LE(std::fabs(p.position.z), 0.15f + 1e-6f);
        widest = std::max(widest, std::fabs(p.position.x));
        // in the world the same drop lies in the turned plane through the emitter
        const Vector3 n = glass->transform().TransformDirection({0, 1, 0});
        EXPECT_LE(std::fabs(glm::dot(ps->WorldPosition(p) - ps->transform().position(), n)), 0.003f + 1e-5f);
    }
    // The upper bounds alone would also hold if every drop sat at the centre. With 200 drops, one
    // is expected well out towards the 0.3 m edge.
    EXPECT_GT(widest, 0.2f) << "the disc spreads across";
}

TEST_F(RenderTest, LocalParticlesAreDrawnWhereTheirEmitterHasGone) {
    engine::Camera* cam = MakeCamera({0, 0, 0});
    cam->clearFlags = engine::CameraClearFlags::SolidColor;
    cam->backgroundColor = Color::Black();
    engine::GameObject* carrier = engine::GameObject::Create("Carrier");
    carrier->transform().setPosition({0, 0, 30});
    engine::GameObject* go = engine::GameObject::Create("Drops");
    go->SetActive(false);
    go->transform().SetParent(&carrier->transform(), false);
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->playOnAwake = false;
    ps->emissionRate = 0;
    ps->startSpeed = 0;
    ps->startSize = 3;
    ps->startLifetime = 10;
    ps->simulationSpace = ParticleSystem::SimulationSpace::Local;
    ps->startColor = ps->endColor = {1, 0.6f, 0.1f, 1};
    go->SetActive(true);
    ps->Emit(5);
    // The carrier moves after Emit and the test calls no Simulate before drawing, so the drawing
    // itself has to use the emitter's present place.
    carrier->transform().setPosition({8, 0, 30});  // 8 m right at 30 m: 15 degrees, right of centre
    Render();
    EXPECT_TRUE(Near(At(W / 2, H / 2), {0, 0, 0}, 0)) << "nothing left where it was emitted";
    // the camera's 60-degree vertical view on 16:9: x = W/2 (1 + 8/30 / (tan 30 * 16/9))
    const int x = static_cast<int>(W / 2 * (1 + (8.0f / 30.0f) / (std::tan(30 * 0.017453293f) * 16.0f / 9.0f)));
    // The offset is 0.267 / 1.026 = 0.26 of the half width, so x is 80 * 1.26, cut to 100. A 3 m
    // particle at 30 m reaches about 4 pixels to each side, so losing the fraction does not
    // matter.
    EXPECT_GT(At(x, H / 2).r, 200);
}

TEST_F(RenderTest, ParticleBurstShowsAtTheEmitter) {
    engine::Camera* cam = MakeCamera({0, 0, 0});
    cam->clearFlags = engine::CameraClearFlags::SolidColor;
    cam->backgroundColor = Color::Black();
    engine::GameObject* go = engine::GameObject::Create("Explosion");
    go->SetActive(false);
    go->transform().setPosition({0, 0, 30});
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->playOnAwake = false;
    ps->emissionRate = 0;
    ps->bursts = {{0.0f, 40}};
    ps->startSpeed = 4;
    ps->startSize = 3;
    ps->coneAngle = 180;
    ps->startColor = {1, 0.6f, 0.1f, 1};
    ps->endColor = {1, 0.6f, 0.1f, 1};
    go->SetActive(true);
    // Drawn before Play: with playOnAwake off the burst has not fired, so the centre is still
    // background.
    Render();
    EXPECT_TRUE(Near(At(W / 2, H / 2), {0, 0, 0}, 0));
    ps->Play();
    // At 4 m/s for 0.2 s no particle gets further than 0.8 m from the emitter, less than half its
    // 3 m size, so they still overlap at the centre.
    ps->Simulate(0.2f);
    Render();
    const Rgb c = At(W / 2, H / 2);
    EXPECT_GT(c.r, 200);
    EXPECT_GT(c.r, c.b + 150);
    EXPECT_TRUE(Near(At(2, 2), {0, 0, 0}, 0));  // the burst stays near the emitter
}

// Particles out of the view are not drawn (nor counted), while a streak whose centre is just
// outside but whose length reaches into the view still shows at the edge.
TEST_F(RenderTest, ParticlesOutOfViewAreLeftOutButAStreakReachingInShows) {
    engine::Camera* cam = MakeCamera({0, 0, 0});
    cam->clearFlags = engine::CameraClearFlags::SolidColor;
    cam->backgroundColor = Color::Black();
    // With a cone angle of 0, heading alone sets the direction of flight, and the streak's length
    // is speed times velocityScale. A speed of 0 gives a plain particle that stays at its emitter.
    auto make = [](const char* name, Vector3 at, float heading, float speed, float velocityScale, float size, Color c) {
        engine::GameObject* go = engine::GameObject::Create(name);
        go->SetActive(false);
        go->transform().setPosition(at);
        go->transform().setEulerAngles({0, heading, 0});
        auto* ps = go->AddComponent<ParticleSystem>();
        ps->playOnAwake = false;
        ps->emissionRate = 0;
        ps->coneAngle = 0;
        ps->startSpeed = speed;
        ps->velocityScale = velocityScale;
        ps->startSize = size;
        ps->startLifetime = 10;
        ps->startColor = ps->endColor = c;
        go->SetActive(true);
        return ps;
    };
    make("Ahead", {0, 0, 30}, 0, 0, 0, 3, {1, 0.6f, 0.1f, 1})->Emit(5);
    make("Behind", {0, 0, -30}, 0, 0, 0, 3, {1, 0.6f, 0.1f, 1})->Emit(7);
    // at 30 m the view's half width is 30 tan 30 * 16/9 = 30.8 m: the centre at 33 m is outside,
    // the streak (100 m/s x 0.1 = 10 m long, along x) reaches in to 28 m
    make("Streak", {33, 0, 30}, 90, 100, 0.1f, 2, {0, 1, 0, 1})->Emit(1);
    Render();
    // The groups of 5, 7 and 1 differ in size so that the total shows which were drawn: 6 is the
    // group ahead plus the streak, 5 would mean the streak was lost and 13 that nothing was left
    // out.
    EXPECT_EQ(Gl()->renderer().stats().particles, 6);
    EXPECT_GT(At(W / 2, H / 2).r, 200);
    // 28 m at 30 m is x = W/2 (1 + 28 / 30.8) = 152.7: the last columns are green
    EXPECT_GT(At(W - 3, H / 2).g, 200);
    EXPECT_LT(At(W - 3, H / 2).r, 60);
    // Column 140 is 0.75 of the half width, or 23 m to the right at this depth: short of the
    // streak's end at 28 m and far from the red group at the centre.
    EXPECT_TRUE(Near(At(140, H / 2), {0, 0, 0}, 0));
}

TEST_F(RenderTest, LineRendererDrawsBetweenItsPoints) {
    engine::Camera* cam = MakeCamera({0, 0, 0});
    cam->clearFlags = engine::CameraClearFlags::SolidColor;
    cam->backgroundColor = Color::Black();
    auto* line = engine::GameObject::Create("Wire")->AddComponent<engine::LineRenderer>();
    line->positions = {{-10, -2, 20}, {10, -2, 20}};
    line->startWidth = line->endWidth = 0.8f;
    line->startColor = line->endColor = {0, 1, 0, 1};
    Render();
    const Vector3 mid = cam->WorldToViewportPoint({0, -2, 20});
    EXPECT_TRUE(Near(AtViewport(mid.x, mid.y), {0, 255, 0}, 2));
    // 14 m is beyond the line's end at 10 m but inside the view, whose half width at 20 m is about
    // 20.5 m, so the pixel read is background within the picture.
    const Vector3 past = cam->WorldToViewportPoint({14, -2, 20});
    EXPECT_TRUE(Near(AtViewport(past.x, past.y), {0, 0, 0}, 0));
}

TEST_F(RenderTest, TrailFollowsItsObjectAndForgetsOldPoints) {
    engine::GameObject* go = engine::GameObject::Create("Jet");
    auto* trail = go->AddComponent<engine::TrailRenderer>();
    trail->time = 1.0f;
    trail->minVertexDistance = 1.0f;
    for (int i = 0; i <= 20; ++i) {
        go->transform().setPosition({float(i), 0, 20});
        // Advance takes the time itself and not a step, unlike Simulate. Each pass moves the
        // object exactly 1 m, which is just enough for minVertexDistance to lay a new point.
        trail->Advance(i * 0.1f);
    }
    // points younger than 1 s at t = 2.0: laid at 1.1 .. 2.0
    ASSERT_EQ(trail->points().size(), 10u);
    // The point laid at 1.0 s is exactly 1 s old at 2.0 s and already gone, so the oldest one left
    // is from i = 11, at x = 11.
    EXPECT_EQ(trail->points().front().position.x, 11.0f);
    go->transform().setPosition({20.4f, 0, 20});
    // The object has moved 0.4 m, so no point is added, and the oldest is 0.95 s old, so none is
    // dropped either.
    trail->Advance(2.05f);  // moved less than minVertexDistance
    EXPECT_EQ(trail->points().size(), 10u);
    engine::Camera* cam = MakeCamera({15, 0, 0});
    cam->clearFlags = engine::CameraClearFlags::SolidColor;
    cam->backgroundColor = Color::Black();
    trail->startWidth = trail->endWidth = 1.0f;
    trail->startColor = trail->endColor = {1, 1, 1, 1};
    Render();
    const Vector3 v = cam->WorldToViewportPoint({15, 0, 20});
    EXPECT_TRUE(Near(AtViewport(v.x, v.y), {255, 255, 255}, 2));
}

TEST_F(RenderTest, RenderTextureCatchesACameraAndTexturesAQuad) {
    // a mirror camera sees a red box into a texture ...
    auto rt = std::make_shared<engine::RenderTexture>(64, 64);
    engine::Camera* mirror = MakeCamera({0, 100, 0});
    // MakeCamera gives its camera the main camera's tag; removing it leaves the camera made below
    // as the only tagged one.
    mirror->gameObject().setTag("Untagged");
    mirror->targetTexture = rt;
    mirror->clearFlags = engine::CameraClearFlags::SolidColor;
    mirror->backgroundColor = {0, 0, 1, 1};
    // The two cameras see separate layers: this one only the red box on layer 9, the main one
    // everything else. The screen is therefore not drawn into the texture it is itself showing.
    mirror->cullingMask = 1u << 9;
    MakeBox({0, 100, 10}, 2, {1, 0, 0})->setLayer(9);
    // ... which a screen on the main camera's side shows
    engine::Camera* cam = MakeCamera({0, 0, 0});
    cam->clearFlags = engine::CameraClearFlags::SolidColor;
    cam->backgroundColor = Color::Black();
    cam->cullingMask = ~(1u << 9);
    engine::GameObject* screen = MakeBox({0, 0, 10}, 6, Color::White());
    screen->GetComponent<engine::MeshRenderer>()->material->setMainTexture(rt);
    Render();
    const auto px = rt->ReadPixels();
    auto rtAt = [&](int x, int y) { return Rgb{px[(y * 64 + x) * 4], px[(y * 64 + x) * 4 + 1], px[(y * 64 + x) * 4 + 2]}; };
    EXPECT_TRUE(Near(rtAt(32, 32), {255, 0, 0}, 2));
    EXPECT_TRUE(Near(rtAt(2, 2), {0, 0, 255}, 2));
    // the box's front face maps the whole texture: its middle is red, its corners blue
    EXPECT_TRUE(Near(At(W / 2, H / 2), {255, 0, 0}, 3));
    // The screen's front face is at z = 7 and spans 3 m either way, so 2.6 m falls at (2.6 + 3) /
    // 6 = 0.93 of the texture, well outside the red patch in the middle.
    const Vector3 corner = cam->WorldToViewportPoint({2.6f, 2.6f, 7});
    EXPECT_TRUE(Near(AtViewport(corner.x, corner.y), {0, 0, 255}, 3));
}

TEST_F(RenderTest, PngTextureWithOffsetAndScale) {
    // left half red, right half green, written and read back through the PNG path
    const int w = 8, h = 4;
    std::vector<std::uint8_t> rgba(w * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = &rgba[(y * w + x) * 4];
            p[0] = x < w / 2 ? 255 : 0;
            p[1] = x < w / 2 ? 0 : 255;
            p[2] = 0;
            p[3] = 255;
        }
    const std::string path = (std::filesystem::temp_directory_path() / "skydeck_tex_test.png").string();
    ASSERT_TRUE(engine::WritePngRgba(path, w, h, rgba));
    auto tex = engine::Texture2D::Load(path);
    // The file is removed before the result is checked, so a failed load does not leave it in the
    // temporary directory.
    std::filesystem::remove(path);
    ASSERT_NE(tex, nullptr);
    EXPECT_EQ(tex->width(), w);
    EXPECT_EQ(tex->GetPixel(0, 0), Color(1, 0, 0, 1));
    // Point sampling keeps red and green from blending where the halves meet, so the pixels
    // compared are pure colours.
    tex->filterMode = engine::FilterMode::Point;

    engine::Camera* cam = MakeCamera({0, 0, 0});
    cam->clearFlags = engine::CameraClearFlags::SolidColor;
    engine::GameObject* box = MakeBox({0, 0, 10}, 6, Color::White());
    auto& mat = *box->GetComponent<engine::MeshRenderer>()->material;
    mat.setMainTexture(tex);
    Render();
    // On a face from -3 to 3 m, these points lie at 0.25 and 0.75 of the picture's width, the
    // middle of each half. With the offset of 0.5 the left one reads 0.75, green; with the scale
    // of 0.5 the right one reads 0.375, still red.
    const Vector3 l = cam->WorldToViewportPoint({-1.5f, 0, 7}), r = cam->WorldToViewportPoint({1.5f, 0, 7});
    EXPECT_TRUE(Near(AtViewport(l.x, l.y), {255, 0, 0}, 2));
    EXPECT_TRUE(Near(AtViewport(r.x, r.y), {0, 255, 0}, 2));
    // offset by half a picture: the halves swap
    mat.mainTextureOffset = {0.5f, 0.0f};
    Render();
    EXPECT_TRUE(Near(AtViewport(l.x, l.y), {0, 255, 0}, 2));
    // scale 0.5: only the left half of the picture spans the face
    mat.mainTextureOffset = {0.0f, 0.0f};
    mat.mainTextureScale = {0.5f, 1.0f};
    Render();
    EXPECT_TRUE(Near(AtViewport(r.x, r.y), {255, 0, 0}, 2));
}

// Both loaders report failure by returning null, for a path that does not exist as well as for
// bytes that are not a whole picture, so callers have to test the pointer.
TEST(TextureLoad, MissingOrBrokenFileGivesNull) {
    EXPECT_EQ(engine::Texture2D::Load("/nonexistent/sky.png"), nullptr);
    const unsigned char junk[] = {0x89, 'P', 'N', 'G', 0, 1, 2, 3};
    EXPECT_EQ(engine::Texture2D::FromMemory(junk, sizeof junk), nullptr);
}

TEST(MaterialProps, NamedPropertiesAndUnknownShader) {
    // An unknown shader name is not an error: the material falls back to Standard with a white
    // colour.
    engine::Material m("Nonsense");
    EXPECT_EQ(m.shader(), engine::ShaderKind::Standard);
    EXPECT_EQ(m.color(), Color::White());
    EXPECT_FALSE(m.HasProperty("_Glossiness"));
    m.SetFloat("_Glossiness", 0.3f);
    EXPECT_EQ(m.GetFloat("_Glossiness"), 0.3f);
    // The second argument is what comes back for a property that was never set.
    EXPECT_EQ(m.GetFloat("_Missing", 7.0f), 7.0f);
    m.SetColor("_EmissionColor", {1, 0, 0, 1});
    EXPECT_EQ(m.GetColor("_EmissionColor"), Color(1, 0, 0, 1));
    EXPECT_TRUE(engine::Material("Additive").transparent());
}

}  // namespace
