/*
 * Checks scene loading, object look-ups and self-clearing references. Scenes are builder functions
 * registered by name: LoadScene only records a request, and at the end of the frame the old
 * objects go and the builder creates the new ones. The look-up tests share one small tree with a
 * switched-off branch and two objects of the same name, and query it by name, path, tag and
 * component type. Ref serves to see whether an object is still alive after its plain pointer can
 * no longer be used.
 */
#include "recorder.h"

using engine::GameObject;
using engine::Ref;
using engine::SceneManager;

namespace {

class SceneLoad : public SceneTest {
protected:
    void SetUp() override {
        // Registering only stores the builder; the objects are created each time the scene is
        // loaded.
        SceneManager::Register("t-menu", [this] {
            GameObject::Create("MenuMaster")->AddComponent<Recorder>("Menu", &log)->quietFrames = true;
            GameObject* music = GameObject::Create("Music");
            music->AddComponent<Recorder>("Music", &log)->quietFrames = true;
            // Music is the one object here that must outlive the switch to another scene.
            engine::DontDestroyOnLoad(music);
        });
        SceneManager::Register("t-flight", [this] {
            // the bootstrap is built first but must wake after everything else
            GameObject* manager = GameObject::Create("Manager");
            manager->setBootstrap(true);
            manager->AddComponent<Recorder>("Manager", &log)->quietFrames = true;
            GameObject* gui = GameObject::Create("GUI");
            gui->AddComponent<Recorder>("GUI", &log)->quietFrames = true;
            GameObject* cam = GameObject::Create("MainCamera", &GameObject::Create("CameraGroup")->transform());
            cam->AddComponent<Recorder>("Camera", &log)->quietFrames = true;
        });
    }
    void TearDown() override {
        // The builders capture this fixture, so they are removed while it still exists; one that
        // outlived it would write to a dead log.
        SceneManager::Unregister("t-menu");
        SceneManager::Unregister("t-flight");
    }
};

TEST_F(SceneLoad, TakesEffectAtTheEndOfTheFrameAndKeepsSurvivors) {
    // Loads without waiting for a frame: the scene is already active before the first Tick.
    eng.LoadSceneNow("t-menu");
    EXPECT_EQ(SceneManager::activeSceneName(), "t-menu");
    // Lets the menu objects run their Start now, so that those entries are cleared below and don't
    // mix with the load.
    eng.Tick();
    Ref<GameObject> menu(GameObject::Find("MenuMaster"));
    Ref<GameObject> music(GameObject::Find("Music"));
    ASSERT_TRUE(menu);
    log.clear();

    bool oldSceneStillThere = false;
    auto* trigger = menu->GetComponent<Recorder>();
    // The request is made in the middle of a frame, from an object the load will destroy, and the
    // hook looks at once for both old and new objects.
    trigger->onUpdate = [&] {
        SceneManager::LoadScene("t-flight");
        oldSceneStillThere = GameObject::Find("MenuMaster") != nullptr && GameObject::Find("GUI") == nullptr;
        // Kept as the last statement, since it destroys the closure that is running, captures
        // included.
        trigger->onUpdate = nullptr;
    };
    eng.Tick();
    EXPECT_TRUE(oldSceneStillThere) << "nothing changes until the end of the frame";
    EXPECT_FALSE(menu);
    EXPECT_TRUE(music) << "marked to survive";
    EXPECT_EQ(SceneManager::activeSceneName(), "t-flight");
    // The old scene is torn down completely before anything new wakes. Manager is built first but
    // comes last as the bootstrap, and Music has no entries because it is neither destroyed nor
    // woken again.
    EXPECT_EQ(log, (Log{"Menu:OnDisable", "Menu:OnDestroy", "GUI:Awake", "GUI:OnEnable", "Camera:Awake",
                        "Camera:OnEnable", "Manager:Awake", "Manager:OnEnable"}));
    log.clear();
    eng.Tick();
    // Start waits for the first tick after the load and follows the order of waking, not of
    // building.
    EXPECT_EQ(Filter(":Start"), (Log{"GUI:Start", "Camera:Start", "Manager:Start"}));
    EXPECT_NE(GameObject::Find("CameraGroup/MainCamera"), nullptr);
}

TEST_F(SceneLoad, UnknownSceneIsLoggedAndIgnored) {
    eng.LoadSceneNow("t-menu");
    engine::log::setStderr(false);
    SceneManager::LoadScene("nowhere");
    engine::log::setStderr(true);
    EXPECT_NE(engine::log::lastLine().find("nowhere"), std::string::npos);
    // An unknown name is refused when requested, so nothing is left pending for the end of the
    // frame.
    EXPECT_EQ(SceneManager::pendingSceneName(), "");
    eng.Tick();
    EXPECT_EQ(SceneManager::activeSceneName(), "t-menu");
    EXPECT_NE(GameObject::Find("MenuMaster"), nullptr);
}

TEST_F(SceneLoad, ReloadingBuildsFreshObjects) {
    eng.LoadSceneNow("t-flight");
    // Tells the old GUI from the new one: the name is found again after the reload, but this
    // reference must be empty.
    Ref<GameObject> first(GameObject::Find("GUI"));
    SceneManager::LoadScene("t-menu");
    SceneManager::LoadScene("t-flight");  // the last request of the frame wins
    eng.Tick();
    EXPECT_FALSE(first);
    EXPECT_NE(GameObject::Find("GUI"), nullptr);
    // The t-menu request was replaced before the frame ended, so its builder never ran.
    EXPECT_EQ(GameObject::Find("MenuMaster"), nullptr);
}

// ---- look-ups

class Lookups : public SceneTest {
protected:
    // CameraGroup(active) / MainCamera ; Hidden(inactive) / Deep ; tags on some
    void SetUp() override {
        group = GameObject::Create("CameraGroup");
        cam = GameObject::Create("MainCamera", &group->transform());
        cam->setTag("MainCamera");
        hidden = GameObject::Create("Hidden", &group->transform());
        deep = GameObject::Create("Deep", &hidden->transform());
        deep->setTag("MainCamera");
        // Deep keeps its own active flag and is inactive only through its parent, so switching
        // Hidden back on is enough to bring it back.
        hidden->SetActive(false);
        other = GameObject::Create("MainCamera");  // same name, a root
    }
    GameObject *group, *cam, *hidden, *deep, *other;
};

TEST_F(Lookups, FindByNamePathAndTagSeesActiveObjectsOnly) {
    EXPECT_EQ(GameObject::Find("MainCamera"), cam) << "first in creation order";
    EXPECT_EQ(GameObject::Find("CameraGroup/MainCamera"), cam);
    // Without the slash the same name gives the nested cam, which was created earlier.
    EXPECT_EQ(GameObject::Find("/MainCamera"), other) << "a leading slash anchors at a root";
    EXPECT_EQ(GameObject::Find("Deep"), nullptr);
    EXPECT_EQ(GameObject::Find("Nope/MainCamera"), nullptr);
    EXPECT_EQ(GameObject::Find(""), nullptr);
    EXPECT_EQ(GameObject::FindWithTag("MainCamera"), cam);
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("MainCamera"), (std::vector<GameObject*>{cam}));
    // Deep has carried the tag all along; only its inactive parent kept it out of the results.
    hidden->SetActive(true);
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("MainCamera"), (std::vector<GameObject*>{cam, deep}));
}

