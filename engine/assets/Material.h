#pragma once
// A shader plus the values it draws with: typed properties, keywords and a render queue.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/LocalKeyword.h"
#include "engine/assets/Shader.h"
#include "engine/assets/Texture.h"
#include "engine/content/AssetBundle.h"
#include "engine/math/Math.h"
#include "engine/object/Ref.h"

namespace kelm::engine {

class Material : public Asset {
public:
    static constexpr int kDefaultRenderQueue = 2000;
    static constexpr int kMinRenderQueue = -1;
    static constexpr int kMaxRenderQueue = 5000;

    explicit Material(Shader* shader, std::string name = "");
    // For a shader that may be registered later: shader() finds it by name once it is.
    explicit Material(std::string shaderName, std::string name = "");
    // A new object (a new instance id) with the same shader and values; changing one never
    // changes the other. Textures are shared, not copied.
    Material(const Material& source);
    Material& operator=(const Material&) = delete;

    // The registered shader of shaderName(); null while none is registered under it.
    Shader* shader() const;
    void set_shader(Shader* shader);
    const std::string& shaderName() const { return shaderName_; }

    // True once a property of any type was set under that name.
    bool HasProperty(const std::string& name) const;

    // Getters of an unset property give 0, the zero vector, clear, null or identity.
    float GetFloat(const std::string& name) const;
    void SetFloat(const std::string& name, float value);
    int GetInt(const std::string& name) const;
    void SetInt(const std::string& name, int value);
    Color GetColor(const std::string& name) const;
    void SetColor(const std::string& name, const Color& value);
    Vector4 GetVector(const std::string& name) const;
    void SetVector(const std::string& name, const Vector4& value);
    // Not owned; reads null once the texture is destroyed. Setting null keeps the property.
    Texture* GetTexture(const std::string& name) const;
    void SetTexture(const std::string& name, Texture* value);
    Matrix4x4 GetMatrix(const std::string& name) const;
    void SetMatrix(const std::string& name, const Matrix4x4& value);
    // Arrays, as shaders declare them ("_ColorType", "TypeList"); unset ones read empty.
    // Setting one replaces the whole array.
    std::vector<float> GetFloatArray(const std::string& name) const;
    void SetFloatArray(const std::string& name, const std::vector<float>& values);
    std::vector<Color> GetColorArray(const std::string& name) const;
    void SetColorArray(const std::string& name, const std::vector<Color>& values);

    // The same by Shader::PropertyToID id; an id it did not give is ignored on writes (with
    // a warning) and reads as unset.
    float GetFloat(int id) const;
    void SetFloat(int id, float value);
    int GetInt(int id) const;
    void SetInt(int id, int value);
    Color GetColor(int id) const;
    void SetColor(int id, const Color& value);
    Vector4 GetVector(int id) const;
    void SetVector(int id, const Vector4& value);
    Texture* GetTexture(int id) const;
    void SetTexture(int id, Texture* value);
    Matrix4x4 GetMatrix(int id) const;
    void SetMatrix(int id, const Matrix4x4& value);

    void EnableKeyword(const std::string& keyword);
    void DisableKeyword(const std::string& keyword);
    bool IsKeywordEnabled(const std::string& keyword) const;
    bool IsKeywordEnabled(const LocalKeyword& keyword) const { return IsKeywordEnabled(keyword.name()); }
    void SetKeyword(const LocalKeyword& keyword, bool enabled);
    // Sorted.
    std::vector<std::string> shaderKeywords() const;
    void set_shaderKeywords(const std::vector<std::string>& keywords);

    // Passes are enabled unless switched off by their tag name.
    bool GetShaderPassEnabled(const std::string& passName) const;
    void SetShaderPassEnabled(const std::string& passName, bool enabled);

    int renderQueue() const { return renderQueue_; }
    // Clamped to [-1, 5000].
    void set_renderQueue(int queue);

    // Bundle entry "material/<name>":
    //   {"shader": "<name>", "floats": {"_Glossiness": 0.5}, "ints": {"_Mode": 1},
    //    "colors": {"_Color": [r, g, b, a]}, "vectors": {"_Offset": [x, y, z, w]},
    //    "textures": {"_MainTex": {"$asset": [bundle, "texture", name]}},
    //    "keywords": ["_EMISSION"], "renderQueue": 2000}
    // Only "shader" is required. A texture that does not resolve leaves its property null,
    // with a warning; any other malformed part refuses the material.
    static std::unique_ptr<Asset> FromBundleEntry(AssetBundle& bundle, std::string_view assetName, const Bytes& bytes,
                                                  std::string* error);

private:
    void ReleaseContents() override;

    std::string shaderName_;
    mutable Ref<Shader> shader_;
    std::map<std::string, float> floats_;
    std::map<std::string, int> ints_;
    std::map<std::string, Color> colors_;
    std::map<std::string, Vector4> vectors_;
    std::map<std::string, Ref<Texture>> textures_;
    std::map<std::string, Matrix4x4> matrices_;
    std::map<std::string, std::vector<float>> floatArrays_;
    std::map<std::string, std::vector<Color>> colorArrays_;
    std::set<std::string> keywords_;
    std::set<std::string> disabledPasses_;
    int renderQueue_ = kDefaultRenderQueue;
};

}  // namespace kelm::engine
