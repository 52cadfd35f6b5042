#pragma once
// Shaders by name, and the global shader properties and keywords. There is no shader code
// here: a shader is a name that materials and render code agree on.
#include <string>
#include <vector>

#include "engine/math/Math.h"
#include "engine/object/Object.h"

namespace kelm::engine {

class Texture;

class Shader : public Object {
public:
    const std::string& name() const { return name_; }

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

    // Global properties, read by every material that does not set its own. Unset ones read
    // as 0, the zero vector, clear, or null.
    static void SetGlobalFloat(const std::string& name, float value);
    static void SetGlobalVector(const std::string& name, const Vector4& value);
    static void SetGlobalColor(const std::string& name, const Color& value);
    // Not owned; reads null once the texture is destroyed.
    static void SetGlobalTexture(const std::string& name, Texture* value);
    static float GetGlobalFloat(const std::string& name);
    static Vector4 GetGlobalVector(const std::string& name);
    static Color GetGlobalColor(const std::string& name);
    static Texture* GetGlobalTexture(const std::string& name);

    static void EnableKeyword(const std::string& keyword);
    static void DisableKeyword(const std::string& keyword);
    static bool IsKeywordEnabled(const std::string& keyword);
    // Sorted.
    static std::vector<std::string> enabledGlobalKeywords();

    // Clears global properties, keywords and the warm-up count (tests, restart).
    static void ResetGlobals();

private:
    explicit Shader(std::string name) : name_(std::move(name)) {}
    std::string name_;
};

}  // namespace kelm::engine
