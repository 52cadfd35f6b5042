/*
 * Gives Lua read access to a bundle load request, with its progress and resulting bundle, and to a
 * bundle's name and entry names, plus Unload.
 */
#include "engine/content/ContentExports.h"

#include "engine/content/AssetBundle.h"
#include "engine/lua/LuaClass.h"

namespace kelm::engine::lua {

void RegisterContentExports(LuaEnv& env) {
    LuaClass<AssetBundleCreateRequest>(env, "AssetBundleCreateRequest")
        .Property("isDone", [](AssetBundleCreateRequest& r) { return r.isDone(); })
        .Property("progress", [](AssetBundleCreateRequest& r) { return r.progress(); })
        .Property("assetBundle", [](AssetBundleCreateRequest& r) { return r.assetBundle(); });
    // Object is named as the base class here, while the request above is bound without one.
    LuaClass<AssetBundle, Object>(env, "AssetBundle")
        .Property("name", [](AssetBundle& b) { return b.name(); })
        .Method("Unload", [](AssetBundle& b, bool all) { b.Unload(all); })
        .Method("GetAllEntryNames", [](AssetBundle& b) { return b.GetAllEntryNames(); });
}

}  // namespace kelm::engine::lua
