#pragma once

// The dialog resources of the program, by name.

#include <string_view>

#include "framework/DialogTemplate.h"

namespace horalux {

// Control ids of the About box.
inline constexpr int IDC_ABOUT_VERSION = 101;

// Control ids of the Set Time and Set Alarm dialogs.
inline constexpr int IDC_HOUR = 100;
inline constexpr int IDC_MINUTE = 101;
inline constexpr int IDC_SECOND = 102;
inline constexpr int IDC_BEEPS = 103;     // Set Alarm only
inline constexpr int IDC_INTERVAL = 104;  // Set Alarm only
inline constexpr int IDC_AM = 110;
inline constexpr int IDC_PM = 111;
inline constexpr int IDC_ALARM_ON = 120;
inline constexpr int IDC_ALARM_OFF = 121;

// "set_time": the Set Time dialog.
const DialogTemplate& SetTimeBox();
// "set_alarm": the Set Alarm dialog.
const DialogTemplate& SetAlarmBox();

// Control ids of the Screen Saver dialog.
inline constexpr int IDC_SAVER_DELAY = 100;        // minutes before the screen saver starts
inline constexpr int IDC_SAVER_CHANGE_TIME = 101;  // seconds between the queued clocks

// "about_box": the About box, with the version text in control 101.
const DialogTemplate& AboutBox();

// "scr_svr": the Screen Saver dialog, with the delay in field 100 and the
// change time in field 101.
const DialogTemplate& ScreenSaverBox();

// The dialog resource of that name; null when there is none.
const DialogTemplate* FindDialogTemplate(std::string_view name);

}  // namespace horalux
