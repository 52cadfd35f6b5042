#include "world/AreaExports.h"

#include "engine/lua/LuaClass.h"
#include "engine/lua/LuaEnv.h"
#include "world/CalculateDistanceField.h"

namespace kelm::world {

using engine::Bytes;
using engine::lua::LuaClass;

void RegisterAreaExports(engine::lua::LuaEnv& env) {
    // The grids come back as FloatGrid (the math exports): grid:Get(x, y), 0-based.
    LuaClass<CalculateDistanceField>(env, "CalculateDistanceField")
        .Constructor<Bytes, int>()
        .Method("GetDisField", &CalculateDistanceField::GetDisField)
        .Method("GetTileType", &CalculateDistanceField::GetTileType)
        .Method("CalculateTileType", &CalculateDistanceField::CalculateTileType)
        .Property("checkWidth", &CalculateDistanceField::checkWidth)
        .StaticProperty("PER_LAYER_NUM", [] { return CalculateDistanceField::PER_LAYER_NUM; })
        .StaticProperty("MIN_SIDE", [] { return CalculateDistanceField::MIN_SIDE; })
        .StaticProperty("MAX_SIDE", [] { return CalculateDistanceField::MAX_SIDE; });
}

}  // namespace kelm::world
