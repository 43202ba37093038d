// Advapi32 functions and their constants and records.
#pragma once

#include "../WinTypes.h"
