#pragma once
// Player settings kept between runs, in "playerprefs.sqlite" under the persistent
// data folder. Each value keeps its type: reading a key as another type gives the
// default. Every write is committed at once. Safe from any thread.
#include <string>
#include <string_view>

namespace kelm::engine {

class PlayerPrefs {
public:
    static void SetString(std::string_view key, std::string_view value);
    static std::string GetString(std::string_view key, std::string_view defaultValue = "");
    static void SetInt(std::string_view key, int value);
    static int GetInt(std::string_view key, int defaultValue = 0);
    static void SetFloat(std::string_view key, float value);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);

    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    // Nothing to do: writes are already on disk. Kept for the scripts that call it.
    static void Save();

    // Closes the file; the next call opens it again (also done on its own when
    // the persistent data path changes).
    static void Close();
};

}  // namespace kelm::engine
