/*
 * Checks that shader properties, keywords and pass flags can be reached by name or by the id or
 * keyword object made from that name, on materials and on shader globals alike. Values set one way
 * are read back the other way, which shows that both lead to the same entry. Shaders and globals
 * are static state, so the fixture resets them after each test, while property ids stay as given.
 */
#include <gtest/gtest.h>

#include "engine/assets/GlobalKeyword.h"
#include "engine/assets/LocalKeyword.h"
#include "engine/assets/Material.h"
#include "engine/assets/Shader.h"
#include "engine/assets/Texture2D.h"
#include "support/LogCapture.h"

namespace kelm::engine {
namespace {

class ShaderPropertyIdTest : public ::testing::Test {
protected:
    ~ShaderPropertyIdTest() override {
        Shader::ResetGlobals();
        Shader::UnregisterAll();
    }
};

TEST_F(ShaderPropertyIdTest, IdsAreStablePerNameAndReachTheSameValuesAsNames) {
    const int blend = Shader::PropertyToID("_BlendValue");
    EXPECT_EQ(Shader::PropertyToID("_BlendValue"), blend);
    // Distinct names must not share an id, or setting one property would overwrite another.
    EXPECT_NE(Shader::PropertyToID("_BlendTex"), blend);
    EXPECT_EQ(Shader::PropertyName(blend), "_BlendValue");
    Shader::ResetGlobals();
    EXPECT_EQ(Shader::PropertyToID("_BlendValue"), blend);  // ids outlive a reset of the values

    Material m(Shader::Register("Kelm/TextureBlend"));
    Texture2D tex(2, 2);
    m.SetFloat(blend, 0.25f);
    m.SetInt(Shader::PropertyToID("_Mode"), 3);
    m.SetTexture(Shader::PropertyToID("_BlendTex"), &tex);
    m.SetMatrix(Shader::PropertyToID("_M"), Matrix4x4(2.0f));
    EXPECT_EQ(m.GetFloat("_BlendValue"), 0.25f);
    EXPECT_EQ(m.GetInt("_Mode"), 3);
    EXPECT_EQ(m.GetTexture(Shader::PropertyToID("_BlendTex")), &tex);
    EXPECT_EQ(m.GetMatrix("_M"), Matrix4x4(2.0f));

    Shader::SetGlobalInt(Shader::PropertyToID("_Quality"), 2);
    Shader::SetGlobalMatrix("_View", Matrix4x4(3.0f));
    Shader::SetGlobalColor(Shader::PropertyToID("_Tint"), Color::red());
    EXPECT_EQ(Shader::GetGlobalInt("_Quality"), 2);
    EXPECT_EQ(Shader::GetGlobalMatrix(Shader::PropertyToID("_View")), Matrix4x4(3.0f));
    // An unset matrix reads as Matrix4x4(1.0f), while an unset float reads as 0 in the next test.
    EXPECT_EQ(Shader::GetGlobalMatrix("_Unset"), Matrix4x4(1.0f));
    EXPECT_EQ(Shader::GetGlobalColor("_Tint"), Color::red());
}

// Neither 987654 nor -3 came from PropertyToID. Each write is dropped with a warning, one for the
// material and one for the globals, which makes two. The reads then give the default 0 instead of
// failing.
TEST_F(ShaderPropertyIdTest, AnIdNeverGivenIsIgnoredOnWritesAndReadsAsUnset) {
    test::LogCapture log;
    Material m(Shader::Register("Unlit"), "m");
    m.SetFloat(987654, 1.0f);
    Shader::SetGlobalFloat(-3, 1.0f);
    EXPECT_EQ(log.Count(LogLevel::Warning, "is not a property id; ignored"), 2u);
    EXPECT_EQ(m.GetFloat(987654), 0.0f);
    EXPECT_FALSE(m.HasProperty(""));
    EXPECT_EQ(Shader::GetGlobalFloat(-3), 0.0f);
}

TEST_F(ShaderPropertyIdTest, KeywordObjectsAndPassFlagsSwitchByName) {
    Shader* a = Shader::Register("A");
    Shader* b = Shader::Register("B");
    Material onB(b);
    // Made for shader A but used on a material of shader B; the name is what counts, not the
    // shader.
    const LocalKeyword fromA(a, "enable_animation");
    EXPECT_EQ(fromA.shaderName(), "A");
    onB.SetKeyword(fromA, true);  // keywords are kept by name on any material
    EXPECT_TRUE(onB.IsKeywordEnabled(LocalKeyword(b, "enable_animation")));
    onB.SetKeyword(fromA, false);
    EXPECT_FALSE(onB.IsKeywordEnabled("enable_animation"));

    const GlobalKeyword fog = GlobalKeyword::Create("FOG_LINEAR");
    Shader::SetKeyword(fog, true);
    EXPECT_TRUE(Shader::IsKeywordEnabled("FOG_LINEAR"));
    Shader::SetKeyword(fog, false);
    EXPECT_FALSE(Shader::IsKeywordEnabled(fog));

    // A pass that was not switched yet counts as enabled, so only a switched-off pass needs a
    // record.
    EXPECT_TRUE(onB.GetShaderPassEnabled("OUTLINE"));
    onB.SetShaderPassEnabled("OUTLINE", false);
    // The copy takes over the flag as it is now and then keeps its own, so enabling the pass on
    // onB again does not reach it.
    Material copy(onB);
    EXPECT_FALSE(copy.GetShaderPassEnabled("OUTLINE"));
    onB.SetShaderPassEnabled("OUTLINE", true);
    EXPECT_TRUE(onB.GetShaderPassEnabled("OUTLINE"));
    EXPECT_FALSE(copy.GetShaderPassEnabled("OUTLINE"));
}

}  // namespace
}  // namespace kelm::engine
