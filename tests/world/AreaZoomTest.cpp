// The zoomed overlay: the fill and the border each get their own material instance with
// the palette, and the types from Lua on both.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/assets/Material.h"
#include "engine/core/World.h"
#include "engine/render/SpriteRenderer.h"
#include "support/LogCapture.h"
#include "support/WorldFixture.h"
#include "world/AreaZoom.h"

using namespace kelm;
using engine::GameObject;
using engine::LogLevel;
using engine::Material;
using engine::Ref;
using engine::SpriteRenderer;
using test::LogCapture;
using world::AreaZoom;

namespace {

// Both shared materials belong to the fixture; the renderers only get raw pointers to them. That
// lets a test look at the originals after AreaZoom has swapped in its instances.
class AreaZoomTest : public test::WorldTest {
protected:
    AreaZoomTest()
        : fill(std::make_unique<Material>(std::string("Overlay/Area"), "fill")),
          edge(std::make_unique<Material>(std::string("Overlay/Border"), "edge")) {}

    // Makes one side as a scene would: an object whose SpriteRenderer draws with the shared
    // material m, which stays owned by the caller.
    GameObject* Side(const std::string& name, Material* m) {
        GameObject* go = Make(name);
        go->AddComponent<SpriteRenderer>()->set_sharedMaterial(m);
        return go;
    }
    // Wakes with area and border in place, as a scene sets them.
    AreaZoom* MakeZoom(GameObject* area, GameObject* border) {
        GameObject* holder = Make("zoom");
        // The holder is switched off before the component is added, so that waking waits for
        // SetActive(true). On an active holder AreaZoom would wake with both references still
        // empty and log the two errors the second test expects.
        holder->SetActive(false);
        auto* zoom = holder->AddComponent<AreaZoom>();
        zoom->area = Ref<GameObject>(area);
        zoom->border = Ref<GameObject>(border);
        holder->SetActive(true);
        return zoom;
    }
    // Needs a SpriteRenderer on the object, as the result of GetComponent is used unchecked. The
    // "bare" object below must not be passed here.
    static Material* Drawn(GameObject* go) { return go->GetComponent<SpriteRenderer>()->sharedMaterial(); }

    std::unique_ptr<Material> fill, edge;
};

TEST_F(AreaZoomTest, BothSidesGetInstancesWithThePaletteAndTheTypes) {
    GameObject* area = Side("area", fill.get());
    GameObject* border = Side("border", edge.get());
    AreaZoom* zoom = MakeZoom(area, border);
    ASSERT_NE(zoom->areaMat.Get(), nullptr);
    ASSERT_NE(zoom->borderMat.Get(), nullptr);
    // The renderer has to draw with the very instance the component holds, or later writes to
    // areaMat would not show on screen.
    EXPECT_EQ(Drawn(area), zoom->areaMat.Get());
    EXPECT_EQ(Drawn(border), zoom->borderMat.Get());
    for (Material* m : {zoom->areaMat.Get(), zoom->borderMat.Get()})
        EXPECT_EQ(m->GetColorArray("_ColorType"), zoom->tempColor);
    EXPECT_EQ(zoom->tempColor.size(), 9u);

    // The palette was already checked above, so waking alone sets it; the type list arrives only
    // with this call. The integer ids come out as floats in the same order.
    zoom->SetColorId({2, 0, 7});
    for (Material* m : {zoom->areaMat.Get(), zoom->borderMat.Get()})
        EXPECT_EQ(m->GetFloatArray("TypeList"), (std::vector<float>{2, 0, 7}));
    // The shared originals must stay without both properties. Had the component written to them,
    // each renderer using the same material would have changed too.
    for (Material* m : {fill.get(), edge.get()}) {
        EXPECT_FALSE(m->HasProperty("TypeList"));
        EXPECT_FALSE(m->HasProperty("_ColorType"));
    }
}

TEST_F(AreaZoomTest, ASideSetFromLuaLaterIsTakenBySetColorId) {
    LogCapture cap;
    // With neither side set, waking logs one error for each side and does not throw; only
    // SetColorId throws.
    AreaZoom* zoom = MakeZoom(nullptr, nullptr);
    EXPECT_EQ(cap.Count(LogLevel::Error, "area is not set"), 1u);
    EXPECT_EQ(cap.Count(LogLevel::Error, "border is not set"), 1u);
    EXPECT_THROW(zoom->SetColorId({1}), std::runtime_error);

    GameObject* area = Side("area", fill.get());
    zoom->area = Ref<GameObject>(area);
    // The area is now usable and the border is not, so the next call meets one good side and one
    // bad one. Both sides have to be resolved before anything is written, otherwise the area would
    // already carry TypeList when the exception leaves.
    zoom->border = Ref<GameObject>(Make("bare"));  // no renderer
    cap.Clear();
    EXPECT_THROW(zoom->SetColorId({1}), std::runtime_error);
    EXPECT_EQ(cap.Count(LogLevel::Error, "border (bare) has no SpriteRenderer"), 1u);
    EXPECT_FALSE(Drawn(area)->HasProperty("TypeList"));  // nothing half-set

    GameObject* border = Side("border", edge.get());
    // Replacing the border is enough to recover. SetColorId makes the missing instance itself,
    // palette included, without the component waking again.
    zoom->border = Ref<GameObject>(border);
    zoom->SetColorId({4});
    EXPECT_EQ(zoom->borderMat.Get(), Drawn(border));
    EXPECT_EQ(zoom->borderMat->GetColorArray("_ColorType").size(), 9u);
    EXPECT_EQ(zoom->areaMat->GetFloatArray("TypeList"), std::vector<float>{4});
}

TEST_F(AreaZoomTest, InstancesGoWithTheComponent) {
    GameObject* area = Side("area", fill.get());
    GameObject* border = Side("border", edge.get());
    AreaZoom* zoom = MakeZoom(area, border);
    // These references do not keep the materials alive. They are copied up front because the
    // component's own fields cannot be read once it is destroyed.
    Ref<Material> a = zoom->areaMat, b = zoom->borderMat;
    engine::DestroyImmediate(border);  // one side goes first, with its instance
    EXPECT_FALSE(b.IsAlive());
    engine::DestroyImmediate(zoom);
    EXPECT_FALSE(a.IsAlive());
    // The area object outlives the component, so its renderer must get the shared material back
    // instead of keeping a pointer to a destroyed instance.
    EXPECT_EQ(Drawn(area), fill.get());
}

}  // namespace
