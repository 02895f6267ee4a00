#pragma once
// The marks inside check boxes and radio buttons, drawn without the SVG
// library where the toolkit's theme allows it.

namespace Platform {

// GTK's built-in Adwaita theme draws the tick of a checked box, the dot of a
// chosen radio button and the dash of a mixed one from SVG pictures, so the
// first such control on screen loads the SVG library (several megabytes
// resident, and its load time). The theme also carries the same marks ready
// drawn for scale 1, recoloured like the SVG ones (white on the blue box,
// dimmed where the control is disabled, the dark variant's colours). This
// makes the theme use those while the built-in Adwaita is the theme and every
// monitor is at scale 1, and follows later changes of theme, monitors and
// scale: at a higher scale, and under any other theme, the theme's own
// pictures are used. Call once the toolkit is up; does nothing elsewhere.
void UseReadyDrawnToggleMarks();

// Whether the ready-drawn marks are in use at this moment.
bool ReadyDrawnToggleMarksInUse();

}  // namespace Platform
