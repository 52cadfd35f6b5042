#pragma once
// Record writing tools: told of each component that saves itself. None is part of the client.
namespace kelm::engine {
class Object;
}

namespace kelm::render {

class ILightMapRecorder {
public:
    virtual ~ILightMapRecorder() = default;
    virtual void Record(engine::Object* targetObject) = 0;
};

}  // namespace kelm::render
