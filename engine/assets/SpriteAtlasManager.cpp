/*
 * Keeps process-wide handlers for atlas requests and the atlases given in answer. RequestAtlas
 * passes handlers a callback that they may call at once or keep; the answer lands in a map that
 * GetRegisteredAtlas reads. Nothing here locks, so calls must not overlap between threads.
 */
#include "engine/assets/SpriteAtlasManager.h"

#include <map>
#include <vector>

#include "engine/log/Log.h"

namespace kelm::engine {

namespace {

// Function-local statics are created on first use, so even a registration during static
// initialisation finds a ready container.
std::vector<SpriteAtlasManager::AtlasRequestedHandler>& Handlers() {
    static std::vector<SpriteAtlasManager::AtlasRequestedHandler> handlers;
    return handlers;
}

std::map<std::string, Ref<SpriteAtlas>>& Registered() {
    static std::map<std::string, Ref<SpriteAtlas>> atlases;
    return atlases;
}

}  // namespace

void SpriteAtlasManager::AddAtlasRequested(AtlasRequestedHandler handler) {
    if (!handler) {
        Log::Warning("SpriteAtlasManager: an empty atlas-request handler is ignored");
        return;
    }
    Handlers().push_back(std::move(handler));
}

int SpriteAtlasManager::RequestAtlas(const std::string& atlasName) {
    // A snapshot: handlers added or removed by a handler take effect from the next request.
    const auto handlers = Handlers();
    // Captures the name by value because a handler may keep the callback after this call has
    // returned.
    AtlasCallback callback = [atlasName](SpriteAtlas* atlas) {
        if (IsNull(atlas)) {
            Log::WarningF("SpriteAtlasManager: request for atlas {0} answered with no atlas", atlasName);
            return;
        }
        // Filed under the requested name, whatever the atlas calls itself; a later answer replaces
        // an earlier one.
        Registered()[atlasName] = Ref<SpriteAtlas>(atlas);
    };
    int called = 0;
    for (const auto& handler : handlers) {
        // Counted before the call, so a handler that throws counts too.
        ++called;
        try {
            handler(atlasName, callback);
        } catch (const std::exception& e) {
            Log::ErrorF("SpriteAtlasManager: handler for atlas {0} failed: {1}", atlasName, e.what());
        } catch (...) {
            Log::ErrorF("SpriteAtlasManager: handler for atlas {0} failed", atlasName);
        }
    }
    if (called == 0) Log::WarningF("SpriteAtlasManager: atlas {0} requested but no handler is registered", atlasName);
    return called;
}

SpriteAtlas* SpriteAtlasManager::GetRegisteredAtlas(const std::string& atlasName) {
    auto it = Registered().find(atlasName);
    return it == Registered().end() ? nullptr : it->second.Get();
}

void SpriteAtlasManager::RemoveAllHandlers() {
    // A callback kept from an earlier request still works after this and can register its atlas
    // again.
    Handlers().clear();
    Registered().clear();
}

int SpriteAtlasManager::handlerCount() { return static_cast<int>(Handlers().size()); }

}  // namespace kelm::engine
