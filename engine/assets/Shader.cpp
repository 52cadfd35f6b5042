/*
 * Keeps a process-wide table of shaders by name, along with the global property values and
 * keywords. One function-local static holds all of these, with a separate map for each value type,
 * and a second one holds the property ids. Access by id turns the id into its name and goes on
 * through the by-name overload, so both forms reach the same entry. UnregisterAll and ResetGlobals
 * empty different parts of the first static, and neither touches the ids.
 */
#include "engine/assets/Shader.h"

#include <map>
#include <memory>
#include <set>
#include <unordered_map>

#include "engine/assets/Texture.h"
#include "engine/log/Log.h"
#include "engine/object/Ref.h"

namespace kelm::engine {

namespace {

struct Globals {
    // Held by pointer, so the address Register hands out stays the same while other shaders are
    // added.
    std::map<std::string, std::unique_ptr<Shader>> shaders;
    std::map<std::string, float> floats;
    std::map<std::string, int> ints;
    std::map<std::string, Vector4> vectors;
    std::map<std::string, Matrix4x4> matrices;
    std::map<std::string, Color> colors;
    std::map<std::string, Ref<Texture>> textures;
    std::set<std::string> keywords;
    int warmups = 0;
};

// Built on the first call, so static initialisers elsewhere can already use it.
Globals& G() {
    static Globals g;
    return g;
}

// Reads with find, not operator[], so asking for an unset name adds no entry. The type of the
// fallback is also the return type.
template <typename Map, typename V>
V Lookup(const Map& m, const std::string& name, V fallback) {
    auto it = m.find(name);
    return it == m.end() ? fallback : it->second;
}

// The two members mirror each other: byName[names[id]] == id for every id given out. names[0] is
// the empty string that stands for an unknown id.
struct PropertyIds {
    std::unordered_map<std::string, int> byName;
    std::vector<std::string> names{""};  // ids start at 1
};

PropertyIds& Ids() {
    static PropertyIds ids;
    return ids;
}

// The name of an id for a write; empty, with a warning, for an id PropertyToID never gave.
const std::string& NameForWrite(int id, const char* what) {
    const std::string& name = Shader::PropertyName(id);
    if (name.empty()) Log::WarningF("Shader.{0}: {1} is not a property id; ignored", what, id);
    return name;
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
    // A slot that is already filled is kept, so earlier pointers to that shader and its passes
    // stay valid. The constructor is private, which rules out make_unique here.
    if (!slot) slot.reset(new Shader(name));
    return slot.get();
}

std::string Shader::FindPassTagValue(int passIndex, const std::string& tagName) const {
    // Checked while still signed; a negative index cast to size_t would become a huge one.
    if (passIndex < 0 || passIndex >= passCount()) return {};
    const auto& tags = passes_[static_cast<size_t>(passIndex)].tags;
    auto it = tags.find(tagName);
    return it == tags.end() ? std::string{} : it->second;
}

// Pointers obtained from Find or Register dangle after this, so drop them first.
void Shader::UnregisterAll() { G().shaders.clear(); }

void Shader::WarmupAll() { ++G().warmups; }
int Shader::warmupCount() { return G().warmups; }

int Shader::PropertyToID(const std::string& name) {
    PropertyIds& ids = Ids();
    // The size before the push is the new name's index. The first name ever gets id 1 and lands in
    // names[1]; asking for it again adds nothing and returns 1.
    auto [it, added] = ids.byName.emplace(name, static_cast<int>(ids.names.size()));
    if (added) ids.names.push_back(name);
    return it->second;
}

// The reference points into a vector that PropertyToID may grow, so copy the name if it must
// outlive the next new id.
const std::string& Shader::PropertyName(int id) {
    const PropertyIds& ids = Ids();
    return id > 0 && static_cast<size_t>(id) < ids.names.size() ? ids.names[static_cast<size_t>(id)] : ids.names[0];
}

// The value types do not share names: after SetGlobalFloat("x", 2) GetGlobalInt("x") still reads
// 0.
void Shader::SetGlobalFloat(const std::string& name, float value) { G().floats[name] = value; }
void Shader::SetGlobalInt(const std::string& name, int value) { G().ints[name] = value; }
void Shader::SetGlobalMatrix(const std::string& name, const Matrix4x4& value) { G().matrices[name] = value; }
int Shader::GetGlobalInt(const std::string& name) { return Lookup(G().ints, name, 0); }
Matrix4x4 Shader::GetGlobalMatrix(const std::string& name) { return Lookup(G().matrices, name, Matrix4x4(1.0f)); }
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

// Each use defines one by-id setter. It passes on a string, which selects the by-name overload
// instead of calling itself.
#define KELM_GLOBAL_BY_ID(Type, Name)                               \
    void Shader::SetGlobal##Name(int id, Type value) {              \
        const std::string& n = NameForWrite(id, "SetGlobal" #Name); \
        if (!n.empty()) SetGlobal##Name(n, value);                  \
    }
KELM_GLOBAL_BY_ID(float, Float)
KELM_GLOBAL_BY_ID(int, Int)
KELM_GLOBAL_BY_ID(const Vector4&, Vector)
KELM_GLOBAL_BY_ID(const Color&, Color)
KELM_GLOBAL_BY_ID(const Matrix4x4&, Matrix)
KELM_GLOBAL_BY_ID(Texture*, Texture)
#undef KELM_GLOBAL_BY_ID

float Shader::GetGlobalFloat(int id) { return GetGlobalFloat(PropertyName(id)); }
// Unlike the writes, reads by id log nothing: an unknown id is looked up under the empty name.
int Shader::GetGlobalInt(int id) { return GetGlobalInt(PropertyName(id)); }
Vector4 Shader::GetGlobalVector(int id) { return GetGlobalVector(PropertyName(id)); }
Color Shader::GetGlobalColor(int id) { return GetGlobalColor(PropertyName(id)); }
Matrix4x4 Shader::GetGlobalMatrix(int id) { return GetGlobalMatrix(PropertyName(id)); }
Texture* Shader::GetGlobalTexture(int id) { return GetGlobalTexture(PropertyName(id)); }

void Shader::SetKeyword(const GlobalKeyword& keyword, bool enabled) {
    if (enabled)
        EnableKeyword(keyword.name());
    else
        DisableKeyword(keyword.name());
}

// Keywords are a set, not a count: after two enables a single disable turns the keyword off.
void Shader::EnableKeyword(const std::string& keyword) { G().keywords.insert(keyword); }
void Shader::DisableKeyword(const std::string& keyword) { G().keywords.erase(keyword); }
bool Shader::IsKeywordEnabled(const std::string& keyword) { return G().keywords.count(keyword) != 0; }
std::vector<std::string> Shader::enabledGlobalKeywords() {
    return std::vector<std::string>(G().keywords.begin(), G().keywords.end());
}

// Registered shaders stay; UnregisterAll removes those. Ids that callers have cached keep their
// meaning.
void Shader::ResetGlobals() {
    Globals& g = G();
    g.floats.clear();
    g.ints.clear();
    g.vectors.clear();
    g.matrices.clear();
    g.colors.clear();
    g.textures.clear();
    g.keywords.clear();
    g.warmups = 0;
}

}  // namespace kelm::engine
