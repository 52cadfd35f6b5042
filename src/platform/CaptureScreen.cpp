/*
 * Checks a capture request, waits for the frame to finish, then copies the screen into a texture
 * and passes it to Lua. Capture makes the checks and starts CaptureRoutine, which does the rest
 * after Capture may have returned. A failure on either side is only logged, so a script must not
 * count on its callback running.
 */
#include "platform/CaptureScreen.h"

#include <memory>

#include "engine/assets/Texture2D.h"
#include "engine/log/Log.h"
#include "engine/render/ScreenBuffer.h"

namespace kelm::platform {

using engine::Log;
using engine::ScreenBuffer;
using engine::Texture2D;

void CaptureScreen::Capture(int32_t width, int32_t height, engine::lua::LuaRef call) {
    if (width <= 0 || height <= 0) {
        Log::ErrorF("CaptureScreen.Capture: refused the size {0}x{1}: both sides must be positive", width, height);
        return;
    }
    if (width > ScreenBuffer::width() || height > ScreenBuffer::height()) {
        Log::ErrorF("CaptureScreen.Capture: refused the size {0}x{1}: the screen is {2}x{3}", width, height,
                    ScreenBuffer::width(), ScreenBuffer::height());
        return;
    }
    if (!call.IsFunction()) {
        Log::Error("CaptureScreen.Capture: the callback is not a function");
        return;
    }
    // The callback is moved into the coroutine's own parameter, which keeps it alive across the
    // wait.
    StartRoutine(CaptureRoutine(width, height, std::move(call)));
}

engine::Routine CaptureScreen::CaptureRoutine(int32_t width, int32_t height, engine::lua::LuaRef call) {
    co_await engine::EndOfFrame{};
    auto texture = std::make_unique<Texture2D>(width, height, engine::TextureFormat::RGB24, false);
    // The screen may have shrunk since the request; the read refuses what no longer fits.
    if (texture->width() != width || !ScreenBuffer::ReadPixels(*texture, 0, 0, width, height, 0, 0)) {
        Log::ErrorF("CaptureScreen: the {0}x{1} capture failed", width, height);
        co_return;
    }
    texture->Apply();
    // Ownership leaves with this call, so nothing after it may use the texture.
    call.Call<void>(std::move(texture));
}

}  // namespace kelm::platform
