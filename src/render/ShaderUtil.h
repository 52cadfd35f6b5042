#pragma once
// Global shader properties by id, global keywords, and shader lookup with a cache.
#include <map>
#include <string>

#include "engine/assets/GlobalKeyword.h"
#include "engine/assets/Shader.h"
#include "engine/object/Ref.h"

namespace kelm::render {

class ShaderUtil {
public:
    // Filled on first use of each name, never emptied.
    static std::map<std::string, engine::GlobalKeyword> GlobalKeywords;
    // Shader by name, misses included (a missing shader is kept as none), never emptied: a
    // missing shader is reported once per name.
    static std::map<std::string, engine::Ref<engine::Shader>> CacheShaders;

    static int PropertyToID(const std::string& name) { return engine::Shader::PropertyToID(name); }

    static void SetGlobalFloat(int nameID, float value) { engine::Shader::SetGlobalFloat(nameID, value); }
    static void SetGlobalInteger(int nameID, int value) { engine::Shader::SetGlobalInt(nameID, value); }
    static void SetGlobalVector(int nameID, const engine::Vector4& value) {
        engine::Shader::SetGlobalVector(nameID, value);
    }
    static void SetGlobalColor(int nameID, const engine::Color& value) {
        engine::Shader::SetGlobalColor(nameID, value);
    }
    static void SetGlobalMatrix(int nameID, const engine::Matrix4x4& value) {
        engine::Shader::SetGlobalMatrix(nameID, value);
    }
    static void SetGlobalTexture(int nameID, engine::Texture* value) {
        engine::Shader::SetGlobalTexture(nameID, value);
    }
    static float GetGlobalFloat(int nameID) { return engine::Shader::GetGlobalFloat(nameID); }
    static int GetGlobalInteger(int nameID) { return engine::Shader::GetGlobalInt(nameID); }
    static engine::Vector4 GetGlobalVector(int nameID) { return engine::Shader::GetGlobalVector(nameID); }
    static engine::Color GetGlobalColor(int nameID) { return engine::Shader::GetGlobalColor(nameID); }
    static engine::Matrix4x4 GetGlobalMatrix(int nameID) { return engine::Shader::GetGlobalMatrix(nameID); }
    static engine::Texture* GetGlobalTexture(int nameID) { return engine::Shader::GetGlobalTexture(nameID); }

    static const engine::GlobalKeyword& GetGlobalKeyword(const std::string& keyword);
    static bool IsKeywordEnabled(const std::string& keyword);
    static void SetKeywordEnabled(const std::string& keyword, bool value);

    // The registered shader of that name, or null; the first miss of a name logs an error.
    static engine::Shader* FindShader(const std::string& shaderName);
    static void WarmupLoadedShaders() { engine::Shader::WarmupAll(); }
};

}  // namespace kelm::render
