#pragma once

#include "../WinTypes.h"
