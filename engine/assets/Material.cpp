/*
 * Stores what a material draws with in one map per property type, beside sets of keywords and of
 * disabled passes. The shader is held as a name plus a cached reference, and the name is used to
 * find it again whenever the reference reads null. Access by id turns the id into a name and
 * continues in the methods that take names. FromBundleEntry parses JSON and fills a new material
 * through the same public setters, giving up at the first malformed part.
 */
#include "engine/assets/Material.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/assets/AssetFactories.h"
#include "engine/assets/AssetResolver.h"
#include "engine/assets/Texture2D.h"
#include "engine/log/Log.h"

namespace kelm::engine {

namespace {

// Evaluated during static initialisation for the sake of the call; the value itself carries
// nothing.
[[maybe_unused]] const bool kKindsRegistered = (RegisterAssetKinds(), true);

// Returns a copy, so the result stays valid when the map changes later. V is deduced from the
// fallback alone.
template <typename Map, typename V>
V Lookup(const Map& m, const std::string& name, V fallback) {
    auto it = m.find(name);
    return it == m.end() ? fallback : it->second;
}

// [a, b, ...] of minCount..maxCount finite numbers; missing ones keep what `out` holds.
bool ReadNumbers(const nlohmann::json& v, size_t minCount, size_t maxCount, float* out) {
    // The size is checked before anything is written, so `out` needs room for maxCount floats and
    // no more.
    if (!v.is_array() || v.size() < minCount || v.size() > maxCount) return false;
    for (size_t i = 0; i < v.size(); ++i) {
        if (!v[i].is_number()) return false;
        out[i] = v[i].get<float>();
        // Tested after the conversion to float: 1e300 is finite as a double but becomes infinite
        // here and is refused.
        if (!std::isfinite(out[i])) return false;
    }
    return true;
}

// The named section as an object, or null when absent; false when present but not an object.
bool Section(const nlohmann::json& root, const char* key, const nlohmann::json** out, std::string* error) {
    *out = nullptr;
    auto it = root.find(key);
    if (it == root.end()) return true;
    if (!it->is_object()) {
        *error = std::string("\"") + key + "\" must be an object";
        return false;
    }
    *out = &*it;
    return true;
}

}  // namespace

Material::Material(Shader* shader, std::string name) : Asset(std::move(name), AssetKind::Material) {
    if (IsNull(shader)) {
        // The parameter has been moved into the base class, hence this->name(). shaderName_ stays
        // empty, so shader() returns null until set_shader is given a shader.
        Log::WarningF("Material {0}: created without a shader", this->name());
        return;
    }
    shaderName_ = shader->name();
    shader_ = Ref<Shader>(shader);
}

Material::Material(std::string shaderName, std::string name)
    : Asset(std::move(name), AssetKind::Material), shaderName_(std::move(shaderName)) {
    // Uses the member because the parameter was moved from. Finding nothing is fine here: shader()
    // searches again later.
    shader_ = Ref<Shader>(Shader::Find(shaderName_));
}

// The base is built afresh from the name and kind, and the fields are listed by hand. A new field
// must be added to this list, or copies silently start with its default value.
Material::Material(const Material& source)
    : Asset(source.name(), AssetKind::Material),
      shaderName_(source.shaderName_),
      shader_(source.shader_),
      floats_(source.floats_),
      ints_(source.ints_),
      colors_(source.colors_),
      vectors_(source.vectors_),
      textures_(source.textures_),
      matrices_(source.matrices_),
      floatArrays_(source.floatArrays_),
      colorArrays_(source.colorArrays_),
      keywords_(source.keywords_),
      disabledPasses_(source.disabledPasses_),
      renderQueue_(source.renderQueue_) {}

// A live cached reference is returned directly. Otherwise the name is looked up and the result
// cached, which is why shader_ is mutable. While no shader is found, each call repeats the search,
// so a shader registered later is picked up without any notification.
Shader* Material::shader() const {
    if (Shader* s = shader_.Get()) return s;
    if (shaderName_.empty()) return nullptr;
    shader_ = Ref<Shader>(Shader::Find(shaderName_));
    return shader_.Get();
}

void Material::set_shader(Shader* shader) {
    if (IsNull(shader)) {
        Log::WarningF("Material {0}: cannot set a null shader; the shader stays {1}", name(), shaderName_);
        return;
    }
    shaderName_ = shader->name();
    shader_ = Ref<Shader>(shader);
}

// Tests for keys, not values: a float set to 0 or a texture set to null still counts. A new
// property type needs its map added here, in the copy constructor and in ReleaseContents.
bool Material::HasProperty(const std::string& n) const {
    return floats_.count(n) || ints_.count(n) || colors_.count(n) || vectors_.count(n) || textures_.count(n) ||
           matrices_.count(n) || floatArrays_.count(n) || colorArrays_.count(n);
}

float Material::GetFloat(const std::string& n) const { return Lookup(floats_, n, 0.0f); }
void Material::SetFloat(const std::string& n, float value) { floats_[n] = value; }
int Material::GetInt(const std::string& n) const { return Lookup(ints_, n, 0); }
void Material::SetInt(const std::string& n, int value) { ints_[n] = value; }
Color Material::GetColor(const std::string& n) const { return Lookup(colors_, n, Color::clear()); }
void Material::SetColor(const std::string& n, const Color& value) { colors_[n] = value; }
Vector4 Material::GetVector(const std::string& n) const { return Lookup(vectors_, n, Vector4(0.0f)); }
void Material::SetVector(const std::string& n, const Vector4& value) { vectors_[n] = value; }
Texture* Material::GetTexture(const std::string& n) const {
    auto it = textures_.find(n);
    // Null can mean an unset property, one set to null or a destroyed texture; HasProperty tells
    // the first from the other two.
    return it == textures_.end() ? nullptr : it->second.Get();
}
void Material::SetTexture(const std::string& n, Texture* value) { textures_[n] = Ref<Texture>(value); }
Matrix4x4 Material::GetMatrix(const std::string& n) const { return Lookup(matrices_, n, Matrix4x4(1.0f)); }
void Material::SetMatrix(const std::string& n, const Matrix4x4& value) { matrices_[n] = value; }
std::vector<float> Material::GetFloatArray(const std::string& n) const {
    return Lookup(floatArrays_, n, std::vector<float>{});
}
void Material::SetFloatArray(const std::string& n, const std::vector<float>& values) { floatArrays_[n] = values; }
std::vector<Color> Material::GetColorArray(const std::string& n) const {
    return Lookup(colorArrays_, n, std::vector<Color>{});
}
void Material::SetColorArray(const std::string& n, const std::vector<Color>& values) { colorArrays_[n] = values; }

namespace {
// An empty result tells the calling setter to write nothing. Only writes come through here;
// getters ask Shader::PropertyName directly and so give no warning.
const std::string& NameForWrite(const Material& m, int id, const char* what) {
    const std::string& name = Shader::PropertyName(id);
    if (name.empty()) Log::WarningF("Material {0}: {1}: {2} is not a property id; ignored", m.name(), what, id);
    return name;
}
}  // namespace

// Type is what the setter takes and Ret what the getter returns, so larger values go in by const
// reference and come out by value. For Color this defines GetColor(int) and SetColor(int, const
// Color&). The inner calls pass a string and therefore pick the overloads by name, not themselves.
// The float and color arrays have no access by id.
#define KELM_MATERIAL_BY_ID(Type, Ret, Name)                                              \
    Ret Material::Get##Name(int id) const { return Get##Name(Shader::PropertyName(id)); } \
    void Material::Set##Name(int id, Type value) {                                        \
        const std::string& n = NameForWrite(*this, id, "Set" #Name);                      \
        if (!n.empty()) Set##Name(n, value);                                              \
    }
KELM_MATERIAL_BY_ID(float, float, Float)
KELM_MATERIAL_BY_ID(int, int, Int)
KELM_MATERIAL_BY_ID(const Color&, Color, Color)
KELM_MATERIAL_BY_ID(const Vector4&, Vector4, Vector)
KELM_MATERIAL_BY_ID(Texture*, Texture*, Texture)
KELM_MATERIAL_BY_ID(const Matrix4x4&, Matrix4x4, Matrix)
#undef KELM_MATERIAL_BY_ID

void Material::SetKeyword(const LocalKeyword& keyword, bool enabled) {
    if (enabled)
        EnableKeyword(keyword.name());
    else
        DisableKeyword(keyword.name());
}

// The set lists the disabled passes, so a pass name nobody has mentioned reads as enabled.
bool Material::GetShaderPassEnabled(const std::string& passName) const { return disabledPasses_.count(passName) == 0; }

void Material::SetShaderPassEnabled(const std::string& passName, bool enabled) {
    if (enabled)
        disabledPasses_.erase(passName);
    else
        disabledPasses_.insert(passName);
}

void Material::EnableKeyword(const std::string& keyword) { keywords_.insert(keyword); }
void Material::DisableKeyword(const std::string& keyword) { keywords_.erase(keyword); }
bool Material::IsKeywordEnabled(const std::string& keyword) const { return keywords_.count(keyword) != 0; }
std::vector<std::string> Material::shaderKeywords() const {
    return std::vector<std::string>(keywords_.begin(), keywords_.end());
}
// Replaces the whole set: keywords not in the list are switched off, and duplicates collapse into
// one.
void Material::set_shaderKeywords(const std::vector<std::string>& keywords) {
    keywords_ = std::set<std::string>(keywords.begin(), keywords.end());
}

// Empties the properties, keywords and disabled passes, while the shader name, shader reference
// and render queue keep their values. Clearing textures_ drops references only, since the material
// does not own its textures.
void Material::ReleaseContents() {
    floats_.clear();
    ints_.clear();
    colors_.clear();
    vectors_.clear();
    textures_.clear();
    matrices_.clear();
    floatArrays_.clear();
    colorArrays_.clear();
    keywords_.clear();
    disabledPasses_.clear();
}

// Out-of-range values are pulled to the nearest limit: 6000 becomes 5000 and -7 becomes -1.
void Material::set_renderQueue(int queue) { renderQueue_ = std::clamp(queue, kMinRenderQueue, kMaxRenderQueue); }

// Sections are read in a fixed order, and the first fault sets *error and returns null. The
// half-filled material is freed on that path by its unique_ptr, so callers get a complete material
// or none.
std::unique_ptr<Asset> Material::FromBundleEntry(AssetBundle& bundle, std::string_view assetName, const Bytes& bytes,
                                                 std::string* error) {
    // The last argument turns exceptions off; malformed text gives a discarded value, which is
    // tested next.
    auto json = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        *error = "not a JSON object";
        return nullptr;
    }
    auto shader = json.find("shader");
    // The order matters: get<std::string>() throws on a value of another type, so is_string() has
    // to be tested first.
    if (shader == json.end() || !shader->is_string() || shader->get<std::string>().empty()) {
        *error = "\"shader\" must be a non-empty string";
        return nullptr;
    }
    auto mat = std::make_unique<Material>(shader->get<std::string>(), std::string(assetName));
    // Only a warning, because the material can still find its shader by name once that is
    // registered.
    if (!mat->shader())
        Log::WarningF("material {0}: shader {1} is not registered; the material keeps its name", assetName,
                      mat->shaderName());

