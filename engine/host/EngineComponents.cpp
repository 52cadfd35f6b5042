/*
 * Registers the component types by calling StaticType() on one class after another. The returned
 * values are dropped: the calls are made for their effect on the registry. Run it before loading
 * scenes or templates or starting scripts that name components.
 */
#include "engine/host/EngineComponents.h"

#include "engine/assets/SkeletonAnimation.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/events/EventSystemListener.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/render/Animation.h"
#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ParticleSystemRenderer.h"
#include "engine/render/RenderPipelineAsset.h"
#include "engine/render/Renderer.h"
#include "engine/render/Spline.h"
#include "engine/render/SplineController.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Terrain.h"
#include "engine/render/TimelinePlayer.h"
#include "engine/render/TrailRenderer.h"
#include "engine/render/VideoPlayer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"

namespace kelm::engine {

// A new component class needs its own line here; otherwise its name may stay unknown until some
// code happens to use the class.
void RegisterEngineComponents() {
    Transform::StaticType();
    // Behaviour, BoxCollider and SphereCollider have no include of their own above; their
    // declarations arrive through the other headers, so take care when trimming the list.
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
    AudioSource::StaticType();
    AudioListener::StaticType();
    EventSystemListener::StaticType();
    ui::Button::StaticType();
    ui::Slider::StaticType();
    ui::Toggle::StaticType();
    TimelinePlayer::StaticType();
    Spline::StaticType();
    SplineController::StaticType();
    VideoPlayer::StaticType();
    Light::StaticType();
    ParticleSystemRenderer::StaticType();
    ui::Graphic::StaticType();
    // This class is entered through its own Register() and not through StaticType() like the rest.
    RenderPipelineAsset::Register();
}

}  // namespace kelm::engine
