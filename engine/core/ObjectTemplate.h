#pragma once
// Something that can make a new object tree: a template asset, or a factory in tests.
#include <functional>
#include <optional>
#include <string>

#include "engine/math/Math.h"

namespace kelm::engine {

class GameObject;
class Transform;

struct InstantiateOptions {
    Transform* parent = nullptr;
    // With a parent: true keeps the template root's position, rotation and scale as world
    // values; false (the default) takes them as values relative to the parent.
    bool worldPositionStays = false;
    std::optional<Vector3> position;     // world space, replaces the template's
    std::optional<Quaternion> rotation;  // world space, replaces the template's
    std::optional<Vector3> scale;        // local scale, replaces the template's
};

class ObjectTemplate {
public:
    virtual ~ObjectTemplate() = default;
    virtual const std::string& name() const = 0;
    // A new object tree under parent (a root when null); null on failure, with a log line.
    virtual GameObject* Instantiate(Transform* parent = nullptr) const = 0;
    // A new placed tree. The default places it right after it is made; a template that can
    // hold its tree asleep places it before anything wakes.
    virtual GameObject* InstantiateWith(const InstantiateOptions& options) const;
};

// A template made from a function, for code-built objects.
class FunctionTemplate : public ObjectTemplate {
public:
    FunctionTemplate(std::string name, std::function<GameObject*(Transform*)> make)
        : name_(std::move(name)), make_(std::move(make)) {}
    const std::string& name() const override { return name_; }
    GameObject* Instantiate(Transform* parent = nullptr) const override { return make_ ? make_(parent) : nullptr; }

private:
    std::string name_;
    std::function<GameObject*(Transform*)> make_;
};

}  // namespace kelm::engine
