// Controls for tests: the clock, scripted answers and input, screen capture, fault injection.
// Each family has its header in testing/; a new family adds its own header here.
#pragma once

#include "testing/TestingDDraw.h"
#include "testing/TestingFaults.h"
#include "testing/TestingInput.h"
#include "testing/TestingPc.h"
#include "testing/TestingPeriph.h"
#include "testing/TestingScreen.h"
#include "testing/TestingSound.h"
#include "testing/TestingSystem.h"
