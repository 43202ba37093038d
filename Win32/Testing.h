// Controls for tests: the clock, scripted answers and input, screen capture, fault injection.
#pragma once

#include "backend/TestingCore.h"
#include "backend/TestingInput.h"
#include "backend/TestingScreen.h"
#include "testing/TestingFaults.h"
#include "testing/TestingPeriph.h"
#include "testing/TestingSound.h"
