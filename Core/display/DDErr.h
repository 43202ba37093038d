// DirectDraw results as sentences: every DirectDraw failure of the engine is shown this way.
#pragma once

#include <cstddef>

#include "DDraw.h"

enum { DDERR_TEXT_BYTES = 165 };  // the longest text and its terminator

// Copies the text of a result into buffer (at most size - 1 characters, always terminated) and
// returns buffer. A result not in the table gives "Unknown Error!".
char* DDErrText(HRESULT result, char* buffer, size_t size);
// Shows the result's text in a LogErr box. The context names the failing step for the caller's
// record; the box shows the result's text alone.
void DDErrReport(const char* context, HRESULT result);
