/*
 * Checks materials and the shader registry they draw on: typed properties, copying, keywords,
 * render queue, and building a material from a JSON bundle entry. A material keeps its shader's
 * name and finds the shader through the registry, while texture references in an entry go through
 * a resolver to other bundles. Registry, globals, resolver and loaded bundles are shared by the
 * whole process, so the fixture starts with an empty shader registry and resets the rest
 * afterwards. Refused or unresolved input is observed through captured warnings.
 */
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "engine/assets/AssetFactories.h"
#include "engine/assets/AssetResolver.h"
#include "engine/assets/Material.h"
#include "engine/assets/Shader.h"
#include "engine/assets/Texture2D.h"
#include "engine/content/AssetBundle.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "support/TestImages.h"

using namespace kelm::engine;
using kelm::test::LogCapture;
using kelm::test::SolidPng;
using kelm::test::ToBytes;

namespace {

class AssetsMaterial : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterAssetKinds();
        // Shaders left by other tests are dropped first, so the registry holds just the one made
        // here.
        Shader::UnregisterAll();
        unlit = Shader::Register("Unlit/Texture");
    }
    void TearDown() override {
        // The resolver is cleared because a test may install a lambda that captures its locals by
        // reference, and those are gone once the test body ends.
        SetAssetResolver({});
        AssetBundle::UnloadAllAssetBundles(true);
        Shader::UnregisterAll();
        Shader::ResetGlobals();
    }

    // Writes the entries to a file named after the bundle and opens it. ASSERT cannot be used in a
    // function that returns a value, so callers check the pointer for null themselves. The name
    // given here is the one that "$asset" references use.
    AssetBundle* Open(const std::string& name, const std::vector<BundleEntry>& entries) {
        const std::string path = dir / (name + ".bundle");
        EXPECT_TRUE(WriteBundleFile(path, name, {}, entries));
        return AssetBundle::LoadFromFile(path);
    }

    kelm::test::TempDir dir;
    Shader* unlit = nullptr;
};

}  // namespace

TEST_F(AssetsMaterial, TypedPropertiesAndDefaults) {
    // Getters for names that were never set return a neutral value and do not fail: zero, clear,
    // null, or Matrix4x4(1.0f) for a matrix.
    Material m(unlit, "m");
    EXPECT_FALSE(m.HasProperty("_Color"));
    EXPECT_EQ(m.GetFloat("_Cutoff"), 0.0f);
    EXPECT_EQ(m.GetColor("_Color"), Color::clear());
    EXPECT_EQ(m.GetVector("_Offset"), Vector4(0.0f));
    EXPECT_EQ(m.GetTexture("_MainTex"), nullptr);
    EXPECT_EQ(m.GetMatrix("_World"), Matrix4x4(1.0f));

    Texture2D tex(2, 2);
    m.SetFloat("_Cutoff", 0.5f);
    m.SetInt("_Mode", 3);
    m.SetColor("_Color", Color::red());
    m.SetVector("_Offset", Vector4(1, 2, 3, 4));
    m.SetTexture("_MainTex", &tex);
    m.SetMatrix("_World", Matrix4x4(2.0f));
    // HasProperty looks across the types, so one call answers for a float, an int, a color, a
    // vector, a texture or a matrix.
    for (const char* p : {"_Cutoff", "_Mode", "_Color", "_Offset", "_MainTex", "_World"}) EXPECT_TRUE(m.HasProperty(p));
    EXPECT_EQ(m.GetFloat("_Cutoff"), 0.5f);
    EXPECT_EQ(m.GetInt("_Mode"), 3);
    EXPECT_EQ(m.GetColor("_Color"), Color::red());
    EXPECT_EQ(m.GetVector("_Offset"), Vector4(1, 2, 3, 4));
    EXPECT_EQ(m.GetTexture("_MainTex"), &tex);
    EXPECT_EQ(m.GetMatrix("_World"), Matrix4x4(2.0f));
    // Each type has its own table: a float of that name is not a colour.
    EXPECT_EQ(m.GetColor("_Cutoff"), Color::clear());
}

