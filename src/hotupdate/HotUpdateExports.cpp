#include "hotupdate/HotUpdateExports.h"

namespace kelm::hotupdate {

void RegisterHotUpdateExports(engine::lua::LuaEnv&) {}

}  // namespace kelm::hotupdate
