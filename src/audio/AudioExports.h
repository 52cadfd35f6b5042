#pragma once
// Lua exports of the audio module: the service, its event back end and the clip manager.
namespace kelm::engine::lua {
class LuaEnv;
}

namespace kelm::audio {

void RegisterAudioExports(engine::lua::LuaEnv& env);

}  // namespace kelm::audio
