#pragma once
// UI helpers for the game's scripts: the screen's safe area in UI units, the log console,
// and quitting.
#include <list>
#include <string>
#include <utility>
#include <vector>

#include "engine/device/Screen.h"
#include "engine/lua/LuaRef.h"

namespace kelm::ui {

class UiUtils {
public:
    // Most messages the log console keeps.
    static constexpr int logMaxCount = 100;

    // Top offset of the safe area in UI units: a whole number, never negative. Computed on
    // the first call from the screen as it is then, and kept for the process.
    static float GetSafeAreaY();
    // The usable height in UI units, computed with the offset.
    static float GetSafeAreaHeight();

    // Safe areas of phones whose platform reports none, by a part of the device model text,
    // in the order they are tried: the first key the model contains wins. Built from the
    // screen size when the class state is first used.
    using DeviceTable = std::vector<std::pair<std::string, engine::ScreenRect>>;
    static const DeviceTable& mobileMap();

    // UI packages from content bundles (UiUtilsPackages.cpp). AddPackage loads both bundles
    // with the references recorded under refName and adds the package, with images when the
    // resource bundle loaded; it raises when the description bundle did not load.
    static void AddPackage(const std::string& descABName, const std::string& resABName, const std::string& refName);
    // Unloads and removes the package when it is loaded; with isDisposeAB, also force-unloads
    // both bundles with their objects and frees the assets nothing uses any more.
    static void RemovePackage(const std::string& pkgName, const std::string& descName, const std::string& resName,
                              bool isDisposeAB);
    // The font registered as oldname becomes the operating-system font newname at size 16.
    static void ReplaceFont(const std::string& oldname, const std::string& newname);
    // Items at url are made as baseType (a UI component class name) and handed to
    // table.Extend, whose first result, a table, becomes the object's Lua peer.
    static void SetExtension(const std::string& url, const std::string& baseType, const engine::lua::LuaRef& table);
    // The log console: recent log messages, newest first, at most logMaxCount. Scripts may
    // read or replace it.
    static std::list<std::string>& linkList;
    // Subscribes the console to the log; each call subscribes once more, so two calls enter
    // every message twice. Messages of other threads arrive on the main thread.
    static void StartLogConsole();
    static std::list<std::string>& GetConsole();

    // Ends the run: the client stops after the current frame.
    static void QuitGame();

    // Tests only: forgets the computed safe area and rebuilds the device table from the
    // current screen, so the next GetSafeAreaY computes again; unsubscribes and empties the
    // console.
    static void ResetForTests();
};

}  // namespace kelm::ui
