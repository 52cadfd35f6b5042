/*
 * Parses a JSON tree of nodes into a TemplateDocument and builds live game objects from it as
 * often as asked. NodeParser checks and copies the whole tree first, while component fields stay
 * as pointers into the kept JSON. TreeBuilder then creates objects and components under inactive
 * roots and sets fields only once all of them exist, so a field can refer to a node that comes
 * later. Placement falls between those two steps, and waking the roots comes last. Build does not
 * change the document, so repeated calls give separate trees.
 */
#include "engine/assets/TemplateAsset.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "engine/assets/SerializedField.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"

namespace kelm::engine {

namespace {

using nlohmann::json;

// Reads the node format into TemplateNodeData; the first problem ends it with a message
// naming the place ("root.children[2].layer: ...").
class NodeParser {
public:
    // Both referenced objects must outlive the parser. Nodes and components put their ids into the
    // same set, so an id may not be shared between the two kinds either.
    NodeParser(std::unordered_set<int64_t>& ids, std::string& error) : ids_(ids), error_(error) {}

    // Roots come in at depth 1. Absent keys leave the defaults in out as they are, and unknown
    // keys are ignored. path serves only the messages.
    bool ReadNode(const json& j, const std::string& path, int depth, TemplateNodeData& out) {
        if (depth > kTemplateMaxDepth)
            return Fail(path, "nodes nest deeper than " + std::to_string(kTemplateMaxDepth) + " levels");
        // Room looks at one list at a time; several lists that fit singly can still exceed the
        // limit together, and this running count catches that.
        if (++count_ > kTemplateMaxNodes)
            return Fail(path, "more than " + std::to_string(kTemplateMaxNodes) + " nodes");
        if (!j.is_object()) return Fail(path, std::string("a node must be an object, got ") + j.type_name());
        // The helper that fails has already written the message, so returning false is enough.
        if (!Id(j, path, out.id) || !String(j, "name", path, out.name) || !String(j, "tag", path, out.tag) ||
            !Bool(j, "active", path, out.active) || !Bool(j, "static", path, out.isStatic))
            return false;
        if (auto it = j.find("layer"); it != j.end()) {
            // A value such as 3.0 is not an integer to the JSON library and is refused. An
            // unsigned value too large for int64_t turns negative in the conversion and fails the
            // lower bound.
            if (!it->is_number_integer() || it->get<int64_t>() < 0 || it->get<int64_t>() > 31)
                return Fail(path + ".layer", "expected an integer from 0 to 31");
            out.layer = static_cast<int>(it->get<int64_t>());
        }
        if (auto it = j.find("transform"); it != j.end() && !ReadTransform(*it, path + ".transform", out)) return false;
        if (auto it = j.find("components"); it != j.end()) {
            if (!it->is_array()) return Fail(path + ".components", "expected an array");
            // Sized once and then filled in place, so the elements keep their addresses;
            // TreeBuilder later holds pointers to them.
            out.components.resize(it->size());
            for (size_t i = 0; i < it->size(); ++i)
                if (!ReadComponent((*it)[i], path + ".components[" + std::to_string(i) + "]", out.components[i]))
                    return false;
        }
        if (auto it = j.find("children"); it != j.end()) {
            if (!it->is_array()) return Fail(path + ".children", "expected an array");
            if (!Room(it->size(), path + ".children")) return false;
            out.children.resize(it->size());
            for (size_t i = 0; i < it->size(); ++i)
                if (!ReadNode((*it)[i], path + ".children[" + std::to_string(i) + "]", depth + 1, out.children[i]))
                    return false;
        }
        return true;
    }

    // Checked before sizing a list of nodes, so a huge array costs nothing.
    bool Room(size_t more, const std::string& path) {
        // size_t cannot go below zero, so min keeps the subtraction from wrapping. If the limit
        // were 100 with 40 nodes read, a list of 60 would pass and one of 61 would fail.
        if (more > kTemplateMaxNodes - std::min(count_, kTemplateMaxNodes))
            return Fail(path, "more than " + std::to_string(kTemplateMaxNodes) + " nodes");
        return true;
    }

