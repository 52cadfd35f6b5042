/*
 * Makes three scene components usable from Lua: the rotation lock, the video player controller and
 * the tile drawer. One call first touches each component's static type, then builds one Lua class
 * per component on the given environment, with Behaviour as its base. The environment has to exist
 * before the call, and what is registered belongs to that environment.
 */
#include "world/SceneComponentsExports.h"

#include "engine/lua/LuaClass.h"
#include "engine/lua/LuaEnv.h"
#include "world/LockRotation.h"
#include "world/TempTileDrawer.h"
#include "world/VideoPlayerController.h"

namespace kelm::world {

using engine::Behaviour;
using engine::lua::LuaClass;

void RegisterSceneComponentsExports(engine::lua::LuaEnv& env) {
    // Placed by content, so no constructors; the registry learns the names on first use.
    (void)LockRotation::StaticType();
    (void)VideoPlayerController::StaticType();
    (void)TempTileDrawer::StaticType();

    LuaClass<LockRotation, Behaviour>(env, "LockRotation")
        .Field("lockedRotation", &LockRotation::lockedRotation)
        .Field("lockAll", &LockRotation::lockAll)
        .Field("lockRotationX", &LockRotation::lockRotationX)
        .Field("lockRotationY", &LockRotation::lockRotationY)
        .Field("lockRotationZ", &LockRotation::lockRotationZ);

    // The texture sizes are given a getter and no setter, so they are registered for reading,
    // while videoPlayer has both.
    LuaClass<VideoPlayerController, Behaviour>(env, "VideoPlayerController")
        .Property("videoPlayer", &VideoPlayerController::videoPlayer, &VideoPlayerController::set_videoPlayer)
        .Method("CreateTexture", &VideoPlayerController::CreateTexture)
        .Method("OnPlayOrPauseVideo", &VideoPlayerController::OnPlayOrPauseVideo)
        .Property("textureWidth", [](const VideoPlayerController& c) { return c.textureWidth; })
        .Property("textureHeight", [](const VideoPlayerController& c) { return c.textureHeight; });

    // A tile that a script takes through GetOrCreateTile is not put in the in-use lists;
    // GenerateTile does that, so ClearTiles hides only tiles placed through it.
    LuaClass<TempTileDrawer, Behaviour>(env, "TempTileDrawer")
        .Method("GenerateTiles", &TempTileDrawer::GenerateTiles)
        .Method("ClearTiles", &TempTileDrawer::ClearTiles)
        .Method("GenerateTile", &TempTileDrawer::GenerateTile)
        .Method("GetOrCreateTile", &TempTileDrawer::GetOrCreateTile)
        .Field("tileLength", &TempTileDrawer::tileLength)
        .Field("leftWidth", &TempTileDrawer::leftWidth)
        .Field("rightWidth", &TempTileDrawer::rightWidth)
        .Field("height", &TempTileDrawer::height)
        .Property("isObjectGenerate", [](const TempTileDrawer& d) { return d.isObjectGenerate; });
}

}  // namespace kelm::world
