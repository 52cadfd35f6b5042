#pragma once
// Shaders by name, and the global shader properties and keywords. There is no shader code
// here: a shader is a name that materials and render code agree on.
#include <map>
#include <string>
#include <vector>

#include "engine/assets/GlobalKeyword.h"
#include "engine/math/Math.h"
#include "engine/object/Object.h"

namespace kelm::engine {

class Texture;

class Shader : public Object {
public:
    // One pass of a shader and its tags; renderer lists pick passes by their "LightMode" tag.
    struct Pass {
        std::string name;
        std::map<std::string, std::string> tags;
    };
    static constexpr const char* kLightModeTag = "LightMode";

    const std::string& name() const { return name_; }

    const std::vector<Pass>& passes() const { return passes_; }
    int passCount() const { return static_cast<int>(passes_.size()); }
    // Appends a pass (the client and tests describe the passes content shaders have).
    void AddPass(Pass pass) { passes_.push_back(std::move(pass)); }
    // The value of a pass's tag; empty for a missing tag or pass.
    std::string FindPassTagValue(int passIndex, const std::string& tagName) const;

    // The shader registered under that name, or null.
    static Shader* Find(const std::string& name);
    // Registers a shader (the client and tests register those content uses); registering a
    // taken name returns the shader already there. Null with an error for an empty name.
    static Shader* Register(const std::string& name);
    // Destroys every registered shader (tests, restart); materials keep the names.
    static void UnregisterAll();

    // Prepares every registered shader; here it only counts the calls.
    static void WarmupAll();
    static int warmupCount();

    // A process-wide id for a property name, the same for the life of the process; every
    // property accessor also takes it in place of the name.
    static int PropertyToID(const std::string& name);
    // The name of an id from PropertyToID; empty for any other number.
    static const std::string& PropertyName(int id);

    // Global properties, read by every material that does not set its own. Unset ones read
    // as 0, the zero vector, clear, identity or null. An id that PropertyToID did not give
    // is ignored on writes (with a warning) and reads as unset.
    static void SetGlobalFloat(const std::string& name, float value);
    static void SetGlobalInt(const std::string& name, int value);
    static void SetGlobalVector(const std::string& name, const Vector4& value);
    static void SetGlobalColor(const std::string& name, const Color& value);
    static void SetGlobalMatrix(const std::string& name, const Matrix4x4& value);
    // Not owned; reads null once the texture is destroyed.
    static void SetGlobalTexture(const std::string& name, Texture* value);
    static float GetGlobalFloat(const std::string& name);
    static int GetGlobalInt(const std::string& name);
    static Vector4 GetGlobalVector(const std::string& name);
    static Color GetGlobalColor(const std::string& name);
    static Matrix4x4 GetGlobalMatrix(const std::string& name);
    static Texture* GetGlobalTexture(const std::string& name);

    static void SetGlobalFloat(int id, float value);
    static void SetGlobalInt(int id, int value);
    static void SetGlobalVector(int id, const Vector4& value);
    static void SetGlobalColor(int id, const Color& value);
    static void SetGlobalMatrix(int id, const Matrix4x4& value);
    static void SetGlobalTexture(int id, Texture* value);
    static float GetGlobalFloat(int id);
    static int GetGlobalInt(int id);
    static Vector4 GetGlobalVector(int id);
    static Color GetGlobalColor(int id);
    static Matrix4x4 GetGlobalMatrix(int id);
    static Texture* GetGlobalTexture(int id);

    static void EnableKeyword(const std::string& keyword);
    static void DisableKeyword(const std::string& keyword);
    static bool IsKeywordEnabled(const std::string& keyword);
    static bool IsKeywordEnabled(const GlobalKeyword& keyword) { return IsKeywordEnabled(keyword.name()); }
    static void SetKeyword(const GlobalKeyword& keyword, bool enabled);
    // Sorted.
    static std::vector<std::string> enabledGlobalKeywords();

    // Clears global properties, keywords and the warm-up count (tests, restart); property
    // ids stay.
    static void ResetGlobals();

private:
    explicit Shader(std::string name) : name_(std::move(name)) {}
    std::string name_;
    std::vector<Pass> passes_;
};

}  // namespace kelm::engine