    // Returns false so that callers can report and leave in one statement. A second call would
    // overwrite the first message, so reading must stop at the first failure.
    bool Fail(const std::string& path, const std::string& what) {
        error_ = path + ": " + what;
        return false;
    }

private:
    bool ReadComponent(const json& j, const std::string& path, TemplateComponentData& out) {
        if (!j.is_object()) return Fail(path, std::string("a component must be an object, got ") + j.type_name());
        auto cls = j.find("class");
        // Only the form of the name is checked; whether such a class exists is decided at build
        // time, so a template naming an unknown class still parses.
        if (cls == j.end() || !cls->is_string() || cls->get_ref<const std::string&>().empty())
            return Fail(path + ".class", "expected the component's class name");
        out.className = cls->get<std::string>();
        if (!Id(j, path, out.id) || !Bool(j, "enabled", path, out.enabled)) return false;
        if (auto it = j.find("fields"); it != j.end()) {
            if (!it->is_object()) return Fail(path + ".fields", "expected an object");
            // Points into the parsed JSON instead of copying it, so that JSON must stay alive and
            // unchanged as long as this data is used.
            out.fields = &*it;
        }
        return true;
    }

    bool ReadTransform(const json& j, const std::string& path, TemplateNodeData& out) {
        if (!j.is_object()) return Fail(path, "expected an object");
        float v[4];
        if (auto it = j.find("position"); it != j.end()) {
            if (!Floats(*it, 3, v)) return Fail(path + ".position", "expected [x, y, z]");
            out.position = Vector3(v[0], v[1], v[2]);
        }
        auto euler = j.find("rotation");
        auto quat = j.find("quaternion");
        // Refused because otherwise the order of the two blocks below would silently decide which
        // one wins.
        if (euler != j.end() && quat != j.end()) return Fail(path, "give either rotation or quaternion, not both");
        if (euler != j.end()) {
            if (!Floats(*euler, 3, v)) return Fail(path + ".rotation", "expected Euler angles [x, y, z] in degrees");
            out.rotation = Euler(v[0], v[1], v[2]);
        }
        if (quat != j.end()) {
            if (!Floats(*quat, 4, v)) return Fail(path + ".quaternion", "expected [x, y, z, w]");
            // The file gives x, y, z, w but the constructor takes w first: [0, 0, 0, 1] is the
            // identity.
            Quaternion q(v[3], v[0], v[1], v[2]);
            float len = glm::length(q);
            // Dividing by a length near zero would give useless numbers, and the negated test
            // catches NaN as well. Any other length is normalised: [0, 0, 0, 2] becomes [0, 0, 0,
            // 1].
            if (!(len > 1e-6f) || !std::isfinite(len)) return Fail(path + ".quaternion", "has no usable length");
            out.rotation = q / len;
        }
        if (auto it = j.find("scale"); it != j.end()) {
            if (!Floats(*it, 3, v)) return Fail(path + ".scale", "expected [x, y, z]");
            out.scale = Vector3(v[0], v[1], v[2]);
        }
        return true;
    }

    static bool Floats(const json& j, size_t n, float* out) {
        if (!j.is_array() || j.size() != n) return false;
        for (size_t i = 0; i < n; ++i) {
            if (!j[i].is_number()) return false;
            double d = j[i].get<double>();
            // Tested as a double, before narrowing: 1e39 is finite here but does not fit a float.
            // As the loop may stop midway, out is meaningful only on success.
            if (!std::isfinite(d) || std::fabs(d) > FLT_MAX) return false;
            out[i] = static_cast<float>(d);
        }
        return true;
    }

    bool Id(const json& j, const std::string& path, std::optional<int64_t>& out) {
        auto it = j.find("id");
        if (it == j.end()) return true;
        // The JSON library holds non-negative integers as unsigned, so one above INT64_MAX needs
        // its own test or it would turn into a negative id.
        if (!it->is_number_integer() ||
            (it->is_number_unsigned() && it->get<uint64_t>() > static_cast<uint64_t>(INT64_MAX)))
            return Fail(path + ".id", "expected an integer");
        out = it->get<int64_t>();
        if (!ids_.insert(*out).second) return Fail(path + ".id", "id " + std::to_string(*out) + " is used twice");
        return true;
    }

