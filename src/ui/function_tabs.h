// The function tabs of a device page as data: the tab of each function type,
// the pages of "device_function_switch" / "device_key_function_switch" it
// shows, and which tabs a kind of device offers. No widgets here.
#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <vector>

namespace corvane {

struct FunctionTab {
  int type;
  std::string_view name;
};

// Function types 1..9 in order.
inline constexpr std::array<FunctionTab, 9> kFunctionTabs = {{
    {1, "deng_Op_tab"},
    {2, "key_Op_tab"},
    {3, "macro_Op_tab"},
    {4, "system_Op_tab"},
    {5, "cursor_Op_tab"},
    {6, "6533_voice_Op_tab"},
    {7, "magic_Op_tab"},
    {8, "Virtual7.1_Op_tab"},
    {9, "screen_Op_tab"},
}};

inline constexpr int kScreenFunction = 9;

std::optional<int> function_type_of_tab(std::string_view name);
std::string_view tab_of_function_type(int type);  // empty for an unknown type

// The pages a function type shows; nullopt leaves that tab layout alone.
struct FunctionPages {
  int function_page = 0;
  std::optional<int> key_function_page;
};
FunctionPages function_pages(int type, bool keyboard_or_mouse);

// The tabs a profile bar hides and shows for a page kind (1 keyboard,
// 2 mouse, 3 mouse pad, 4, 5, 7 headset); other kinds change nothing.
struct TabVisibility {
  std::vector<std::string_view> hide;
  std::vector<std::string_view> show;
};
TabVisibility tab_visibility(int kind_code);

}  // namespace corvane
