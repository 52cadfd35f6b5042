// The float grid, in C++ and as scripts read it.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/lua/LuaClass.h"
#include "engine/lua/LuaEnv.h"
#include "engine/math/FloatGrid.h"
#include "engine/math/MathExports.h"
#include "support/LogCapture.h"

using namespace kelm::engine;
using kelm::test::LogCapture;

namespace {

TEST(FloatGrid, CellsAreAddressedByXThenYAndCheckedAgainstBothSides) {
    FloatGrid g(3, 2);
    g.Set(2, 1, 5.5f);
    g.Set(0, 1, 1.0f);
    EXPECT_EQ(g.Get(2, 1), 5.5f);
    EXPECT_EQ(g.Get(1, 0), 0.0f);
    EXPECT_EQ(g.data()[g.Index(2, 1)], 5.5f);
    EXPECT_EQ(g.Index(0, 1), 3u);  // rows of width cells, y = 0 first

    LogCapture cap;
    // Each pair breaks one bound by the smallest step. (3, 0) matters most: its flat index is 3 +
    // 0 * 3 = 3, still inside the six cells, so a check on the index alone would quietly hand back
    // cell (0, 1).
    for (auto [x, y] : {std::pair{3, 0}, {0, 2}, {-1, 0}, {0, -1}}) {
        EXPECT_THROW(g.Get(x, y), std::out_of_range) << x << ", " << y;
        EXPECT_THROW(g.Set(x, y, 1.0f), std::out_of_range) << x << ", " << y;
    }
    // Four bad pairs, each tried through Get and Set, make eight error lines.
    EXPECT_EQ(cap.Count(LogLevel::Error, "outside the 3 x 2 grid"), 8u);
    EXPECT_THROW(FloatGrid(-1, 4), std::invalid_argument);
    // The cell vector must hold exactly width times height values, so 3 cells are refused for 2 x
    // 2.
    EXPECT_THROW(FloatGrid(2, 2, std::vector<float>(3)), std::invalid_argument);
    EXPECT_EQ(FloatGrid(2, 1, {1, 2}).Get(1, 0), 2.0f);
    EXPECT_EQ(FloatGrid(0, 0).width(), 0);
}

TEST(FloatGrid, ScriptsReadCellsAndSizesButCannotLeaveTheGrid) {
    lua::LuaEnv env;
    RegisterMathExports(env, [] { return 0.0f; });
    auto grid = std::make_shared<FloatGrid>(4, 3);
    grid->Set(3, 2, 2.414f);
    env.DoString("function read(g) return g.width, g.height, g:Get(3, 2), g:Get(0, 0) end");
    auto r = env.Globals().Get<lua::LuaRef>("read").Call(grid);
    ASSERT_EQ(r.size(), 4u);
    EXPECT_EQ(r[0].AsInteger(), 4);
    EXPECT_EQ(r[1].AsInteger(), 3);
    EXPECT_EQ(r[2].As<float>(), 2.414f);
    EXPECT_EQ(r[3].As<float>(), 0.0f);

    env.DoString(
        "function outside(g) return g:Get(4, 0) end function half(g) return g:Get(1.5, 0) end "
        "function write(g) g:Set(0, 0, 1) end");
    // Calls a global script function with the grid and returns the text of its error, or an empty
    // string when it succeeds, so a non-empty result below means the script was stopped.
    auto errorOf = [&](const char* fn) {
        try {
            env.Globals().Get<lua::LuaRef>(fn).Call<void>(grid);
        } catch (const lua::LuaException& e) {
            return e.message();
        }
        return std::string();
    };
    LogCapture cap;
    EXPECT_NE(errorOf("outside").find("(4, 0) is outside the 4 x 3 grid"), std::string::npos);
    EXPECT_NE(errorOf("half"), "");
    EXPECT_NE(errorOf("write"), "");  // scripts only read
    // The refused write must also have left the cell as it was.
    EXPECT_EQ(grid->Get(0, 0), 0.0f);
}

}  // namespace
