// user32: windows, messages, timers, input, cursors, message boxes, string resources and help.
#pragma once

#include "../WinTypes.h"
#include "Dialogs.h"
#include "WinHelp.h"
#include "WindowApi.h"
