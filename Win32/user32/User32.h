// user32: windows, messages, timers, input, cursors, message boxes and string resources.
#pragma once

#include "../WinTypes.h"
#include "Dialogs.h"
#include "WindowApi.h"
