// The button table: up to 40 on-screen buttons whose looks are copied from the BUTTON port (or,
// while a requester is open, from PIC).
#include "Core/display/Coregraf.h"

ButtonTableRecord ButtonTable;
ButtonTableRecord SavedButtonTable;
int16_t RequesterActive;
Rect16 RequesterRect;

void DrawButton(int16_t index, int16_t state) {
  // Both limits are tested because count lives in a shared record, while the entries array ends at
  // BUTTON_SLOTS.
  if (index < 0 || index >= ButtonTable.count || index >= BUTTON_SLOTS) return;
  const ButtonEntry& b = ButtonTable.entries[index];
  // A fixed button uses look 1 whatever its state. Otherwise disabled adds 2, so state 1 gives
  // look 1 when enabled and 3 when disabled.
  const int look = b.fixed ? 1 : state + 2 * (b.disabled ? 1 : 0);
  // The state comes from the caller: 2 on a disabled button would give 4, past the four sources.
  if (look < 0 || look > 3) return;
  if (b.area.right == b.area.left || b.area.bottom == b.area.top) return;
  const Rect16* source = &b.sources[look];
  if (RequesterActive) {
    PortCopyRect(&PicPort, &PicPort, source, &b.area);
    PortCopyRect(&PicPort, &ScreenPort, source, &b.area);
  } else {
    PortCopyRect(&ButtonPort, &WorkPort, source, &b.area);
    PortCopyRect(&ButtonPort, &ScreenPort, source, &b.area);
  }
}

void DrawAllButtons() {
  for (int16_t i = 0; i < ButtonTable.count && i < BUTTON_SLOTS; ++i) DrawButton(i, 0);
}

void SetButtonTable(int16_t count, const ButtonEntry* entries) {
  if (count < 0) count = 0;
  if (count > BUTTON_SLOTS) count = BUTTON_SLOTS;
  // The count is stored before the loop because DrawButton ignores an index at or beyond it. Each
  // entry must likewise be copied before it is drawn.
  ButtonTable.count = count;
  for (int16_t i = 0; i < count; ++i) {
    CopyButtonEntry(&ButtonTable.entries[i], &entries[i]);
    DrawButton(i, 0);
  }
}

void CopyButtonEntry(ButtonEntry* to, const ButtonEntry* from) {
  to->disabled = from->disabled;
  to->fixed = from->fixed;
  to->type = from->type;
  to->id = from->id;
  to->area = from->area;
  for (int k = 0; k < 4; ++k) to->sources[k] = from->sources[k];
  to->user[0] = from->user[0];
  to->user[1] = from->user[1];
  to->text = from->text;
  to->on = from->on;
}