TEST_F(Lookups, TransformFindWalksChildPathsIncludingInactive) {
    // Paths here are relative to the transform asked, and inactive children count, unlike in
    // GameObject::Find.
    EXPECT_EQ(group->transform().Find("Hidden/Deep"), &deep->transform());
    EXPECT_EQ(group->transform().Find("MainCamera"), &cam->transform());
    EXPECT_EQ(group->transform().Find("Deep"), nullptr) << "a path, not a deep search";
    EXPECT_EQ(group->transform().FindDeep("Deep"), &deep->transform());
    // Passing false leaves out inactive objects, and Deep is under Hidden.
    EXPECT_EQ(group->transform().FindDeep("Deep", false), nullptr);
}

struct Marker : engine::Component {
    explicit Marker(int i) : id(i) {}
    int id;
};
// Adds no state of its own; it is there to check that look-ups by base type also return derived
// components.
struct SubMarker : Marker {
    using Marker::Marker;
};

TEST_F(Lookups, ComponentsInChildrenAreInHierarchyOrder) {
    // Ids follow the order of adding, which differs from the hierarchy order 1, 4, 2, 3, so a
    // result sorted by creation would fail.
    group->AddComponent<Marker>(1);
    hidden->AddComponent<Marker>(2);
    deep->AddComponent<SubMarker>(3);
    cam->AddComponent<Marker>(4);
    auto ids = [](const std::vector<Marker*>& v) {
        std::vector<int> out;
        for (auto* m : v) out.push_back(m->id);
        return out;
    };
    // children in order: MainCamera, then Hidden (and under it Deep)
    EXPECT_EQ(ids(group->GetComponentsInChildren<Marker>()), (std::vector<int>{1, 4}));
    EXPECT_EQ(ids(group->GetComponentsInChildren<Marker>(true)), (std::vector<int>{1, 4, 2, 3}));
    // Hidden is itself inactive, so nothing at or below it is found without the flag.
    EXPECT_EQ(hidden->GetComponentInChildren<SubMarker>(), nullptr);
    EXPECT_EQ(hidden->GetComponentInChildren<SubMarker>(true)->id, 3);
    // The upward search starts at the object itself: cam gives its own 4, not the 1 on its parent.
    EXPECT_EQ(cam->GetComponentInParent<Marker>()->id, 4);
    EXPECT_EQ(deep->GetComponentInParent<Marker>(true)->id, 3);
    EXPECT_EQ(deep->GetComponent<Marker>()->id, 3) << "a derived type counts";
    EXPECT_EQ(ids(engine::FindObjectsOfType<Marker>()), (std::vector<int>{1, 4}));
    EXPECT_EQ(engine::FindObjectOfType<SubMarker>(), nullptr);
    EXPECT_EQ(engine::FindObjectOfType<SubMarker>(true)->id, 3);
}