TEST_F(AssetsMaterial, CopyIsANewObjectWithIndependentValues) {
    Texture2D tex(2, 2);
    Material source(unlit, "hero");
    source.SetColor("_Color", Color::red());
    source.SetTexture("_MainTex", &tex);
    source.EnableKeyword("_EMISSION");
    source.set_renderQueue(3000);

    // Copying carries over the name, shader, values, keywords and queue, but the copy gets an
    // instance ID of its own.
    Material copy(source);
    EXPECT_NE(copy.GetInstanceID(), source.GetInstanceID());
    EXPECT_EQ(copy.name(), "hero");
    EXPECT_EQ(copy.shader(), unlit);
    EXPECT_EQ(copy.GetColor("_Color"), Color::red());
    EXPECT_EQ(copy.GetTexture("_MainTex"), &tex);  // textures are shared
    EXPECT_TRUE(copy.IsKeywordEnabled("_EMISSION"));
    EXPECT_EQ(copy.renderQueue(), 3000);

    copy.SetColor("_Color", Color::blue());
    copy.DisableKeyword("_EMISSION");
    copy.SetFloat("_Extra", 1.0f);
    // The changes go both ways, the first three on the copy and this one on the source, so a link
    // in either direction would be caught.
    source.set_renderQueue(2450);
    EXPECT_EQ(source.GetColor("_Color"), Color::red());
    EXPECT_TRUE(source.IsKeywordEnabled("_EMISSION"));
    EXPECT_FALSE(source.HasProperty("_Extra"));
    EXPECT_EQ(copy.renderQueue(), 3000);
}

TEST_F(AssetsMaterial, KeywordsAndRenderQueue) {
    Material m(unlit);
    m.EnableKeyword("B");
    m.EnableKeyword("A");
    m.EnableKeyword("A");
    // Keywords form a set that is listed in sorted order: enabling B, A and A again gives A, B.
    EXPECT_EQ(m.shaderKeywords(), (std::vector<std::string>{"A", "B"}));
    // Assigning the list replaces what was enabled before and does not add to it.
    m.set_shaderKeywords({"C"});
    EXPECT_FALSE(m.IsKeywordEnabled("A"));
    EXPECT_TRUE(m.IsKeywordEnabled("C"));

    // The queue reads 2000 until one is set. Setting clamps to the range -1 to 5000, so 9000
    // becomes 5000 and -7 becomes -1.
    EXPECT_EQ(m.renderQueue(), 2000);
    m.set_renderQueue(9000);
    EXPECT_EQ(m.renderQueue(), 5000);
    m.set_renderQueue(-7);
    EXPECT_EQ(m.renderQueue(), -1);
}

TEST_F(AssetsMaterial, ShaderIsFoundByNameOnceRegistered) {
    // The shader is looked up by name when asked for, so a material can be made before its shader
    // is registered and picks it up later. After unregistering it reads null again but keeps the
    // name, ready for another lookup.
    Material m(std::string("Custom/Later"));
    EXPECT_EQ(m.shader(), nullptr);
    EXPECT_EQ(m.shaderName(), "Custom/Later");
    Shader* later = Shader::Register("Custom/Later");
    EXPECT_EQ(m.shader(), later);
    // Registering a name twice returns the existing shader, so pointers already handed out stay
    // the same.
    EXPECT_EQ(Shader::Register("Custom/Later"), later);
    Shader::UnregisterAll();
    EXPECT_EQ(m.shader(), nullptr);
    EXPECT_EQ(m.shaderName(), "Custom/Later");
}

