/*
 * Under GTK the display server is read from wxGetDisplayInfo; other toolkits report Other, and a
 * process without a GUI reports None. The visible frame size accounts for client-side shadows: the
 * visible area is the bounding box of the window's drawn children, and a realised window whose
 * children do not fill its allocation counts as shadowed. Only then do reading and setting the
 * size use that area; otherwise the toolkit's own size is used. Interactive moves are asked of the
 * compositor only on Wayland, from the event currently being handled.
 */
#include "platform/DisplayServer.h"

#include <wx/toplevel.h>
#include <wx/utils.h>

#include <algorithm>

#include "platform/SystemInfo.h"

#ifdef __WXGTK__
#include <gtk/gtk.h>
#endif

namespace Platform {

DisplayServer CurrentDisplayServer() {
  // Without a GUI there is no display to ask, so None is settled before any toolkit call.
  if (!HasGui()) return DisplayServer::None;
#ifdef __WXGTK__
  switch (wxGetDisplayInfo().type) {
    case wxDisplayX11: return DisplayServer::X11;
    case wxDisplayWayland: return DisplayServer::Wayland;
    // Any other GTK backend counts as None: PositionsHonoured then returns true and
    // ToolkitKnowsAllKeys false.
    default: return DisplayServer::None;
  }
#else
  return DisplayServer::Other;
#endif
}

bool PositionsHonoured() { return CurrentDisplayServer() != DisplayServer::Wayland; }

bool ToolkitKnowsAllKeys() {
  const DisplayServer server = CurrentDisplayServer();
  return server == DisplayServer::X11 || server == DisplayServer::Other;
}

#ifdef __WXGTK__
namespace {
struct VisibleArea {
  int left = 0, top = 0, right = 0, bottom = 0;
  bool any = false;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
};

// The window's own parts (title bar, content) cover the visible area; the
// rest of its allocation is shadow.
void AddVisiblePart(GtkWidget* part, gpointer data) {
  if (!gtk_widget_get_visible(part)) return;
  GtkAllocation box;
  gtk_widget_get_allocation(part, &box);
  if (box.width <= 1 || box.height <= 1) return;
  auto* area = static_cast<VisibleArea*>(data);
  // The first part found sets the area; each later part widens it to the bounding box of all parts
  // seen.
  if (!area->any) {
    *area = {box.x, box.y, box.x + box.width, box.y + box.height, true};
    return;
  }
  area->left = std::min(area->left, box.x);
  area->top = std::min(area->top, box.y);
  area->right = std::max(area->right, box.x + box.width);
  area->bottom = std::max(area->bottom, box.y + box.height);
}

// The GTK window when it is laid out and drawn with shadows around it.
GtkWindow* ShadowedWindow(wxTopLevelWindow& window, VisibleArea& area) {
  GtkWidget* widget = window.GetHandle();
  // An unrealised window has no allocation yet, so it counts as unshadowed and the callers fall
  // back to the toolkit's GetSize and SetSize.
  if (!widget || !GTK_IS_WINDOW(widget) || !gtk_widget_get_realized(widget)) return nullptr;
  GtkAllocation whole;
  gtk_widget_get_allocation(widget, &whole);
  gtk_container_forall(GTK_CONTAINER(widget), AddVisiblePart, &area);
  // Children that fill the whole allocation mean there is no shadow, so the toolkit's size is
  // already the visible one.
  if (!area.any || (area.Width() >= whole.width && area.Height() >= whole.height)) return nullptr;
  return GTK_WINDOW(widget);
}
}  // namespace
#endif

wxSize VisibleFrameSize(wxTopLevelWindow& window) {
#ifdef __WXGTK__
  VisibleArea area;
  if (ShadowedWindow(window, area)) return wxSize(area.Width(), area.Height());
#endif
  return window.GetSize();
}

void SetVisibleFrameSize(wxTopLevelWindow& window, const wxSize& size) {
#ifdef __WXGTK__
  VisibleArea area;
  if (GtkWindow* shadowed = ShadowedWindow(window, area)) {
    // GTK sizes a window without its title bar and shadows: whatever the
    // visible area has beyond that size is title bar.
    int width = 0, height = 0;
    gtk_window_get_size(shadowed, &width, &height);
    // For example, a visible area of 820×640 with a GTK size of 800×600 gives 20×40 of title bar,
    // so asking for 1000×700 resizes GTK to 980×660; std::max keeps each dimension at least 1.
    const int titleWidth = std::max(0, area.Width() - width);
    const int titleHeight = std::max(0, area.Height() - height);
    gtk_window_resize(shadowed, std::max(1, size.x - titleWidth), std::max(1, size.y - titleHeight));
    return;
  }
#endif
  window.SetSize(size);
}

bool BeginInteractiveMove(wxTopLevelWindow& window) {
#ifdef __WXGTK__
  if (CurrentDisplayServer() != DisplayServer::Wayland) return false;
  GtkWidget* widget = window.GetHandle();
  // gtk_get_current_event returns an event that must be freed on every path, hence the free before
  // each return.
  GdkEvent* press = gtk_get_current_event();
  if (!widget || !GTK_IS_WINDOW(widget) || !press) {
    if (press) gdk_event_free(press);
    return false;
  }
  guint button = 0;
  gdouble x = 0, y = 0;
  bool started = false;
  // Only an event that carries a button and root coordinates can start the drag; for any other
  // event this returns false and the caller moves the window itself.
  if (gdk_event_get_button(press, &button) && gdk_event_get_root_coords(press, &x, &y)) {
    gtk_window_begin_move_drag(GTK_WINDOW(widget), static_cast<gint>(button), static_cast<gint>(x),
                               static_cast<gint>(y), gdk_event_get_time(press));
    started = true;
  }
  gdk_event_free(press);
  return started;
#else
  (void)window;
  return false;
#endif
}

}  // namespace Platform