    bool String(const json& j, const char* key, const std::string& path, std::string& out) {
        auto it = j.find(key);
        if (it == j.end()) return true;
        if (!it->is_string()) return Fail(path + "." + key, "expected a string");
        out = it->get<std::string>();
        return true;
    }

    bool Bool(const json& j, const char* key, const std::string& path, bool& out) {
        auto it = j.find(key);
        if (it == j.end()) return true;
        if (!it->is_boolean()) return Fail(path + "." + key, "expected true or false");
        out = it->get<bool>();
        return true;
    }

    std::unordered_set<int64_t>& ids_;
    std::string& error_;
    size_t count_ = 0;
};

// One build of a document: objects and components first, fields once all of them exist.
class TreeBuilder {
public:
    // The table keeps a pointer to the document's id set, so the document must outlive the
    // builder.
    explicit TreeBuilder(const TemplateDocument& doc) : doc_(doc) { refs_.declared = &doc.ids; }

    // Goes depth first, with a node's components before its children. Name and active state are
    // not set here: the caller gives the name at creation and handles the active state itself.
    void Fill(const TemplateNodeData& node, GameObject* go) {
        go->set_tag(node.tag);
        go->set_layer(node.layer);
        go->set_isStatic(node.isStatic);
        Transform* t = go->transform();
        t->set_localPosition(node.position);
        t->set_localRotation(node.rotation);
        t->set_localScale(node.scale);
        // Parsing has ruled out duplicate ids, so emplace does not meet an existing key within one
        // build.
        if (node.id) refs_.objects.emplace(*node.id, Ref<GameObject>(go));
        for (const auto& c : node.components) AddComponent(c, go);
        for (const auto& child : node.children) {
            GameObject* kid = GameObject::Create(child.name);
            // Attached before Fill adds components, so they are added beneath the sleeping root.
            // Fill then sets the local position, rotation and scale. When attaching fails, this
            // child is left out with all that is below it, and its siblings go on.
            if (!kid->transform()->SetParent(t, false)) {
                DestroyImmediate(kid);
                continue;
            }
            kid->SetActive(child.active);  // the root is inactive, so nothing wakes yet
            Fill(child, kid);
        }
    }

    void SetFields() {
        for (const auto& p : pending_) {
            // Components take their turn in the order they were created. Within one, fields are
            // set in key order, not as written, because the JSON library's default object is
            // sorted.
            for (auto it = p.data->fields->begin(); it != p.data->fields->end(); ++it) {
                Component* c = p.component.Get();
                if (!c) break;  // destroyed by an earlier field
                const std::string& cls = c->GetType().name;
                SerializedValue value(it.value(), &refs_, Format("{0}: field {1} on {2}", doc_.label, it.key(), cls));
                // Caught for each field, so one failure costs only that field. An exception that
                // escaped would end Build with its inactive objects still in the world.
                try {
                    if (!c->SetSerializedField(it.key(), value))
                        Log::WarningF("{0}: unknown field {1} on {2}", doc_.label, it.key(), cls);
                } catch (const std::exception& e) {
                    Log::ErrorF("{0}: setting field {1} on {2} failed: {3}", doc_.label, it.key(), cls, e.what());
                } catch (...) {
                    Log::ErrorF("{0}: setting field {1} on {2} failed", doc_.label, it.key(), cls);
                }
            }
        }
    }

private:
    // The component is a Ref because it may be destroyed before its turn comes; data points into
    // the document, which stays unchanged during the build.
    struct PendingFields {
        Ref<Component> component;
        const TemplateComponentData* data;
    };

