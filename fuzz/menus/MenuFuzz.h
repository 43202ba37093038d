// The menu fuzz targets' world: a headless machine whose data root holds a fixed menu sprite
// bank ("fz.spr") and a font ("fzf", areas 1 to 4), the frame driver's small screen, the frames
// of the menu update and the sweep that runs every reader of the tables over whatever a load
// left in them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace menufuzz {

// Makes the machine and the fixed files on first use; clears the state of the last input.
void Prepare();
// Writes a file of the Menu data folder.
void PutMenuFile(const std::string& name, const std::string& bytes);
void RemoveMenuFile(const std::string& name);
// Attributes read and written, the stack's visuals, hit tests over the screen, hotkeys, lists
// and rows, sprites and texts drawn; the input's bytes choose the values written.
void Sweep(const uint8_t* data, size_t size);
// Scripted frames of the menu update on a small screen, the input's bytes choosing the mouse,
// the buttons, the keys, the counters and what the application does between frames.
void Frames(const uint8_t* data, size_t size);
// Frees what the load took.
void Finish();

}  // namespace menufuzz
