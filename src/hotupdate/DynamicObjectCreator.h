#pragma once
// Scene component that creates an object from a template whose file may first have to
// be fetched through the DynamicRes hooks; the instance becomes its child.
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "hotupdate/Callback.h"

namespace kelm::hotupdate {

class DynamicObjectCreator : public engine::Behaviour {
    KELM_COMPONENT(DynamicObjectCreator, engine::Behaviour)

public:
    std::string object_url;  // template path, set in the scene
    bool isDownloading = false;
    Callback action_fcb;  // file ready
    Callback action_pcb;  // progress

    bool SetSerializedField(std::string_view name, const engine::SerializedValue& value) override;

    // The file-ready step: loads and places the template. Raises when it cannot be loaded.
    void OnFileReady();
    void OnProgress() { isDownloading = true; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    bool ready_ = false;  // the file-ready step ran; nothing left to withdraw
};

}  // namespace kelm::hotupdate
