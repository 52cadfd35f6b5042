#pragma once
// Material properties by id, local keywords and pass flags. A null or destroyed material is
// refused with an error log: setters do nothing, getters give the unset value.
#include <map>
#include <string>

#include "engine/assets/LocalKeyword.h"
#include "engine/assets/Material.h"
#include "engine/assets/Shader.h"

namespace kelm::render {

class MaterialUtil {
public:
    // Keyword objects by keyword name alone, made on first use of a name for the shader of
    // that call and never emptied: a later call with another shader and the same name gets
    // the object made for the first shader.
    static std::map<std::string, engine::LocalKeyword> LocalKeywords;

    static void SetFloat(engine::Material* material, int nameID, float value);
    static void SetInteger(engine::Material* material, int nameID, int value);
    static void SetVector(engine::Material* material, int nameID, const engine::Vector4& value);
    static void SetColor(engine::Material* material, int nameID, const engine::Color& value);
    static void SetMatrix(engine::Material* material, int nameID, const engine::Matrix4x4& value);
    static void SetTexture(engine::Material* material, int nameID, engine::Texture* value);
    static float GetFloat(const engine::Material* material, int nameID);
    static int GetInteger(const engine::Material* material, int nameID);
    static engine::Vector4 GetVector(const engine::Material* material, int nameID);
    static engine::Color GetColor(const engine::Material* material, int nameID);
    static engine::Matrix4x4 GetMatrix(const engine::Material* material, int nameID);
    static engine::Texture* GetTexture(const engine::Material* material, int nameID);

    static const engine::LocalKeyword& GetLocalKeyword(const engine::Shader* shader, const std::string& keyword);
    static bool IsKeywordEnabled(const engine::Material* material, const std::string& keyword);
    static void SetKeywordEnabled(engine::Material* material, const std::string& keyword, bool value);
    static bool GetShaderPassEnabled(const engine::Material* material, const std::string& passName);
    static void SetShaderPassEnabled(engine::Material* material, const std::string& passName, bool enabled);
};

}  // namespace kelm::render