    void AddComponent(const TemplateComponentData& data, GameObject* go) {
        // The refusals below warn and return, so the object keeps its other components and the
        // build goes on.
        const ComponentType* type = ComponentRegistry::Find(data.className);
        if (!type) {
            Log::WarningF("{0}: unknown component class {1} on '{2}'; the object is built without it", doc_.label,
                          data.className, go->name());
            return;
        }
        // Fill has already used the object's own transform by now, so a listed one would be a
        // second. IsA covers derived types as well.
        if (type->IsA(Transform::StaticType())) {
            Log::WarningF("{0}: '{1}' lists a Transform component; the node's \"transform\" sets it", doc_.label,
                          go->name());
            return;
        }
        if (!type->factory) {
            Log::WarningF("{0}: component class {1} on '{2}' cannot be created by name", doc_.label, data.className,
                          go->name());
            return;
        }
        Component* c = go->AddComponent(type->name);
        if (!c) return;  // AddComponent said why
        if (data.id) refs_.components.emplace(*data.id, Ref<Component>(c));
        // Switched off before any field is set and before the roots wake.
        if (!data.enabled) {
            if (auto* b = dynamic_cast<Behaviour*>(c))
                b->set_enabled(false);
            else
                Log::WarningF("{0}: {1} on '{2}' is not a Behaviour and cannot be disabled", doc_.label, data.className,
                              go->name());
        }
        // Only queued here, because its fields may refer to objects that do not exist yet.
        if (data.fields && !data.fields->empty()) pending_.push_back({Ref<Component>(c), &data});
    }

