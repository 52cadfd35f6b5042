#pragma once
// The engine's atlas-request hook: when content needs an atlas by name, every registered
// handler is asked, and a handler answers (now or later) through the callback it is given.
#include <functional>
#include <string>

#include "engine/assets/SpriteAtlas.h"
#include "engine/object/Ref.h"

namespace kelm::engine {

class SpriteAtlasManager {
public:
    using AtlasCallback = std::function<void(SpriteAtlas* atlas)>;
    using AtlasRequestedHandler = std::function<void(const std::string& atlasName, const AtlasCallback& callback)>;

    // Every registration counts: a handler added twice is called twice per request.
    static void AddAtlasRequested(AtlasRequestedHandler handler);
    // Calls every handler registered when the request starts, in order; returns how many
    // were called. A handler that throws is logged and the others still run.
    static int RequestAtlas(const std::string& atlasName);
    // The atlas last handed to a callback for that name; null when none was, or it is gone.
    static SpriteAtlas* GetRegisteredAtlas(const std::string& atlasName);
    // Drops every handler and every atlas handed over (tests, restart).
    static void RemoveAllHandlers();
    static int handlerCount();
};

}  // namespace kelm::engine
