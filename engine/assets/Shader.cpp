#include "engine/assets/Shader.h"

#include <map>
#include <memory>
#include <set>

#include "engine/assets/Texture.h"
#include "engine/log/Log.h"
#include "engine/object/Ref.h"

namespace kelm::engine {

namespace {

struct Globals {
    std::map<std::string, std::unique_ptr<Shader>> shaders;
    std::map<std::string, float> floats;
    std::map<std::string, Vector4> vectors;
    std::map<std::string, Color> colors;
    std::map<std::string, Ref<Texture>> textures;
    std::set<std::string> keywords;
    int warmups = 0;
};

Globals& G() {
    static Globals g;
    return g;
}

template <typename Map, typename V>
V Lookup(const Map& m, const std::string& name, V fallback) {
    auto it = m.find(name);
    return it == m.end() ? fallback : it->second;
}

}  // namespace

Shader* Shader::Find(const std::string& name) {
    auto it = G().shaders.find(name);
    return it == G().shaders.end() ? nullptr : it->second.get();
}

Shader* Shader::Register(const std::string& name) {
    if (name.empty()) {
        Log::Error("Shader.Register: a shader needs a name");
        return nullptr;
    }
    auto& slot = G().shaders[name];
    if (!slot) slot.reset(new Shader(name));
    return slot.get();
}

void Shader::UnregisterAll() { G().shaders.clear(); }

void Shader::WarmupAll() { ++G().warmups; }
int Shader::warmupCount() { return G().warmups; }

void Shader::SetGlobalFloat(const std::string& name, float value) { G().floats[name] = value; }
void Shader::SetGlobalVector(const std::string& name, const Vector4& value) { G().vectors[name] = value; }
void Shader::SetGlobalColor(const std::string& name, const Color& value) { G().colors[name] = value; }
void Shader::SetGlobalTexture(const std::string& name, Texture* value) { G().textures[name] = Ref<Texture>(value); }
float Shader::GetGlobalFloat(const std::string& name) { return Lookup(G().floats, name, 0.0f); }
Vector4 Shader::GetGlobalVector(const std::string& name) { return Lookup(G().vectors, name, Vector4(0.0f)); }
Color Shader::GetGlobalColor(const std::string& name) { return Lookup(G().colors, name, Color::clear()); }
Texture* Shader::GetGlobalTexture(const std::string& name) {
    auto it = G().textures.find(name);
    return it == G().textures.end() ? nullptr : it->second.Get();
}

void Shader::EnableKeyword(const std::string& keyword) { G().keywords.insert(keyword); }
void Shader::DisableKeyword(const std::string& keyword) { G().keywords.erase(keyword); }
bool Shader::IsKeywordEnabled(const std::string& keyword) { return G().keywords.count(keyword) != 0; }
std::vector<std::string> Shader::enabledGlobalKeywords() {
    return std::vector<std::string>(G().keywords.begin(), G().keywords.end());
}

void Shader::ResetGlobals() {
    Globals& g = G();
    g.floats.clear();
    g.vectors.clear();
    g.colors.clear();
    g.textures.clear();
    g.keywords.clear();
    g.warmups = 0;
}

}  // namespace kelm::engine
