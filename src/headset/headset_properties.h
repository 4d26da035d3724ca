// The chip's property names and the equaliser's fixed values, as data.
#pragma once

#include <array>
#include <string_view>

namespace corvane::headset_property {

// The reply is comma-separated text; HeadsetSound reads fields 0, 4 and 6 and refuses one with
// fewer than seven. AlsaHeadsetLibrary spells the microphone names and this one out again as
// literals, so a name changed here has to change there too.
inline constexpr std::string_view support_feature = "GetSupportFeature";
inline constexpr std::string_view max_vol = "GetMaxVol";
inline constexpr std::string_view min_vol = "GetMinVol";
inline constexpr std::string_view vol_step = "GetVolStep";
inline constexpr std::string_view volume = "VolumeControl";
// A fraction from 0 to 1, where the page counts in percent: level 45 is written as 0.45.
inline constexpr std::string_view volume_scalar = "VolumeScalarControl";
// 1 means muted, the reverse of mic_in_select in the stored stages, where 0 means muted.
inline constexpr std::string_view mute = "MuteControl";
// Whether this one reads decides if monitoring counts as available.
inline constexpr std::string_view aa_max_vol = "GetAAMaxVol";
inline constexpr std::string_view aa_min_vol = "GetAAMinVol";
inline constexpr std::string_view aa_vol_step = "GetAAVolStep";
inline constexpr std::string_view aa_volume_scalar = "AAVolumeScalarControl";
inline constexpr std::string_view aa_volume = "AAVolumeControl";
inline constexpr std::string_view aa_mute = "AAMuteControl";
inline constexpr std::string_view magic_enable = "Enable_MAGICVOICE";
// Counts from 0 while the page counts from 1: voice 1 is written as 0.
inline constexpr std::string_view magic_selection = "MagicVoice_Selection";
inline constexpr std::string_view mic_echo = "Enable_MICECHO";
inline constexpr std::string_view noise_reduction = "Enable_ENC_LFX";
inline constexpr std::string_view noise_calibration = "ENC_SELFCALIB";
inline constexpr std::string_view eq_enable = "Enable_EQ_GFX";
// Indexed by band number, so the order here is the order of the bands in the page state.
inline constexpr std::array<std::string_view, 10> eq_slider = {
    "EQ_Slider1", "EQ_Slider2", "EQ_Slider3", "EQ_Slider4", "EQ_Slider5",
    "EQ_Slider6", "EQ_Slider7", "EQ_Slider8", "EQ_Slider9", "EQ_Slider10"};
inline constexpr std::string_view rfx_enable = "Enable_RFX_GFX";
inline constexpr std::string_view rfx_environment = "RFX_ENVIRONMENT";
inline constexpr std::string_view rfx_room_size = "RFX_ROOMSIZE";
inline constexpr std::string_view surround_enable = "XearSurrHP_Enable";
inline constexpr std::string_view surround = "VirtualSurroundEffectControl";

// Properties written as a 32-bit float; all others are 32-bit integers.
constexpr bool is_scalar(std::string_view p) { return p == volume_scalar || p == aa_volume_scalar; }

}  // namespace corvane::headset_property
