#pragma once
// The registry through which Lua creates, recycles and destroys scene objects by id.
//
// Objects of one template are reused last in, first out. A recycled object is hidden and
// becomes reusable at once or after a delay in whole seconds of game time; an object not
// in use is destroyed DestoryDelay seconds after that, in checks made every three seconds
// of frame time, at most DestoryCount per check and one deadline per check.
//
// An id the registry does not know, or whose object was destroyed behind its back, is
// logged and ignored, except where a member says it throws (std::runtime_error, which the
// Lua binding raises as a Lua error).
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/math/Math.h"
#include "engine/object/Ref.h"
#include "world/ObjData.h"

namespace kelm::engine {
class Component;
class GameObject;
class Transform;
}  // namespace kelm::engine

namespace kelm::world {

class ObjectManager {
public:
    // One shared registry for the process (it survives restarts); Lua may replace it.
    static std::shared_ptr<ObjectManager> Instance;

    static constexpr int32_t DestoryCount = 80;  // most ids one destroy check handles
    static constexpr int32_t DestoryDelay = 8;   // seconds from reusable to destroyed
    static constexpr float kCheckInterval = 3.0f;

    // Creates the pool root "ObjectPool", kept across scene loads; a live root is kept.
    void Init();

    // Takes the last pooled object of the template, or makes a new one (throws when the
    // template loads nothing). The second form then sets the parent, world position kept.
    int32_t CreateOrGetObj(const std::string& TemplateName);
    int32_t CreateOrGetObj(const std::string& TemplateName, engine::Transform* father);
    engine::GameObject* CreateAndGetObj(const std::string& TemplateName);

    // Null with an error log for an unregistered id; null for a destroyed object.
    engine::GameObject* GetObjById(int32_t uuid);
    // The record, or null; no log.
    std::shared_ptr<ObjData> GetObjData(int32_t uuid) const;

    // Hides the object; a delay of 0 or less pools it at once at the parking position,
    // a positive one pools it when that many whole seconds have passed.
    void RecycleObj(int32_t Uuid, int32_t timeStamp = 0, bool isWithOutParent = false);
    void RecycleObjWithOutParent(int32_t Uuid, int32_t timeStamp = 0);
    void MoveOneToPool(int32_t objId);
    // Pools the ids of the earliest recycle deadline once it is due.
    void MoveToPool();
    // Per frame: a destroy check every three seconds of dt, then MoveToPool.
    void OnUpdate(float dt);

    engine::Component* GetComponent(int32_t Uuid, std::string_view componentName);
    // Throws when parentId is not registered.
    void SetParentById(int32_t uuid, int32_t parentId);
    void SetParent(int32_t uuid, engine::Transform* parentTrans);
    void SetActive(int32_t uuid, bool active);
    void SetLocalPos(int32_t uuid, float x, float y, float z);
    void SetPos(int32_t uuid, float x, float y, float z);
    void SetRota(int32_t uuid, float x, float y, float z);
    void Rotate(int32_t uuid, float x, float y, float z);
    void SetScale(int32_t uuid, float mScale);
    void SetDetailScale(int32_t uuid, float x, float y, float z);
    void SetObjName(int32_t Uuid, const std::string& name);
    // Throws when uuid is not registered. isSetChild: also every active descendant.
    void SetObjLayer(int32_t uuid, int32_t targetLayer, bool isSetChild = false);
    engine::GameObject* NewObject();
    bool ObjectIsNull(const engine::Object* obj) const;

    // Destroys every registered object now and forgets everything, the pool root too.
    void DestroyAll();

    // The pending recycle deadline: the earliest one; none when nothing waits.
    std::optional<int64_t> nextTimeSamp() const;
    // Game time in whole seconds, truncated toward zero (0 without a world).
    static int64_t NowSeconds();

    std::unordered_map<int32_t, std::shared_ptr<ObjData>> m_ObjectDict;
    // Reuse list per template name; taken from the end.
    std::unordered_map<std::string, std::vector<int32_t>> m_SameNameObjectPools;
    engine::Vector3 m_RecyclePos{10000.0f, 10000.0f, 10000.0f};
    // Recycle and destroy deadlines (whole seconds of game time) and their ids, earliest
    // first; a deadline is erased once handled.
    std::map<int64_t, std::vector<int32_t>> m_WaitRecycleMap;
    std::map<int64_t, std::vector<int32_t>> m_DestroyQueue;
    engine::Ref<engine::GameObject> objectPool;
    engine::Ref<engine::Transform> objectPoolTran;
    float m_delay = 0.0f;

private:
    void AddWaitRecycleList(int32_t Uuid, int64_t timeStamp);
    void AddWaitDestroyList(int32_t uuid, int64_t timeStamp);
    void CheckWaitDestroy();
    // Unregisters the id and takes it out of its reuse list; the record, or null.
    std::shared_ptr<ObjData> RemoveRecord(int32_t uuid);
    // Under the pool root, or at the top level without a live one; world position kept.
    void ParkUnderPool(engine::GameObject* go) const;
    // Pooled: marked and appended to its reuse list unless it stands there already.
    void AddToReuseList(ObjData& data, int32_t uuid);
};

}  // namespace kelm::world
