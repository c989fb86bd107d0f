#include "controller_actions.h"

#include <algorithm>

namespace glossmill::tool {
namespace {

using std::string_view_literals::operator""sv;

// GTA III: the names CControllerConfigManager::InitialiseControllerActionNameArray sets, as
// re3 (src/core/ControllerConfig.cpp) shows them.
constexpr std::string_view kActionsIII[] = {
    "PED_LOOKBEHIND"sv,
    "PED_CYCLE_WEAPON_LEFT"sv,
    "PED_CYCLE_WEAPON_RIGHT"sv,
    "PED_LOCK_TARGET"sv,
    "PED_JUMPING"sv,
    "PED_SPRINT"sv,
    "PED_CYCLE_TARGET_LEFT"sv,
    "PED_CYCLE_TARGET_RIGHT"sv,
    "PED_CENTER_CAMERA_BEHIND_PLAYER"sv,
    "VEHICLE_LOOKBEHIND"sv,
    "VEHICLE_LOOKLEFT"sv,
    "VEHICLE_LOOKRIGHT"sv,
    "VEHICLE_HORN"sv,
    "VEHICLE_HANDBRAKE"sv,
    "VEHICLE_ACCELERATE"sv,
    "VEHICLE_BRAKE"sv,
    "VEHICLE_CHANGE_RADIO_STATION"sv,
    "TOGGLE_SUBMISSIONS"sv,
    "PED_SNIPER_ZOOM_IN"sv,
    "PED_SNIPER_ZOOM_OUT"sv,
    "PED_1RST_PERSON_LOOK_LEFT"sv,
    "PED_1RST_PERSON_LOOK_RIGHT"sv,
    "PED_1RST_PERSON_LOOK_UP"sv,
    "PED_1RST_PERSON_LOOK_DOWN"sv,
    "SHOW_MOUSE_POINTER_TOGGLE"sv,
    "CAMERA_CHANGE_VIEW_ALL_SITUATIONS"sv,
    "PED_FIREWEAPON"sv,
    "VEHICLE_ENTER_EXIT"sv,
    "GO_LEFT"sv,
    "GO_RIGHT"sv,
    "GO_FORWARD"sv,
    "GO_BACK"sv,
    "NETWORK_TALK"sv,
    "TOGGLE_DPAD"sv,
    "SWITCH_DEBUG_CAM_ON"sv,
    "TAKE_SCREEN_SHOT"sv,
};

// Vice City: the same function in reVC (branch miami, src/core/ControllerConfig.cpp), without
// the names that only its own build options add.
constexpr std::string_view kActionsVC[] = {
    "PED_LOOKBEHIND"sv,
    "PED_CYCLE_WEAPON_LEFT"sv,
    "PED_CYCLE_WEAPON_RIGHT"sv,
    "PED_LOCK_TARGET"sv,
    "PED_JUMPING"sv,
    "PED_SPRINT"sv,
    "PED_CYCLE_TARGET_LEFT"sv,
    "PED_CYCLE_TARGET_RIGHT"sv,
    "PED_CENTER_CAMERA_BEHIND_PLAYER"sv,
    "VEHICLE_LOOKBEHIND"sv,
    "PED_DUCK"sv,
    "PED_ANSWER_PHONE"sv,
    "VEHICLE_LOOKLEFT"sv,
    "VEHICLE_LOOKRIGHT"sv,
    "VEHICLE_HORN"sv,
    "VEHICLE_HANDBRAKE"sv,
    "VEHICLE_ACCELERATE"sv,
    "VEHICLE_BRAKE"sv,
    "VEHICLE_CHANGE_RADIO_STATION"sv,
    "TOGGLE_SUBMISSIONS"sv,
    "PED_SNIPER_ZOOM_IN"sv,
    "PED_SNIPER_ZOOM_OUT"sv,
    "PED_1RST_PERSON_LOOK_LEFT"sv,
    "PED_1RST_PERSON_LOOK_RIGHT"sv,
    "PED_1RST_PERSON_LOOK_UP"sv,
    "PED_1RST_PERSON_LOOK_DOWN"sv,
    "SHOW_MOUSE_POINTER_TOGGLE"sv,
    "CAMERA_CHANGE_VIEW_ALL_SITUATIONS"sv,
    "PED_FIREWEAPON"sv,
    "VEHICLE_ENTER_EXIT"sv,
    "GO_LEFT"sv,
    "GO_RIGHT"sv,
    "GO_FORWARD"sv,
    "GO_BACK"sv,
    "VEHICLE_TURRETLEFT"sv,
    "VEHICLE_TURRETRIGHT"sv,
    "VEHICLE_TURRETUP"sv,
    "VEHICLE_TURRETDOWN"sv,
    "NETWORK_TALK"sv,
    "TOGGLE_DPAD"sv,
    "SWITCH_DEBUG_CAM_ON"sv,
    "TAKE_SCREEN_SHOT"sv,
};

// San Andreas: CControllerConfigManager::InitialiseControllerActionNameArray (0x52D260) as
// gta-reversed (source/game_sa/ControllerConfigManager.cpp) shows it, without the one name that
// project adds and the game lacks (VEHICLE_RADIO_TRACK_SKIP).
constexpr std::string_view kActionsSA[] = {
    "PED_LOOKBEHIND"sv,
    "PED_CYCLE_WEAPON_LEFT"sv,
    "PED_CYCLE_WEAPON_RIGHT"sv,
    "PED_LOCK_TARGET"sv,
    "PED_JUMPING"sv,
    "PED_SPRINT"sv,
    "SNEAK_ABOUT"sv,
    "PED_CYCLE_TARGET_LEFT"sv,
    "PED_CYCLE_TARGET_RIGHT"sv,
    "PED_CENTER_CAMERA_BEHIND_PLAYER"sv,
    "VEHICLE_LOOKBEHIND"sv,
    "PED_DUCK"sv,
    "PED_ANSWER_PHONE"sv,
    "VEHICLE_STEERLEFT"sv,
    "VEHICLE_STEERRIGHT"sv,
    "VEHICLE_STEERUP"sv,
    "VEHICLE_STEERDOWN"sv,
    "VEHICLE_LOOKLEFT"sv,
    "VEHICLE_LOOKRIGHT"sv,
    "VEHICLE_MOUSELOOK"sv,
    "VEHICLE_HORN"sv,
    "VEHICLE_HANDBRAKE"sv,
    "VEHICLE_ACCELERATE"sv,
    "VEHICLE_BRAKE"sv,
    "VEHICLE_RADIO_STATION_UP"sv,
    "VEHICLE_RADIO_STATION_DOWN"sv,
    "TOGGLE_SUBMISSIONS"sv,
    "PED_SNIPER_ZOOM_IN"sv,
    "PED_SNIPER_ZOOM_OUT"sv,
    "PED_1RST_PERSON_LOOK_LEFT"sv,
    "PED_1RST_PERSON_LOOK_RIGHT"sv,
    "PED_1RST_PERSON_LOOK_UP"sv,
    "PED_1RST_PERSON_LOOK_DOWN"sv,
    "SHOW_MOUSE_POINTER_TOGGLE"sv,
    "CAMERA_CHANGE_VIEW_ALL_SITUATIONS"sv,
    "PED_FIREWEAPON"sv,
    "PED_FIREWEAPON_ALT"sv,
    "VEHICLE_FIREWEAPON"sv,
    "VEHICLE_FIREWEAPON_ALT"sv,
    "VEHICLE_ENTER_EXIT"sv,
    "CONVERSATION_NO"sv,
    "CONVERSATION_YES"sv,
    "GROUP_CONTROL_FWD"sv,
    "GROUP_CONTROL_BWD"sv,
    "GO_LEFT"sv,
    "GO_RIGHT"sv,
    "GO_FORWARD"sv,
    "GO_BACK"sv,
    "VEHICLE_TURRETLEFT"sv,
    "VEHICLE_TURRETRIGHT"sv,
    "VEHICLE_TURRETUP"sv,
    "VEHICLE_TURRETDOWN"sv,
    "NETWORK_TALK"sv,
    "TOGGLE_DPAD"sv,
    "SWITCH_DEBUG_CAM_ON"sv,
    "TAKE_SCREEN_SHOT"sv,
};

}  // namespace

std::span<const std::string_view> ControllerActionNames(host::Game game) {
    switch (game) {
        case host::Game::III:
            return kActionsIII;
        case host::Game::VC:
            return kActionsVC;
        case host::Game::SA:
            return kActionsSA;
    }
    return {};
}

bool IsControllerActionName(host::Game game, std::u16string_view name) {
    const auto names = ControllerActionNames(game);
    return std::any_of(names.begin(), names.end(), [&](std::string_view action) {
        return std::equal(action.begin(), action.end(), name.begin(), name.end(),
                          [](char a, char16_t u) { return static_cast<char16_t>(a) == u; });
    });
}

}  // namespace glossmill::tool
