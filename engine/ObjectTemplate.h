#pragma once
// Something that can make a new object tree: a template asset, or a factory in tests.
#include <functional>
#include <string>

namespace kelm::engine {

class GameObject;
class Transform;

class ObjectTemplate {
public:
    virtual ~ObjectTemplate() = default;
    virtual const std::string& name() const = 0;
    // A new object tree under parent (a root when null); null on failure, with a log line.
    virtual GameObject* Instantiate(Transform* parent = nullptr) const = 0;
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
