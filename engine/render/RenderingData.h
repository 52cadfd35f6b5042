#pragma once
// What a render pass knows of the camera it draws for.
#include "engine/render/CullingResults.h"

namespace kelm::engine {

class Camera;
enum class CameraType;

struct CameraData {
    Camera* camera = nullptr;
    CameraType cameraType{};
};

struct RenderingData {
    CameraData cameraData;
    CullingResults cullResults;
};

}  // namespace kelm::engine