    // Shared by all the sections below. Section() resets it to null on each call, so an absent
    // section cannot be mistaken for the one before it.
    const nlohmann::json* section = nullptr;
    if (!Section(json, "floats", &section, error)) return nullptr;
    if (section)
        for (const auto& [key, v] : section->items()) {
            if (!v.is_number() || !std::isfinite(v.get<double>())) {
                *error = "float " + key + " must be a number";
                return nullptr;
            }
            mat->SetFloat(key, v.get<float>());
        }
    if (!Section(json, "ints", &section, error)) return nullptr;
    if (section)
        for (const auto& [key, v] : section->items()) {
            // The range is checked as 64-bit before narrowing, so 3000000000 is refused instead of
            // wrapping. 1.0 is refused too, since JSON stores it as a floating-point number.
            if (!v.is_number_integer() || v.get<int64_t>() < INT32_MIN || v.get<int64_t>() > INT32_MAX) {
                *error = "int " + key + " must be a 32-bit integer";
                return nullptr;
            }
            mat->SetInt(key, static_cast<int>(v.get<int64_t>()));
        }
    if (!Section(json, "colors", &section, error)) return nullptr;
    if (section)
        for (const auto& [key, v] : section->items()) {
            // Alpha starts at 1 and is overwritten only by a fourth number: [1, 0, 0] gives an
            // opaque red.
            float c[4] = {0, 0, 0, 1};
            if (!ReadNumbers(v, 3, 4, c)) {
                *error = "color " + key + " must be [r, g, b] or [r, g, b, a]";
                return nullptr;
            }
            mat->SetColor(key, Color{c[0], c[1], c[2], c[3]});
        }
    if (!Section(json, "vectors", &section, error)) return nullptr;
    if (section)
        for (const auto& [key, v] : section->items()) {
            // Components left out stay 0: [2, 3] becomes (2, 3, 0, 0).
            float c[4] = {0, 0, 0, 0};
            if (!ReadNumbers(v, 2, 4, c)) {
                *error = "vector " + key + " must be a list of 2 to 4 numbers";
                return nullptr;
            }
            mat->SetVector(key, Vector4(c[0], c[1], c[2], c[3]));
        }
    if (!Section(json, "textures", &section, error)) return nullptr;
    if (section)
        for (const auto& [key, v] : section->items()) {
            // An explicit null still creates the property, so HasProperty is true for it.
            if (v.is_null()) {
                mat->SetTexture(key, nullptr);
                continue;
            }
            // A value of the wrong shape refuses the whole material, while a well-formed reference
            // that leads nowhere only warns below.
            if (!IsAssetReference(v)) {
                *error = "texture " + key + " must be {\"$asset\": [bundle, kind, name]} or null";
                return nullptr;
            }
            // A texture reference never loads another kind, so it cannot lead back here.
            auto* texture = dynamic_cast<Texture2D*>(ResolveAssetReference(v, AssetKind::Texture));
            // The cast also gives null for an asset that is not a Texture2D, so both cases end in
            // this warning.
            if (!texture) Log::WarningF("material {0}: texture {1} is left null", assetName, key);
            mat->SetTexture(key, texture);
        }
    if (auto kw = json.find("keywords"); kw != json.end()) {
        if (!kw->is_array()) {
            *error = "\"keywords\" must be a list of strings";
            return nullptr;
        }
        for (const auto& k : *kw) {
            if (!k.is_string()) {
                *error = "\"keywords\" must be a list of strings";
                return nullptr;
            }
            // Keywords go into a set, so one listed twice is enabled once.
            mat->EnableKeyword(k.get<std::string>());
        }
    }
    if (auto rq = json.find("renderQueue"); rq != json.end()) {
        // Stricter than set_renderQueue: 6000 is an error in a bundle entry, where the setter
        // would clamp it.
        if (!rq->is_number_integer() || rq->get<int64_t>() < kMinRenderQueue || rq->get<int64_t>() > kMaxRenderQueue) {
            *error = "\"renderQueue\" must be an integer from -1 to 5000";
            return nullptr;
        }
        mat->set_renderQueue(static_cast<int>(rq->get<int64_t>()));
    }
    (void)bundle;
    return mat;
}

}  // namespace kelm::engine
