// Host objects in Lua: dynamic classes, identity, and what happens once they are destroyed.
#include <gtest/gtest.h>

#include <string>

#include "LuaTestHelpers.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/host/EngineExports.h"
#include "engine/lua/LuaClass.h"
#include "support/WorldFixture.h"

using namespace kelm::engine;
using namespace kelm::engine::lua;

namespace {

// A component class the scripts do not know: it reads as its nearest exported base.
class Spinner : public Behaviour {
    // The typename checks depend on Spinner not being exported to Lua under its own name: scripts
    // can ask for it by the name 'Spinner', but what they receive is typed as Behaviour.
    KELM_COMPONENT(Spinner, Behaviour)
public:
    float speed = 2.0f;
};

// These two live at namespace scope because the exported lambdas capture nothing and read them at
// each call, so a test can change what GameObject.Raw and GameObject.Kept return after
// registration.
GameObject* g_raw = nullptr;
Ref<GameObject> g_ref;

class LuaObjectTest : public kelm::test::WorldTest {
protected:
    // The engine exports are registered first, then three statics are added under the GameObject
    // name for these tests. AsComponent declares Component* as its return type so that the static
    // type says less than the object itself does.
    LuaObjectTest() {
        RegisterEngineExports(env);
        LuaClass<GameObject>(env, "GameObject")
            .Static("Raw", [] { return g_raw; })
            .Static("Kept", [] { return g_ref; })
            .Static("AsComponent", [](GameObject& g) -> Component* { return g.transform(); });
    }
    // The globals outlive the fixture, so they are emptied here to keep one test's objects out of
    // the next. A destructor body runs before members and bases are destroyed, so env and the
    // WorldTest base still exist at this point.
    ~LuaObjectTest() override {
        g_raw = nullptr;
        g_ref.Reset();
    }

    LuaValue One(const std::string& code) { return kelm::test::FirstResult(env, code); }
    std::string ErrorOf(const std::string& code) { return kelm::test::ErrorOf(env, code); }
    // Takes the base type Object*, so a caller's GameObject* loses its static type before it
    // reaches Lua.
    void Publish(const char* name, Object* o) { env.Globals().Set(name, LuaValue(o)); }

    // As a member of the derived fixture, env is destroyed before the WorldTest base.
    LuaEnv env;
};

TEST_F(LuaObjectTest, ObjectsCrossWithTheirDynamicClass) {
    GameObject* go = Make("hero");
    go->AddComponent<Spinner>();
    Publish("go", go);
    EXPECT_EQ(One("return require('luabind.util').typename(GameObject.AsComponent(go))").AsString(), "Transform");
    EXPECT_EQ(One("return GameObject.AsComponent(go).gameObject.name").AsString(), "hero");
    EXPECT_EQ(One("return require('luabind.util').typename(go:GetComponent('Spinner'))").AsString(), "Behaviour");
    EXPECT_TRUE(One("return go:GetComponent('Spinner').enabled").AsBool());
    EXPECT_EQ(One("return go:GetInstanceID()").AsInteger(), go->GetInstanceID());
    EXPECT_EQ(One("return go").AsObject(), go);
}

TEST_F(LuaObjectTest, OneObjectIsOneValue) {
    GameObject* a = Make("a");
    GameObject* b = Make("b");
    Publish("a", a);
    // The same pointer is pushed twice. rawequal and table lookup bypass __eq, so the checks below
    // hold only if both globals carry the very same Lua value, not merely two that compare equal.
    Publish("a2", a);
    Publish("b", b);
    EXPECT_TRUE(One("return a == a2 and rawequal(a, a2) and a ~= b").AsBool());
    EXPECT_TRUE(One("local t = {[a] = 1}; return t[a2] == 1 and t[b] == nil").AsBool());
    EXPECT_TRUE(One("return a.transform == a2.transform and a.transform ~= b.transform").AsBool());
}

TEST_F(LuaObjectTest, DestroyedObjectsReadAsNullAndRefuseUse) {
    GameObject* go = Make("doomed");
    Publish("go", go);
    // Both are Lua globals, so they outlive this chunk: t must turn null together with its game
    // object, while other must stay usable as the control.
    env.DoString("t = go.transform; other = GameObject('other')");
    EXPECT_FALSE(One("return IsNull(go) or IsNull(t)").AsBool());

    DestroyImmediate(go);
    EXPECT_TRUE(One("return IsNull(go) and IsNull(t) and IsNull(nil) and not IsNull(other)").AsBool());
    EXPECT_TRUE(One("return require('luabind.util').isnull(go)").AsBool());

    // Covers reads, writes and method calls, the dead object as self, and the dead object as an
    // argument, where the message also names the argument position.
    const struct {
        const char* code;
        const char* message;
    } uses[] = {
        {"return go.name", "attempt to use a destroyed GameObject"},
        {"go:SetActive(false)", "attempt to use a destroyed GameObject"},
        {"go.name = 'x'", "attempt to use a destroyed GameObject"},
        {"return t.position", "attempt to use a destroyed Transform"},
        {"other.transform:SetParent(t)", "bad argument #1 to 'SetParent' (attempt to use a destroyed Transform)"},
        {"local f = other.SetActive; f(go, true)", "attempt to use a destroyed GameObject"},
    };
    for (const auto& u : uses) {
        SCOPED_TRACE(u.code);
        EXPECT_NE(ErrorOf(u.code).find(u.message), std::string::npos) << ErrorOf(u.code);
    }
    // Still comparable and printable, and destroying it again is quiet.
    EXPECT_TRUE(One("return go == go and tostring(go) == 'GameObject (destroyed)'").AsBool());
    EXPECT_NO_THROW(env.DoString("Object.Destroy(go); GameObject.DestroyImmediate(go)"));
}

TEST_F(LuaObjectTest, NoFunctionReturnsADestroyedObject) {
    GameObject* go = Make("gone");
    // Lua never calls __eq when one side is nil, so the == nil checks here accept only a real nil.
    // A leftover handle to a destroyed object would pass IsNull but fail them.
    g_raw = go;
    g_ref = go;
    EXPECT_FALSE(One("return GameObject.Raw() == nil or GameObject.Kept() == nil").AsBool());
    // Destroyed now; the memory stays until the frame ends, so the raw pointer is still readable.
    DestroyImmediate(go);
    EXPECT_TRUE(One("return GameObject.Raw() == nil and GameObject.Kept() == nil").AsBool());
    EXPECT_TRUE(env.DoString("return GameObject.Find('gone')")[0].IsNil());
}

TEST_F(LuaObjectTest, ScriptsCreateAndDestroyObjects) {
    env.DoString("made = GameObject('made'); made.transform.position = Vector3(1, 2, 3)");
    GameObject* made = GameObject::Find("made");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->transform()->position(), Vector3(1, 2, 3));

    env.DoString("Object.Destroy(made)");
    // Object.Destroy takes effect only in Step, unlike DestroyImmediate, so the C++ pointer is
    // still usable here. After the step only the Lua side is asked.
    EXPECT_TRUE(made->IsAlive());
    Step();
    EXPECT_TRUE(One("return IsNull(made)").AsBool());
}

}  // namespace
