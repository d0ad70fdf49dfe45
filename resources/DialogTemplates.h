#pragma once

// The dialog resources of the program, by name.

#include <string_view>

#include "shell/framework/DialogTemplate.h"

namespace horalux {

// Control ids of the About box.
inline constexpr int IDC_ABOUT_VERSION = 101;

// "about_box": the About box, with the version text in control 101.
const DialogTemplate& AboutBox();

// The dialog resource of that name; null when there is none.
const DialogTemplate* FindDialogTemplate(std::string_view name);

}  // namespace horalux
