/*
 * Holds each game's controller action names and matches text against them. Join builds each list
 * at compile time from shared runs of names, in the order the game lists them.
 * ControllerActionNames picks a game's list. IsControllerActionName and MatchedControllerAction
 * compare entries with UTF-16 text by widening each char to char16_t, so case matters.
 */
#include "controller_actions.h"

#include <algorithm>
#include <array>
#include <initializer_list>

namespace glossmill::tool {
namespace {

using std::string_view_literals::operator""sv;
using Names = std::initializer_list<std::string_view>;

// The names of `runs`, one after the other.
template <std::size_t Count>
constexpr std::array<std::string_view, Count> Join(std::initializer_list<Names> runs) {
    // Value-initialised so that constant evaluation never reads an element that was left unset.
    std::array<std::string_view, Count> out{};
    std::size_t at = 0;
    for (const Names& run : runs) {
        for (const std::string_view name : run) out[at++] = name;
    }
    // Each call initialises a constexpr array, so reaching this throw stops the build. For III the
    // runs hold 6+4+2+4+1+10+1+4+4 = 36 names, matching Join<36>.
    if (at != Count) throw "Count is not the number of names";  // fails the build
    return out;
}

// The runs of names the games share, in the order the games list them.
constexpr Names kOnFoot = {
    "PED_LOOKBEHIND"sv,  "PED_CYCLE_WEAPON_LEFT"sv, "PED_CYCLE_WEAPON_RIGHT"sv,
    "PED_LOCK_TARGET"sv, "PED_JUMPING"sv,           "PED_SPRINT"sv};
constexpr Names kTargets = {"PED_CYCLE_TARGET_LEFT"sv, "PED_CYCLE_TARGET_RIGHT"sv,
                            "PED_CENTER_CAMERA_BEHIND_PLAYER"sv, "VEHICLE_LOOKBEHIND"sv};
constexpr Names kDuckAndPhone = {"PED_DUCK"sv, "PED_ANSWER_PHONE"sv};
constexpr Names kLookSideways = {"VEHICLE_LOOKLEFT"sv, "VEHICLE_LOOKRIGHT"sv};
constexpr Names kDriving = {"VEHICLE_HORN"sv, "VEHICLE_HANDBRAKE"sv, "VEHICLE_ACCELERATE"sv,
                            "VEHICLE_BRAKE"sv};
// III and Vice City share this single radio button; San Andreas lists an up and a down button in
// its place.
constexpr Names kOneRadioButton = {"VEHICLE_CHANGE_RADIO_STATION"sv};
constexpr Names kAiming = {"TOGGLE_SUBMISSIONS"sv,
                           "PED_SNIPER_ZOOM_IN"sv,
                           "PED_SNIPER_ZOOM_OUT"sv,
                           "PED_1RST_PERSON_LOOK_LEFT"sv,
                           "PED_1RST_PERSON_LOOK_RIGHT"sv,
                           "PED_1RST_PERSON_LOOK_UP"sv,
                           "PED_1RST_PERSON_LOOK_DOWN"sv,
                           "SHOW_MOUSE_POINTER_TOGGLE"sv,
                           "CAMERA_CHANGE_VIEW_ALL_SITUATIONS"sv,
                           "PED_FIREWEAPON"sv};
constexpr Names kEnterExit = {"VEHICLE_ENTER_EXIT"sv};
constexpr Names kWalking = {"GO_LEFT"sv, "GO_RIGHT"sv, "GO_FORWARD"sv, "GO_BACK"sv};
constexpr Names kTurret = {"VEHICLE_TURRETLEFT"sv, "VEHICLE_TURRETRIGHT"sv, "VEHICLE_TURRETUP"sv,
                           "VEHICLE_TURRETDOWN"sv};
// Every game's list ends with this run.
constexpr Names kLast = {"NETWORK_TALK"sv, "TOGGLE_DPAD"sv, "SWITCH_DEBUG_CAM_ON"sv,
                         "TAKE_SCREEN_SHOT"sv};

// GTA III: the names CControllerConfigManager::InitialiseControllerActionNameArray sets, as
// re3 (src/core/ControllerConfig.cpp) shows them.
constexpr auto kActionsIII = Join<36>({kOnFoot, kTargets, kLookSideways, kDriving, kOneRadioButton,
                                       kAiming, kEnterExit, kWalking, kLast});

// Vice City: the same function in reVC (branch miami, src/core/ControllerConfig.cpp), without
// the names that only its own build options add.
constexpr auto kActionsVC =
    Join<42>({kOnFoot, kTargets, kDuckAndPhone, kLookSideways, kDriving, kOneRadioButton, kAiming,
              kEnterExit, kWalking, kTurret, kLast});

// San Andreas: CControllerConfigManager::InitialiseControllerActionNameArray (0x52D260) as
// gta-reversed (source/game_sa/ControllerConfigManager.cpp) shows it, without the one name that
// project adds and the game lacks (VEHICLE_RADIO_TRACK_SKIP).
constexpr auto kActionsSA = Join<56>({
    kOnFoot,
    {"SNEAK_ABOUT"sv},
    kTargets,
    kDuckAndPhone,
    {"VEHICLE_STEERLEFT"sv, "VEHICLE_STEERRIGHT"sv, "VEHICLE_STEERUP"sv, "VEHICLE_STEERDOWN"sv},
    kLookSideways,
    {"VEHICLE_MOUSELOOK"sv},
    kDriving,
    {"VEHICLE_RADIO_STATION_UP"sv, "VEHICLE_RADIO_STATION_DOWN"sv},
    kAiming,
    {"PED_FIREWEAPON_ALT"sv, "VEHICLE_FIREWEAPON"sv, "VEHICLE_FIREWEAPON_ALT"sv},
    kEnterExit,
    {"CONVERSATION_NO"sv, "CONVERSATION_YES"sv, "GROUP_CONTROL_FWD"sv, "GROUP_CONTROL_BWD"sv},
    kWalking,
    kTurret,
    kLast,
});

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
    // Reached only for a value outside the three listed games; the empty span makes both lookups
    // find nothing.
    return {};
}

bool IsControllerActionName(host::Game game, std::u16string_view name) {
    const auto names = ControllerActionNames(game);
    return std::any_of(names.begin(), names.end(), [&](std::string_view action) {
        // The four-iterator std::equal is false when the lengths differ, so only an exact,
        // whole-name match counts.
        return std::equal(action.begin(), action.end(), name.begin(), name.end(),
                          [](char a, char16_t u) { return static_cast<char16_t>(a) == u; });
    });
}

std::string_view MatchedControllerAction(host::Game game, std::u16string_view following) {
    const auto startsWith = [&](std::string_view action) {
        // Checking the size first keeps the three-iterator std::equal from reading past the end of
        // `following`.
        return action.size() <= following.size() &&
               std::equal(action.begin(), action.end(), following.begin(),
                          [](char a, char16_t u) { return static_cast<char16_t>(a) == u; });
    };
    if (game == host::Game::SA) {
        // When there is no `~`, find gives npos and substr takes all of `following`. For example,
        // "PED_DUCK~ more" gives the name "PED_DUCK".
        const std::u16string_view name = following.substr(0, following.find(u'~'));
        for (const std::string_view action : ControllerActionNames(game)) {
            // Equal size plus a matching prefix means exact equality, so "PED_DUCKX" matches
            // nothing.
            if (action.size() == name.size() && startsWith(action)) return action;
        }
        return {};
    }
    // The first prefix in list order wins, so the order of the runs decides the match. For
    // example, "PED_SPRINT~ go" yields PED_SPRINT, and the text after that name is left to the
    // caller.
    for (const std::string_view action : ControllerActionNames(game)) {
        if (startsWith(action)) return action;
    }
    return {};
}

}  // namespace glossmill::tool
