#pragma once
// What the light-map manager drives: one light-map component, or any other listener.
namespace kelm::engine {
class Object;
}

namespace kelm::render {

class LightMapRecord;

class ILightMapListener {
public:
    virtual ~ILightMapListener() = default;

    // Seconds of the blend in progress; 0 when none.
    virtual float BlendTime() const = 0;
    virtual void set_BlendTime(float value) = 0;
    // The blend in progress is over: drop the blend state.
    virtual void OnBlended() = 0;
    // One frame step of the blend, when an outside loop steps the manager.
    virtual void OnUpdate(float deltaTime) = 0;
    // Adds this listener's entry to the record.
    virtual void OnSaveData(LightMapRecord& record, bool clearAfterSave) = 0;
    // Takes this listener's entry from the record and switches to it, or starts blending
    // toward it over `blendTime` seconds.
    virtual void OnLoadData(LightMapRecord* record, float blendTime) = 0;

    // The object whose destruction ends this listener, so the manager never calls one that
    // is gone; null for a listener that unregisters itself before it goes.
    virtual engine::Object* ListenerObject() { return nullptr; }
};

}  // namespace kelm::render