TEST_F(AssetsMaterial, EntryResolvesTexturesInAnotherBundle) {
    // This bundle must be open before the material is loaded, since its reference is looked up
    // among the loaded bundles. The "unloaded" bundle is never opened, which gives the failing
    // case.
    ASSERT_NE(Open("textures", {{"texture/skin", SolidPng(4, 4, Color32{1, 2, 3, 255})}}), nullptr);
    AssetBundle* mats = Open("mats", {{"material/hero", ToBytes(R"({
        "shader": "Unlit/Texture",
        "floats": {"_Cutoff": 0.25}, "ints": {"_Mode": 2},
        "colors": {"_Color": [1, 0.5, 0, 0.5], "_Tint": [0, 1, 0]},
        "vectors": {"_Offset": [1, 2]},
        "textures": {"_MainTex": {"$asset": ["textures", "texture", "skin"]},
                     "_Mask": {"$asset": ["unloaded", "texture", "mask"]},
                     "_Detail": null},
        "keywords": ["_ALPHATEST_ON"], "renderQueue": 2450})")}});
    ASSERT_NE(mats, nullptr);

    LogCapture cap;
    auto* m = mats->LoadAsset<Material>(AssetKind::Material, "hero");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->name(), "hero");
    EXPECT_EQ(m->shader(), unlit);
    EXPECT_EQ(m->GetFloat("_Cutoff"), 0.25f);
    EXPECT_EQ(m->GetInt("_Mode"), 2);
    EXPECT_EQ(m->GetColor("_Color"), (Color{1, 0.5f, 0, 0.5f}));
    // A color may have three parts, with alpha then filled in to match Color::green(), and a short
    // vector is padded with zeros: [1, 2] reads as (1, 2, 0, 0).
    EXPECT_EQ(m->GetColor("_Tint"), Color::green());
    EXPECT_EQ(m->GetVector("_Offset"), Vector4(1, 2, 0, 0));
    EXPECT_TRUE(m->IsKeywordEnabled("_ALPHATEST_ON"));
    EXPECT_EQ(m->renderQueue(), 2450);

    Texture* skin = m->GetTexture("_MainTex");
    ASSERT_NE(skin, nullptr);
    EXPECT_EQ(skin->name(), "skin");
    // The unresolved one stays a null property, with a warning naming it.
    EXPECT_TRUE(m->HasProperty("_Mask"));
    EXPECT_EQ(m->GetTexture("_Mask"), nullptr);
    EXPECT_EQ(cap.Count(LogLevel::Warning, "bundle unloaded is not loaded"), 1u);
    EXPECT_EQ(cap.Count(LogLevel::Warning, "texture _Mask is left null"), 1u);
    EXPECT_TRUE(m->HasProperty("_Detail"));
    // Both warnings belong to _Mask. An explicit null such as _Detail sets the property without a
    // warning, as nothing failed to resolve.
    EXPECT_EQ(cap.Count(LogLevel::Warning), 2u);
}

TEST_F(AssetsMaterial, ResolverHookDecidesWhereReferencesGo) {
    Texture2D fromHook(1, 1, TextureFormat::RGBA32, false, "hooked");
    std::vector<std::tuple<std::string, AssetKind, std::string>> asked;
    // The hook takes over the lookup: no bundle named "deps" is open, yet the reference resolves.
    // A null return means not found, and the material still loads with that texture left null.
    SetAssetResolver([&](const std::string& bundle, AssetKind kind, const std::string& name) -> Asset* {
        asked.emplace_back(bundle, kind, name);
        return name == "skin" ? &fromHook : nullptr;
    });
    AssetBundle* mats = Open("mats", {{"material/m", ToBytes(R"({"shader": "Unlit/Texture", "textures": {
        "_MainTex": {"$asset": ["deps", "texture", "skin"]},
        "_Other": {"$asset": ["deps", "texture", "gone"]}}})")}});
    ASSERT_NE(mats, nullptr);
    LogCapture cap;
    auto* m = mats->LoadAsset<Material>(AssetKind::Material, "m");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->GetTexture("_MainTex"), &fromHook);
    EXPECT_EQ(m->GetTexture("_Other"), nullptr);
    // The hook is asked once per reference. The next check relies on _MainTex being looked up
    // before _Other.
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0], std::make_tuple(std::string("deps"), AssetKind::Texture, std::string("skin")));
    EXPECT_EQ(cap.Count(LogLevel::Warning, "[deps, texture, gone] unresolved"), 1u);
}

