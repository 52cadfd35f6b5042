#pragma once
// Base of the light-map components: each drives one engine component (T2) on its object
// with one value type (T1) taken from the records by its stored instance id, switching at
// once or blending over the time the manager asks for.
//
// A component registers with the manager when it wakes and again whenever it is enabled
// (the manager drops every listener on Release, and registering twice does nothing), and
// unregisters when it is destroyed.
#include <algorithm>
#include <memory>
#include <string_view>

#include "engine/assets/FieldSetters.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/log/Log.h"
#include "engine/object/Ref.h"
#include "render/ILightMapListener.h"
#include "render/ILightMapRecorder.h"
#include "render/LightMapMgr.h"
#include "render/LightMapRecord.h"

namespace kelm::render {

template <typename T1, typename T2>
class LightMapInfo : public engine::Behaviour, public ILightMapListener {
public:
    // The record key of this component's entries: set once, when it is first saved, to its
    // engine instance id, and kept (content writes it).
    int instanceId = 0;
    // The value shown (shared with its record, and kept alive by this component).
    std::shared_ptr<T1> currentParam;
    engine::Ref<T2> targetComp;
    // While blending: a clone of nextParam that each blend step writes and applies.
    std::shared_ptr<T1> blendParam;
    std::shared_ptr<T1> nextParam;
    float blendWeight = 0.0f;
    float blendedTime = 0.0f;
    int blendFrameNum = 0;
    bool isValidated = false;

    float BlendTime() const override { return blendTime_; }
    void set_BlendTime(float value) override { blendTime_ = value; }

    void OnBlended() override {
        blendTime_ = 0.0f;
        blendWeight = 0.0f;
        blendedTime = 0.0f;
        if (blendParam) blendParam->Dispose();
        blendParam.reset();
    }

    void OnUpdate(float deltaTime) override {
        if (blendTime_ > 0.0f) OnBlend(deltaTime);
    }

    void OnSaveData(LightMapRecord& record, bool clearAfterSave) override {
        if (currentParam)
            AddEntry(record, currentParam);
        else
            engine::Log::WarningF("{0} on '{1}': nothing saved yet; no entry added", GetType().name, name());
        if (clearAfterSave) currentParam.reset();
    }

    void OnLoadData(LightMapRecord* record, float blendTime) override {
        if (engine::IsNull(record)) return;
        if (auto value = EntryOf(*record)) OnLoadValue(std::move(value), blendTime);
    }

    engine::Object* ListenerObject() override { return this; }

    // Applies the current value, after registering again.
    virtual void Enable() {
        LightMapMgr::Instance()->AddListener(this);
        if (currentParam) Load(*currentParam);
    }
    virtual void Disable() {}
    // Applies a value to the driven engine component.
    virtual void Load(const T1& value) {}
    // Record writing side: takes the instance id on the first save, tells the recorder and
    // registers. Each component first makes currentParam from its engine component.
    virtual void Save(ILightMapRecorder* recorder) {
        if (instanceId == 0) instanceId = GetInstanceID();
        if (recorder) recorder->Record(this);
        LightMapMgr::Instance()->AddListener(this);
    }

    // The editor's validation: the first one finds the target.
    void OnValidate() {
        if (isValidated) return;
        isValidated = true;
        InitTarget();
    }
    void Validate() { InitTarget(); }

    void Awake() override {
        InitTarget();
        LightMapMgr::Instance()->AddListener(this);
    }
    void OnEnable() override { Enable(); }
    void OnDisable() override { Disable(); }
    void Update() override {
        if (LightMapMgr::Instance()->IsUpdateByFramework()) return;
        if (blendTime_ > 0.0f) OnBlend(engine::Time::Current().deltaTime());
    }
    void OnDestroy() override {
        if (blendTime_ > 0.0f) OnBlended();
        LightMapMgr::Instance()->RemoveListener(this);
    }

    bool SetSerializedField(std::string_view field, const engine::SerializedValue& value) override {
        static const engine::FieldSetters<LightMapInfo> kFields{
            {"instanceId", engine::Into<LightMapInfo>([](LightMapInfo& c) -> int& { return c.instanceId; })},
        };
        return kFields.Apply(*this, field, value) || engine::Behaviour::SetSerializedField(field, value);
    }

protected:
    // This component's entry in the record; null (the record logs why) when there is none.
    virtual std::shared_ptr<T1> EntryOf(const LightMapRecord& record) const = 0;
    virtual void AddEntry(LightMapRecord& record, std::shared_ptr<T1> value) = 0;

    void InitTarget() {
        targetComp = engine::Ref<T2>(gameObject() ? gameObject()->template GetComponent<T2>() : nullptr);
    }

    void OnLoadValue(std::shared_ptr<T1> value, float blendTime) {
        if (blendTime <= 0.0f || !currentParam || !currentParam->IsCanBlendTo(*value)) {
            if (blendTime_ > 0.0f) OnBlended();  // a switch ends any blend of this component
            currentParam = value;
            Load(*value);
            return;
        }
        if (blendParam) blendParam->Dispose();
        nextParam = value;
        blendParam = value->Clone();
        blendTime_ = blendTime;
    }

    // Time accumulates on every frame; a step is applied on every (BlendDeltaFrame + 1)-th,
    // at the weight of the time so far; the first step whose weight reaches 1 ends the blend
    // of every listener.
    void OnBlend(float deltaTime) {
        auto mgr = LightMapMgr::Instance();
        const float speed = mgr->BlendSpeed();
        if (blendFrameNum < mgr->BlendDeltaFrame()) {
            ++blendFrameNum;
            blendedTime += speed * deltaTime;
            return;
        }
        blendFrameNum = 0;
        blendedTime += speed * deltaTime;
        blendWeight = blendedTime / blendTime_;
        if (blendWeight < 1.0f && blendParam && currentParam && nextParam) {
            blendParam->BlendValueTo(*currentParam, *nextParam, blendWeight);
            Load(*blendParam);
            return;
        }
        if (blendWeight < 1.0f) {  // nothing to blend with: this component's blend is over
            OnBlended();
            return;
        }
        mgr->Blended();
        if (blendTime_ > 0.0f) OnBlended();  // not a listener any more: end it here
    }

    // Copies what content sets; a copy registers itself when it wakes.
    void CopyInfoFrom(const LightMapInfo& source) { instanceId = source.instanceId; }

private:
    float blendTime_ = 0.0f;
};

}  // namespace kelm::render
