/*
 * Keeps objects in a registry keyed by instance id and moves them between in use, pooled and
 * destroyed. Creation pops an id from the template's reuse list or builds a new record; recycling
 * hides the object, pools it now or queues a recycle deadline, and queues a destroy deadline as
 * well. OnUpdate, called per frame, works both queues off against whole seconds of game time.
 * Queued ids are not withdrawn on reuse: the walks skip ids that are in use or unregistered.
 * Engine calls may run hooks that call back in, so records are held by shared_ptr and checked
 * again afterwards.
 */
#include "world/ObjectManager.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <utility>

#include "core/PersistAcrossScenes.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/log/Format.h"
#include "engine/log/Log.h"

namespace kelm::world {

using engine::GameObject;
using engine::Log;
using engine::Transform;

std::shared_ptr<ObjectManager> ObjectManager::Instance = std::make_shared<ObjectManager>();

namespace {

constexpr const char* kDestroyed = "对象已被销毁";

// Overflow needs two operands of the same sign, so the sign of b alone tells which limit was
// passed. The largest int64 plus 8 stays at the largest; wrapped, it would be a negative deadline
// and due at once.
int64_t SaturatingAdd(int64_t a, int64_t b) {
    int64_t sum = 0;
    if (!__builtin_add_overflow(a, b, &sum)) return sum;
    return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
}

// Clamps before narrowing: 3000000000 becomes 2147483647 instead of turning negative.
int32_t ToInt32(int64_t v) {
    return static_cast<int32_t>(
        std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

}  // namespace

int64_t ObjectManager::NowSeconds() {
    const engine::World* world = engine::World::CurrentOrNull();
    if (!world) return 0;
    const double t = std::trunc(world->time().time());
    // NaN and values outside the int64 range are caught before the cast, because converting them
    // is undefined behaviour in C++.
    if (std::isnan(t)) return 0;
    // 2^63: the first value that no longer fits.
    constexpr double kLimit = 9223372036854775808.0;
    if (t >= kLimit) return std::numeric_limits<int64_t>::max();
    if (t <= -kLimit) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(t);
}

std::optional<int64_t> ObjectManager::nextTimeSamp() const {
    if (m_WaitRecycleMap.empty()) return std::nullopt;
    return m_WaitRecycleMap.begin()->first;
}

// Objects parked while no root was live stay at the top level; a root made later does not collect
// them.
void ObjectManager::Init() {
    if (objectPool.Get() && objectPoolTran.Get()) return;
    GameObject* root = GameObject::Create("ObjectPool");
    root->AddComponent<core::PersistAcrossScenes>();
    objectPool = root;
    objectPoolTran = root->transform();
}

// ---- create, find ---------------------------------------------------------------------

int32_t ObjectManager::CreateOrGetObj(const std::string& TemplateName) {
    // Pops ids until one still has a live object. With the list 4, 7 and the object of 7 destroyed
    // elsewhere, 7 is unregistered and logged, then 4 is activated and returned.
    auto pool = m_SameNameObjectPools.find(TemplateName);
    if (pool == m_SameNameObjectPools.end()) {
        m_SameNameObjectPools.emplace(TemplateName, std::vector<int32_t>{});
    } else {
        // Only the last entry is touched and nothing here calls out before the return,
        // so the list stays valid through the walk.
        std::vector<int32_t>& list = pool->second;
        while (!list.empty()) {
            const int32_t id = list.back();
            list.pop_back();
            std::shared_ptr<ObjData> data = GetObjData(id);
            if (!data) continue;
            // The id has just left the list, so the flag must follow. It also keeps RemoveRecord
            // below from searching and changing the list during this walk, and lets a later
            // recycle append the id again.
            data->inCache = false;
            data->isUsed = true;
            if (GameObject* go = data->m_obj.Get()) {
                go->SetActive(true);
                return id;
            }
            RemoveRecord(id);
            Log::Error("发生错误=============================");
            Log::Error(TemplateName + "      " + std::to_string(data->RecycleTimeSamp));
        }
    }
    // Reached when the template has no list yet or its list held no live object. The constructor
    // throws before m_ObjectDict is touched, so a failed load adds no record.
    auto data = std::make_shared<ObjData>(TemplateName);
    // Read before the move on the next line, which leaves data null.
    const int32_t id = data->Uuid;
    m_ObjectDict[id] = std::move(data);
    return id;
}

int32_t ObjectManager::CreateOrGetObj(const std::string& TemplateName, Transform* father) {
    const int32_t id = CreateOrGetObj(TemplateName);
    // Looked up again because hooks run by the activation may have unregistered or destroyed the
    // object. The id is returned even then, without a parent being set.
    std::shared_ptr<ObjData> data = GetObjData(id);
    if (GameObject* go = data ? data->m_obj.Get() : nullptr) go->transform()->SetParent(father, true);
    return id;
}

GameObject* ObjectManager::CreateAndGetObj(const std::string& TemplateName) {
    return GetObjById(CreateOrGetObj(TemplateName));
}

GameObject* ObjectManager::GetObjById(int32_t uuid) {
    std::shared_ptr<ObjData> data = GetObjData(uuid);
    if (!data) {
        Log::Error("该对象已经不存在GetObjById");
        return nullptr;
    }
    return data->m_obj.Get();
}

std::shared_ptr<ObjData> ObjectManager::GetObjData(int32_t uuid) const {
    auto it = m_ObjectDict.find(uuid);
    return it == m_ObjectDict.end() ? nullptr : it->second;
}

// ---- recycling ------------------------------------------------------------------------

void ObjectManager::RecycleObj(int32_t Uuid, int32_t timeStamp, bool isWithOutParent) {
    std::shared_ptr<ObjData> data = GetObjData(Uuid);
    if (!data) return;
    // Cleared before the object is hidden: MoveOneToPool refuses an id in use, and after SetActive
    // a flag that is set again means a hook has taken the object back.
    data->isUsed = false;
    data->RemoveAtParent = isWithOutParent;
    GameObject* go = data->m_obj.Get();
    if (!go) {
        RemoveRecord(Uuid);
        return;
    }
    if (data->RemoveAtParent) ParkUnderPool(go);
    go->SetActive(false);
    // OnDisable hooks may have called back: go on only with the same record, not taken again.
    if (GetObjData(Uuid) != data || data->isUsed) return;

    const int64_t now = NowSeconds();
    int64_t stamp = now;
    // At 100.7 seconds now is 100. A delay of 5 makes the id reusable from second 105 and due for
    // destruction from 113; a delay of 0 pools it at once, with destruction due from 108.
    if (timeStamp > 0) {
        data->RecycleTimeSamp = ToInt32(now);
        stamp = SaturatingAdd(now, timeStamp);
        AddWaitRecycleList(Uuid, stamp);
    } else {
        MoveOneToPool(Uuid);
        // Only this immediate route moves the object to the parking position; a delayed one is
        // hidden where it stands and keeps its world position when pooled.
        if (GameObject* parked = data->m_obj.Get()) parked->transform()->set_position(m_RecyclePos);
    }
    AddWaitDestroyList(Uuid, stamp);
}

void ObjectManager::RecycleObjWithOutParent(int32_t Uuid, int32_t timeStamp) { RecycleObj(Uuid, timeStamp, true); }

void ObjectManager::MoveOneToPool(int32_t objId) {
    // Id 0 counts as no object and is reported like an unregistered one.
    std::shared_ptr<ObjData> data = objId == 0 ? nullptr : GetObjData(objId);
    if (!data) {
        Log::Error("回收ID异常  " + std::to_string(objId));
        return;
    }
    GameObject* go = data->m_obj.Get();
    if (!go) {
        RemoveRecord(objId);
        return;
    }
    // Pooling an object in use would let CreateOrGetObj hand it to a second caller.
    if (data->isUsed) {
        Log::Error("该物体正在使用中");
        return;
    }
    if (data->RemoveAtParent) ParkUnderPool(go);
    AddToReuseList(*data, objId);
}

void ObjectManager::MoveToPool() {
    if (m_WaitRecycleMap.empty()) return;
    auto due = m_WaitRecycleMap.begin();
    // Only one deadline is handled per call: if 105 and 106 are both due, this call takes 105 and
    // the next takes 106.
    if (NowSeconds() < due->first) return;
    // Taken out first: hooks that call back may add deadlines while the ids are walked.
    const std::vector<int32_t> ids = std::move(due->second);
    m_WaitRecycleMap.erase(due);
    for (const int32_t id : ids) {
        if (id == 0) continue;
        std::shared_ptr<ObjData> data = GetObjData(id);
        if (!data) continue;
        GameObject* go = data->m_obj.Get();
        if (!go) {
            RemoveRecord(id);
            continue;
        }
        if (data->isUsed) continue;
        // Hidden again, because SetActive by id may have shown the object during the wait without
        // marking it as used.
        go->SetActive(false);
        // A hook may have unregistered the id or taken the object again; pooling it then would put
        // a wrong id on the reuse list.
        if (GetObjData(id) != data || data->isUsed) continue;
        if (data->RemoveAtParent)
            if (GameObject* still = data->m_obj.Get()) ParkUnderPool(still);
        AddToReuseList(*data, id);
    }
}

void ObjectManager::AddToReuseList(ObjData& data, int32_t uuid) {
    // An id recycled twice must stand in the list once, or two creations would return the same
    // object.
    if (data.inCache) return;
    data.inCache = true;
    m_SameNameObjectPools[data.TemplateName].push_back(uuid);
}

void ObjectManager::AddWaitRecycleList(int32_t Uuid, int64_t timeStamp) { m_WaitRecycleMap[timeStamp].push_back(Uuid); }

void ObjectManager::AddWaitDestroyList(int32_t uuid, int64_t timeStamp) {
    m_DestroyQueue[SaturatingAdd(timeStamp, DestoryDelay)].push_back(uuid);
}

void ObjectManager::OnUpdate(float dt) {
    m_delay += dt;
    if (m_delay >= kCheckInterval) {
        CheckWaitDestroy();
        // Starts again from zero, so the overshoot is dropped: a check made at 3.1 seconds does
        // not bring the next one forward by 0.1.
        m_delay = 0.0f;
    }
    MoveToPool();
}

// Works on the earliest deadline only, and later ones wait until it is empty. With 200 ids under
// one deadline, three checks take 80, 80 and 40.
void ObjectManager::CheckWaitDestroy() {
    if (m_DestroyQueue.empty()) return;
    auto due = m_DestroyQueue.begin();
    if (due->first > NowSeconds()) return;
    std::vector<int32_t>& list = due->second;
    const size_t count = std::min(list.size(), static_cast<size_t>(DestoryCount));
    // From the end toward the front; the rest of the deadline waits for the next check.
    std::vector<int32_t> batch(list.rbegin(), list.rbegin() + static_cast<std::ptrdiff_t>(count));
    // The batch is a copy and leaves the queue before anything is destroyed, so the loop below
    // does not depend on the queue staying unchanged.
    list.resize(list.size() - count);
    // The erase ends the life of list, so it must not be used below this line.
    if (list.empty()) m_DestroyQueue.erase(due);
    for (const int32_t id : batch) {
        std::shared_ptr<ObjData> data = GetObjData(id);
        // Ids skipped here leave the queue for good and still count toward the limit of the check.
        if (!data || data->isUsed) continue;
        // Unregistered first, so that neither a lookup nor the reuse list can return an object
        // about to be destroyed. The local shared_ptr keeps the record alive for Dispose.
        RemoveRecord(id);
        data->Dispose();
    }
}

// The pointer is moved out before the erase, so the caller can go on using the record. inCache
// spares the linear search of the reuse list when the id is not in it. Entries in the deadline
// queues stay behind, and the walks drop them when they find no record.
std::shared_ptr<ObjData> ObjectManager::RemoveRecord(int32_t uuid) {
    auto it = m_ObjectDict.find(uuid);
    if (it == m_ObjectDict.end()) return nullptr;
    std::shared_ptr<ObjData> data = std::move(it->second);
    m_ObjectDict.erase(it);
    if (data->inCache) {
        data->inCache = false;
        auto pool = m_SameNameObjectPools.find(data->TemplateName);
        if (pool != m_SameNameObjectPools.end()) std::erase(pool->second, uuid);
    }
    return data;
}

void ObjectManager::ParkUnderPool(GameObject* go) const {
    // A destroyed root reads as null here: the object goes to the top level.
    go->transform()->SetParent(objectPoolTran.Get(), true);
}

// ---- accessors ------------------------------------------------------------------------

engine::Component* ObjectManager::GetComponent(int32_t Uuid, std::string_view componentName) {
    GameObject* go = GetObjById(Uuid);
    if (!go) {
        // An unregistered id has already logged an error in GetObjById; a destroyed object logs
        // only this line.
        Log::Info("没有找到该对象");
        return nullptr;
    }
    return go->GetComponent(componentName);
}

void ObjectManager::SetParentById(int32_t uuid, int32_t parentId) {
    std::shared_ptr<ObjData> data = GetObjData(uuid);
    if (!data) {
        Log::Error("该对象已经不存在SetParentById");
        return;
    }
    // Checked after the child, so an unknown parent throws only when uuid itself is registered; an
    // unknown child just logs and returns.
    std::shared_ptr<ObjData> parent = GetObjData(parentId);
    if (!parent) {
        const std::string message = engine::Format("SetParentById: parent id {0} is not registered", parentId);
        Log::Error(message);
        throw std::runtime_error(message);
    }
    GameObject* parentObj = parent->m_obj.Get();
    GameObject* go = data->m_obj.Get();
    if (!parentObj || !go) {
        Log::Error(kDestroyed);
        return;
    }
    go->transform()->SetParent(parentObj->transform(), true);
}

void ObjectManager::SetParent(int32_t uuid, Transform* parentTrans) {
    GameObject* go = GetObjById(uuid);
    if (!go) {
        Log::Error(kDestroyed);
        return;
    }
    // Passes false, unlike the other parenting calls here, which pass true to keep the world
    // position.
    go->transform()->SetParent(parentTrans, false);
}

// Changes visibility only. isUsed stays as it is, so an object hidden this way is neither pooled
// nor queued for destruction.
void ObjectManager::SetActive(int32_t uuid, bool active) {
    GameObject* go = GetObjById(uuid);
    if (!go) {
        Log::Error(kDestroyed);
        return;
    }
    go->SetActive(active);
}

// This setter and those down to SetObjName do nothing when there is no object: GetObjById logs an
// unregistered id, while a destroyed object is passed over silently.
void ObjectManager::SetLocalPos(int32_t uuid, float x, float y, float z) {
    if (GameObject* go = GetObjById(uuid)) go->transform()->set_localPosition({x, y, z});
}

void ObjectManager::SetPos(int32_t uuid, float x, float y, float z) {
    if (GameObject* go = GetObjById(uuid)) go->transform()->set_position({x, y, z});
}

// Sets the angles relative to the parent, replacing the old ones; Rotate instead adds a turn about
// the object's own axes.
void ObjectManager::SetRota(int32_t uuid, float x, float y, float z) {
    if (GameObject* go = GetObjById(uuid)) go->transform()->set_localEulerAngles({x, y, z});
}

void ObjectManager::Rotate(int32_t uuid, float x, float y, float z) {
    if (GameObject* go = GetObjById(uuid)) go->transform()->Rotate(engine::Vector3(x, y, z), engine::Space::Self);
}

void ObjectManager::SetScale(int32_t uuid, float mScale) {
    if (GameObject* go = GetObjById(uuid)) go->transform()->set_localScale({mScale, mScale, mScale});
}

void ObjectManager::SetDetailScale(int32_t uuid, float x, float y, float z) {
    if (GameObject* go = GetObjById(uuid)) go->transform()->set_localScale({x, y, z});
}

void ObjectManager::SetObjName(int32_t Uuid, const std::string& name) {
    if (GameObject* go = GetObjById(Uuid)) go->set_name(name);
}

void ObjectManager::SetObjLayer(int32_t uuid, int32_t targetLayer, bool isSetChild) {
    // Uses GetObjData rather than GetObjById, because the two null cases differ: an unregistered
    // id throws, a destroyed object returns silently.
    std::shared_ptr<ObjData> data = GetObjData(uuid);
    if (!data) {
        Log::Error("该对象已经不存在GetObjById");
        throw std::runtime_error(engine::Format("SetObjLayer: id {0} is not registered", uuid));
    }
    GameObject* go = data->m_obj.Get();
    if (!go) return;
    go->set_layer(targetLayer);
    if (!isSetChild) return;
    // Active descendants only: inactive ones keep their layer.
    for (Transform* t : go->GetComponentsInChildren<Transform>(false)) t->gameObject()->set_layer(targetLayer);
}

GameObject* ObjectManager::NewObject() { return GameObject::Create(); }

bool ObjectManager::ObjectIsNull(const engine::Object* obj) const { return engine::IsNull(obj); }

// ---- teardown -------------------------------------------------------------------------

void ObjectManager::DestroyAll() {
    // Everything is taken out first: destroy hooks that call back find an empty registry
    // and cannot disturb the walk.
    const auto records = std::move(m_ObjectDict);
    // A moved-from map is valid but its content is unspecified, so it is cleared explicitly.
    m_ObjectDict.clear();
    m_SameNameObjectPools.clear();
    m_WaitRecycleMap.clear();
    m_DestroyQueue.clear();
    // Taken out like the records; an Init called afterwards finds no root and creates a new one.
    engine::Ref<GameObject> root = std::move(objectPool);
    objectPool.Reset();
    objectPoolTran.Reset();

    for (const auto& [id, data] : records) {
        // Read afresh for each record, because destroying an earlier object also destroys its
        // children, which may be registered too.
        GameObject* go = data->m_obj.Get();
        if (!go) continue;
        if (engine::World* world = engine::World::CurrentOrNull()) world->DestroyImmediate(go);
    }
    // The root goes last, after the registered objects that were parked under it.
    if (GameObject* go = root.Get())
        if (engine::World* world = engine::World::CurrentOrNull()) world->Destroy(go);
}

}  // namespace kelm::world
