// Shared by the run-time library's descriptor and stream calls.
#pragma once

namespace crt {

// Opens a Windows path with host open() flags (close-on-exec added), logging a new file as
// created. The host descriptor, or -1 with errno set.
int OpenWindowsPath(const char* path, int hostFlags, int hostMode);

}  // namespace crt