// One walk for several types gives each type's own find, a derived type in its base's list too.
TEST_F(Lookups, OneWalkFindsEachTypeAsItsOwnFindDoes) {
    struct Other : engine::Component {};
    group->AddComponent<Marker>(1);
    hidden->AddComponent<Marker>(2);
    deep->AddComponent<SubMarker>(3);
    cam->AddComponent<Other>();
    cam->AddComponent<SubMarker>(4);
    for (bool inactive : {false, true}) {
        SCOPED_TRACE(inactive ? "switched off included" : "switched on only");
        const auto [markers, subs, others] = engine::FindObjectsOfTypes<Marker, SubMarker, Other>(inactive);
        // Comparing whole vectors checks the order as well as the contents.
        EXPECT_EQ(markers, engine::FindObjectsOfType<Marker>(inactive));
        EXPECT_EQ(subs, engine::FindObjectsOfType<SubMarker>(inactive));
        EXPECT_EQ(others, engine::FindObjectsOfType<Other>(inactive));
        // Switched on are group's 1 and cam's 4; hidden's 2 and deep's 3 make it four. Of these, 4
        // and 3 are SubMarkers, hence one or two below.
        EXPECT_EQ(markers.size(), inactive ? 4u : 2u);
        EXPECT_EQ(subs.size(), inactive ? 2u : 1u);
        EXPECT_EQ(others.size(), 1u);
    }
}

TEST_F(Lookups, LayersStayIn0To31) {
    engine::log::setStderr(false);
    cam->setLayer(31);
    cam->setLayer(32);
    // Refused values leave the layer as it was. Clamping would show up here, as -1 would turn into
    // 0 instead of leaving 31.
    cam->setLayer(-1);
    engine::log::setStderr(true);
    EXPECT_EQ(cam->layer(), 31);
}

TEST_F(Lookups, RefsConvertAndClearThemselves) {
    Marker* m = cam->AddComponent<SubMarker>(7);
    // The cast is valid because the component was created as a SubMarker, though m is typed as its
    // base.
    Ref<SubMarker> sub(static_cast<SubMarker*>(m));
    Ref<Marker> base = sub;
    Ref<engine::Component> asComponent = base;
    EXPECT_EQ(base.As<SubMarker>(), sub);
    // Converting to a type the object doesn't have gives an empty reference.
    EXPECT_FALSE(asComponent.As<Recorder>());
    static Ref<Marker> instance;  // the singleton pattern
    instance = m;
    // The argument is not the object held, so the reference stays set and the call returns false.
    EXPECT_FALSE(instance.ResetIf(nullptr));
    EXPECT_TRUE(instance);
    // Takes effect before the call returns, with no tick, and empties the references to the
    // object's component whatever type they were declared with.
    engine::DestroyImmediate(cam);
    EXPECT_FALSE(instance);
    EXPECT_FALSE(sub);
    EXPECT_FALSE(asComponent);
    EXPECT_EQ(instance.get(), nullptr);
}

}  // namespace
