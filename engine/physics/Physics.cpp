#include "engine/physics/Physics.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/physics/Collider.h"

namespace kelm::engine {

// ---- layers ----------------------------------------------------------------

namespace {
struct LayerName {
    int layer;
    std::string_view name;
};
constexpr LayerName kLayerNames[] = {
    {Layers::Default, "Default"},
    {Layers::TransparentFX, "TransparentFX"},
    {Layers::IgnoreRaycast, "Ignore Raycast"},
    {Layers::Water, "Water"},
    {Layers::UI, "UI"},
};
}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
    for (const auto& l : kLayerNames)
        if (l.name == name) return l.layer;
    return -1;
}

std::string_view LayerMask::LayerToName(int layer) {
    for (const auto& l : kLayerNames)
        if (l.layer == layer) return l.name;
    return {};
}

int LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    int mask = 0;
    for (std::string_view n : names) {
        int layer = NameToLayer(n);
        if (layer < 0) {
            Log::WarningF("LayerMask.GetMask: unknown layer '{0}'", std::string(n));
            continue;
        }
        mask |= 1 << layer;
    }
    return mask;
}

// ---- ray queries -----------------------------------------------------------

Transform* RaycastHit::transform() const { return collider ? collider->transform() : nullptr; }

namespace {

bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

bool CheckQuery(const Ray& ray, float maxDistance) {
    if (!Finite(ray.origin) || !Finite(ray.direction)) {
        Log::Warning("Physics.Raycast: origin or direction is not finite; no hit");
        return false;
    }
    if (Dot(ray.direction, ray.direction) < 1e-12f) {
        Log::Warning("Physics.Raycast: zero direction; no hit");
        return false;
    }
    if (std::isnan(maxDistance) || maxDistance < 0.0f) {
        Log::WarningF("Physics.Raycast: maxDistance {0} is invalid; no hit", maxDistance);
        return false;
    }
    return true;
}

bool OnMask(int layer, int mask) {
    if (layer < 0 || layer >= Layers::Count) return false;
    return (static_cast<unsigned>(mask) >> layer) & 1u;
}

std::vector<RaycastHit> Collect(const Ray& ray, float maxDistance, int layerMask) {
    std::vector<RaycastHit> hits;
    if (!World::CurrentOrNull()) {
        Log::Warning("Physics.Raycast: no world; no hit");
        return hits;
    }
    for (GameObject* root : LoadedRoots()) {
        for (Collider* c : root->GetComponentsInChildren<Collider>(false)) {
            if (!c->isActiveAndEnabled() || !OnMask(c->gameObject()->layer(), layerMask)) continue;
            RaycastHit h;
            if (!c->IntersectRay(ray, maxDistance, h.distance, h.normal)) continue;
            h.point = ray.GetPoint(h.distance);
            h.collider = c;
            hits.push_back(h);
        }
    }
    std::stable_sort(hits.begin(), hits.end(),
                     [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return hits;
}

}  // namespace

bool Physics::Raycast(const Ray& ray, RaycastHit* hit, float maxDistance, int layerMask) {
    if (!CheckQuery(ray, maxDistance)) return false;
    auto hits = Collect(ray, maxDistance, layerMask);
    if (hits.empty()) return false;
    if (hit) *hit = hits.front();
    return true;
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit* hit, float maxDistance,
                      int layerMask) {
    return Raycast(Ray(origin, direction), hit, maxDistance, layerMask);
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, int layerMask) {
    if (!CheckQuery(ray, maxDistance)) return {};
    return Collect(ray, maxDistance, layerMask);
}

std::vector<RaycastHit> Physics::RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                                            int layerMask) {
    return RaycastAll(Ray(origin, direction), maxDistance, layerMask);
}

}  // namespace kelm::engine