    const TemplateDocument& doc_;
    SerializedRefTable refs_;
    std::vector<PendingFields> pending_;
};

// Applies the caller's options over the template's own values; an option that is not given leaves
// the template's value. On false the object still exists, and the caller has to destroy it.
bool Place(const std::string& label, GameObject* root, const InstantiateOptions& o) {
    Transform* t = root->transform();
    if (o.parent && !t->SetParent(o.parent, o.worldPositionStays)) {
        Log::ErrorF("{0}: cannot put the new object under '{1}'", label, o.parent->gameObject()->name());
        return false;
    }
    // Set after the parent, since these are not local values and joining a parent afterwards could
    // move the object. Scale, by contrast, is local.
    if (o.position) t->set_position(*o.position);
    if (o.rotation) t->set_rotation(*o.rotation);
    if (o.scale) t->set_localScale(*o.scale);
    return true;
}

std::unique_ptr<Asset> TemplateFactory(AssetBundle&, std::string_view name, const Bytes& bytes, std::string* error) {
    // A view over the bytes without a copy; Parse builds its own JSON tree and does not keep the
    // view.
    std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return TemplateAsset::Parse(std::string(name), text, error);
}

// Registers the factory during static initialisation, so bundles can load templates without an
// explicit call.
[[maybe_unused]] const bool kRegistered = (TemplateAsset::RegisterFactory(), true);

}  // namespace

// Defined here, where the full JSON type is included, because destroying the held document needs
// it.
TemplateDocument::TemplateDocument() = default;
TemplateDocument::~TemplateDocument() = default;

// Gives a complete document or null, not a partial one. severalRoots chooses between a "roots"
// array and a single "root" node; the key that was not chosen is ignored.
std::unique_ptr<TemplateDocument> TemplateDocument::Parse(std::string label, std::string_view text, bool severalRoots,
                                                          std::string* error) {
    std::string scratch;
    // The caller may pass no error string; the parser still needs something to refer to and write
    // into.
    std::string& err = error ? *error : scratch;
    auto doc = std::make_unique<TemplateDocument>();
    doc->label = std::move(label);
    try {
        // Kept inside the document because the component data points into it. Here parse throws,
        // and the exception's text becomes part of the message.
        doc->document = std::make_unique<json>(json::parse(text));
    } catch (const json::exception& e) {
        err = std::string("malformed JSON: ") + e.what();
        return nullptr;
    }
    const json& top = *doc->document;
    NodeParser parser(doc->ids, err);
    if (!top.is_object()) {
        parser.Fail("document", "expected an object");
        return nullptr;
    }
    if (severalRoots) {
        auto it = top.find("roots");
        if (it == top.end() || !it->is_array()) {
            parser.Fail("roots", "expected an array of nodes");
            return nullptr;
        }
        if (!parser.Room(it->size(), "roots")) return nullptr;
        doc->roots.resize(it->size());
        // One parser reads all the roots, so unique ids and the node limit hold across the whole
        // document.
        for (size_t i = 0; i < it->size(); ++i)
            if (!parser.ReadNode((*it)[i], "roots[" + std::to_string(i) + "]", 1, doc->roots[i])) return nullptr;
    } else {
        auto it = top.find("root");
        if (it == top.end()) {
            parser.Fail("root", "missing");
            return nullptr;
        }
        doc->roots.resize(1);
        if (!parser.ReadNode(*it, "root", 1, doc->roots[0])) return nullptr;
    }
    return doc;
}

// Returns the surviving roots in document order. Empty means failure, but also a document without
// roots or one whose roots were all destroyed on the way.
std::vector<GameObject*> TemplateDocument::Build(const InstantiateOptions* placement) const {
    if (!World::CurrentOrNull()) {
        Log::ErrorF("{0}: cannot build: no world exists", label);
        return {};
    }
    // A null parent simply means none was asked for; only a pointer to a destroyed one is refused,
    // before anything is created.
    if (placement && placement->parent && IsNull(placement->parent)) {
        Log::ErrorF("{0}: cannot build: the parent is destroyed", label);
        return {};
    }
    TreeBuilder builder(*this);
    // Refs instead of pointers, because setting fields and waking roots can run code that destroys
    // objects made here.
    std::vector<Ref<GameObject>> made;
    made.reserve(roots.size());
    for (const auto& node : roots) {
        GameObject* go = GameObject::Create(node.name);
        go->SetActive(false);  // the whole tree sleeps until it is complete
        made.emplace_back(go);
        builder.Fill(node, go);
    }
    GameObject* first = made.empty() ? nullptr : made.front().Get();
    // Placement moves the first root only. It precedes SetFields, so fields are set on objects
    // already in their place.
    if (placement && first && !Place(label, first, *placement)) {
        // A failed placement undoes the whole build, the other roots included.
        for (auto& r : made)
            if (GameObject* go = r.Get()) DestroyImmediate(go);
        return {};
    }
    builder.SetFields();
    // Waking one root may destroy another, so each is looked up just before its turn. A root whose
    // node is inactive stays asleep.
    for (size_t i = 0; i < made.size(); ++i)
        if (GameObject* go = made[i].Get()) go->SetActive(roots[i].active);
    std::vector<GameObject*> out;
    // A separate pass, because only after all roots have had their turn is it known which survive.
    // Index i fits both lists, as one entry was made for each root.
    for (size_t i = 0; i < made.size(); ++i) {
        if (GameObject* go = made[i].Get())
            out.push_back(go);
        else
            Log::WarningF("{0}: '{1}' was destroyed while it was being built", label, roots[i].name);
    }
    return out;
}

TemplateAsset::TemplateAsset(std::string name, std::unique_ptr<TemplateDocument> doc)
    : Asset(std::move(name), AssetKind::Template), doc_(std::move(doc)) {}

std::unique_ptr<TemplateAsset> TemplateAsset::Parse(std::string name, std::string_view json, std::string* error) {
    // The name goes into the label first and is moved only afterwards. false asks for the single
    // "root" form.
    auto doc = TemplateDocument::Parse("template " + name, json, false, error);
    if (!doc) return nullptr;
    return std::unique_ptr<TemplateAsset>(new TemplateAsset(std::move(name), std::move(doc)));
}

void TemplateAsset::RegisterFactory() { AssetBundle::RegisterAssetFactory(AssetKind::Template, &TemplateFactory); }

GameObject* TemplateAsset::Instantiate(Transform* parent) const {
    InstantiateOptions options;
    options.parent = parent;
    return InstantiateWith(options);
}

GameObject* TemplateAsset::InstantiateWith(const InstantiateOptions& options) const {
    auto roots = doc_->Build(&options);
    // The document was parsed with a single root, so the front is the whole result; null means the
    // build failed or the object was destroyed during it.
    return roots.empty() ? nullptr : roots.front();
}

}  // namespace kelm::engine
