/*
 * Answers lookups over the constant tab table and two fixed switches. Nothing is stored, so each
 * result depends on the arguments alone, and an unknown name, type or kind gives an empty or
 * default result instead of an error.
 */
#include "ui/function_tabs.h"

namespace corvane {

std::optional<int> function_type_of_tab(std::string_view name) {
  for (const auto& tab : kFunctionTabs)
    if (tab.name == name) return tab.type;
  return std::nullopt;
}

std::string_view tab_of_function_type(int type) {
  for (const auto& tab : kFunctionTabs)
    if (tab.type == type) return tab.name;
  return {};
}

FunctionPages function_pages(int type, bool keyboard_or_mouse) {
  switch (type) {
    case 1:
      return {0, 0};
    case 2:
      return {0, 1};
    case 3:
      return {1, std::nullopt};
    case 4:
      // The one type whose pages depend on the device: a keyboard or mouse gets function page 3
      // and keeps its key page, others get pages 0 and 2, as for type 7.
      return keyboard_or_mouse ? FunctionPages{3, std::nullopt} : FunctionPages{0, 2};
    case 5:
      return {2, std::nullopt};
    case 6:
      return {0, 1};
    case 7:
      return {0, 2};
    case 8:
      return {1, std::nullopt};
    case 9:
      return {4, std::nullopt};
    default:
      return {0, 0};
  }
}

TabVisibility tab_visibility(int kind_code) {
  switch (kind_code) {
    case 1:
      return {{"cursor_Op_tab"}, {}};
    case 3:
    case 5:
      return {{"cursor_Op_tab", "macro_Op_tab", "system_Op_tab", "key_Op_tab"}, {}};
    case 4:
      return {{"cursor_Op_tab", "macro_Op_tab", "key_Op_tab"}, {}};
    case 7:
      return {{"cursor_Op_tab", "macro_Op_tab", "system_Op_tab", "key_Op_tab"},
              {"6533_voice_Op_tab", "magic_Op_tab", "Virtual7.1_Op_tab"}};
    default:
      return {};
  }
}

}  // namespace corvane
