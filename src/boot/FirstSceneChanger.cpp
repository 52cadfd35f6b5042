/*
 * Loads the scene "Game" through a zero-delay Invoke, so the load does not run inside Start
 * itself.
 */
#include "boot/FirstSceneChanger.h"

#include "engine/assets/SceneManager.h"

namespace kelm::boot {

void FirstSceneChanger::Start() {
    Invoke([this] { LoadScene(); }, 0.0f);
}

void FirstSceneChanger::LoadScene() { engine::SceneManager::LoadScene("Game"); }

}  // namespace kelm::boot
