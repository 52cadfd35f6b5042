/*
 * Names the content's sound events as path constants, so a misspelt name fails to compile where a
 * misspelt string would not. Each path must match the content's own spelling exactly, capitals and
 * underscores included.
 */
#pragma once
// The event paths the game's content defines, one constant per event: the first letter of
// the event's folder, upper case, then the event's name in PascalCase.
namespace kelm::audio {

// The members are compile-time pointers to string literals, so they need no setup and no object of
// the struct.
struct AudioEvents {
    static constexpr const char* BBuildingDragUp = "event:/baseVersion/Building/building_drag_up";
    static constexpr const char* BBuildingDragDown = "event:/baseVersion/Building/building_drag_down";
    static constexpr const char* BBuildingClick4041000 = "event:/baseVersion/Building/buildingClick_4041000";
    // U, not B: the letter comes from the UI folder, although the event's own name begins with
    // building.
    static constexpr const char* UBuildingLvlUp = "event:/baseVersion/UI/building_lvlUp";
    static constexpr const char* BBuildingClick4043000 = "event:/baseVersion/Building/buildingClick_4043000";
    static constexpr const char* BBuildingDragMove = "event:/baseVersion/Building/building_drag_move";
    static constexpr const char* BBuildingClick4031000 = "event:/baseVersion/Building/buildingClick_4031000";
    static constexpr const char* BBuildingClick4045000 = "event:/baseVersion/Building/buildingClick_4045000";
    static constexpr const char* BBuildingClick4044000 = "event:/baseVersion/Building/buildingClick_4044000";
    static constexpr const char* BBuildingClick4040000 = "event:/baseVersion/Building/buildingClick_4040000";
    static constexpr const char* BBuildingClick4042000 = "event:/baseVersion/Building/buildingClick_4042000";
    static constexpr const char* UUiClickExecute = "event:/baseVersion/UI/ui_click_execute";
    static constexpr const char* UUiClickCommon = "event:/baseVersion/UI/ui_click_common";
    static constexpr const char* UUiReject = "event:/baseVersion/UI/ui_reject";
    static constexpr const char* UUiClickReturn = "event:/baseVersion/UI/ui_click_return";
    static constexpr const char* FFeEat = "event:/fishEating/fe_eat";
    static constexpr const char* FFeCharge = "event:/fishEating/fe_charge";
    static constexpr const char* UUiPowerup = "event:/baseVersion/UI/ui_powerup";
    // The leading underscore is dropped: _fe_amb in fishEating gives F and then FeAmb.
    static constexpr const char* FFeAmb = "event:/fishEating/_fe_amb";
    // Only the innermost folder counts: bgm/single gives S, while bgm_start, directly under bgm,
    // gives B.
    static constexpr const char* SOuterInner = "event:/bgm/single/_outer_inner";
    static constexpr const char* BBgmStart = "event:/bgm/bgm_start";
};

}  // namespace kelm::audio
