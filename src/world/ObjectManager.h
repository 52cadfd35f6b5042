#pragma once
// The registry through which Lua creates, recycles and destroys scene objects by id.
#include <memory>

namespace kelm::world {

class ObjectManager {
public:
    // One shared registry for the process (it survives restarts); Lua may replace it.
    static std::shared_ptr<ObjectManager> Instance;

    // Destroys every registered object and forgets them all.
    void DestroyAll();
};

}  // namespace kelm::world