TEST_F(AssetsMaterial, MalformedEntriesAreRefused) {
    // Each entry has one fault, and the reason is matched as a part of the warning. 4294967296 is
    // 2 to the power 32, a whole number that does not fit in 32 bits. The color has too few parts
    // and the vector too many. A queue of 6000 is refused here, although the setter would clamp it
    // to 5000.
    const struct {
        const char* json;
        const char* why;
    } cases[] = {
        {R"({"shader": )", "not a JSON object"},
        {R"({"floats": {}})", "\"shader\" must be a non-empty string"},
        {R"({"shader": ""})", "\"shader\" must be a non-empty string"},
        {R"({"shader": "s", "floats": [1]})", "\"floats\" must be an object"},
        {R"({"shader": "s", "floats": {"_A": "x"}})", "float _A must be a number"},
        {R"({"shader": "s", "ints": {"_A": 1.5}})", "int _A must be a 32-bit integer"},
        {R"({"shader": "s", "ints": {"_A": 4294967296}})", "int _A must be a 32-bit integer"},
        {R"({"shader": "s", "colors": {"_C": [1, 1]}})", "color _C must be"},
        {R"({"shader": "s", "vectors": {"_V": [1, 2, 3, 4, 5]}})", "vector _V must be"},
        {R"({"shader": "s", "textures": {"_T": "skin"}})", "texture _T must be"},
        {R"({"shader": "s", "keywords": "A"})", "\"keywords\" must be a list of strings"},
        {R"({"shader": "s", "keywords": [1]})", "\"keywords\" must be a list of strings"},
        {R"({"shader": "s", "renderQueue": 6000})", "\"renderQueue\" must be an integer"},
    };
    // Registered so that the shader named by the entries exists and cannot be behind a refusal.
    Shader::Register("s");
    std::vector<BundleEntry> entries;
    // Entries are named m0, m1 and so on by case index, and the loop below rebuilds the same
    // names. The bundle opens despite them, since they are parsed on load.
    for (size_t i = 0; i < std::size(cases); ++i)
        entries.push_back({"material/m" + std::to_string(i), ToBytes(cases[i].json)});
    AssetBundle* b = Open("mats", entries);
    ASSERT_NE(b, nullptr);
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].json);
        LogCapture cap;
        EXPECT_EQ(b->LoadAsset(AssetKind::Material, "m" + std::to_string(i)), nullptr);
        EXPECT_EQ(cap.Count(LogLevel::Warning, cases[i].why), 1u);
    }
}

TEST_F(AssetsMaterial, ShaderGlobalsAndKeywords) {
    EXPECT_EQ(Shader::GetGlobalFloat("_Time"), 0.0f);
    EXPECT_EQ(Shader::GetGlobalColor("_Ambient"), Color::clear());
    EXPECT_EQ(Shader::GetGlobalTexture("_LightMap"), nullptr);
    {
        // The inner scope ends the texture's life while it is still set as a global. The lookup
        // afterwards must give null, not a dangling pointer.
        Texture2D lightMap(2, 2);
        Shader::SetGlobalFloat("_Time", 1.5f);
        Shader::SetGlobalVector("_Wind", Vector4(1, 0, 0, 2));
        Shader::SetGlobalColor("_Ambient", Color::gray());
        Shader::SetGlobalTexture("_LightMap", &lightMap);
        EXPECT_EQ(Shader::GetGlobalFloat("_Time"), 1.5f);
        EXPECT_EQ(Shader::GetGlobalVector("_Wind"), Vector4(1, 0, 0, 2));
        EXPECT_EQ(Shader::GetGlobalColor("_Ambient"), Color::gray());
        EXPECT_EQ(Shader::GetGlobalTexture("_LightMap"), &lightMap);
    }
    EXPECT_EQ(Shader::GetGlobalTexture("_LightMap"), nullptr);  // the texture is gone

    Shader::EnableKeyword("FOG_LINEAR");
    Shader::EnableKeyword("LIGHTMAP_ON");
    Shader::DisableKeyword("FOG_LINEAR");
    EXPECT_FALSE(Shader::IsKeywordEnabled("FOG_LINEAR"));
    EXPECT_EQ(Shader::enabledGlobalKeywords(), std::vector<std::string>{"LIGHTMAP_ON"});
    // One reset clears both the enabled keywords and the stored values.
    Shader::ResetGlobals();
    EXPECT_FALSE(Shader::IsKeywordEnabled("LIGHTMAP_ON"));
    EXPECT_EQ(Shader::GetGlobalFloat("_Time"), 0.0f);
}
