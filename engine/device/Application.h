#pragma once
// Process-wide application facts the host supplies (settable by tests and the client).
#include <string>
#include <vector>

namespace kelm::engine {

enum class RuntimePlatform { LinuxPlayer = 13, Android = 11, IPhonePlayer = 8, WindowsEditor = 7 };

class Application {
public:
    // Folder for persistent data, without a trailing separator.
    static const std::string& persistentDataPath();
    static void SetPersistentDataPath(std::string path);

    // Folder of the app package's files (on a device, the packaged assets), without a trailing separator.
    static const std::string& streamingAssetsPath();
    static void SetStreamingAssetsPath(std::string path);

    static RuntimePlatform platform();
    static void SetPlatform(RuntimePlatform p);

    // Asks the host to end the run after the current frame; the client's loop reads it.
    static void Quit();
    static bool quitRequested();
    // Tests and the client: forget a quit request.
    static void ResetQuit();

    // Asks the platform to open the URL (the system browser). Headless: the URL is only
    // recorded, in order.
    static void OpenURL(const std::string& url);
    static const std::vector<std::string>& openedURLs();
    static void ClearOpenedURLs();

    // The app's package identifier, "com.kelm.client" unless set.
    static const std::string& identifier();
    static void SetIdentifier(std::string identifier);
};

}  // namespace kelm::engine
