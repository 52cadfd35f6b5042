#include "engine/host/EngineComponents.h"

#include "engine/assets/SkeletonAnimation.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/render/Animation.h"
#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Terrain.h"
#include "engine/render/TrailRenderer.h"

namespace kelm::engine {

void RegisterEngineComponents() {
    Transform::StaticType();
    Behaviour::StaticType();
    Animation::StaticType();
    SkeletonAnimation::StaticType();
    Collider::StaticType();
    BoxCollider::StaticType();
    SphereCollider::StaticType();
    Camera::StaticType();
    Renderer::StaticType();
    SpriteRenderer::StaticType();
    MeshRenderer::StaticType();
    TrailRenderer::StaticType();
    ParticleSystem::StaticType();
    Animator::StaticType();
    Terrain::StaticType();
    Light::StaticType();
}

}  // namespace kelm::engine
