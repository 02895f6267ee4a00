#include "platform/ToggleMarks.h"

#ifdef __WXGTK__
#include <gtk/gtk.h>

#include <string>
#endif

namespace Platform {

#ifdef __WXGTK__
namespace {

// Where GTK keeps the built-in Adwaita's pictures; the ready-drawn marks are
// stored beside the SVG ones as "<name>.symbolic.png".
constexpr char kAssets[] = "/org/gtk/libgtk/theme/Adwaita/assets/";
constexpr const char* kMarks[] = {"check-symbolic", "bullet-symbolic", "dash-symbolic"};

std::string ReadyDrawn(const char* mark) {
  return std::string("-gtk-recolor(url(\"resource://") + kAssets + mark + ".symbolic.png\"))";
}

// The theme's rules that pick the SVG marks, with the ready-drawn ones
// instead. "-gtk-recolor" paints them in the control's text colour, as the
// theme does with the SVG marks, so every state keeps its colour. (They are
// not wrapped in "-gtk-scaled": at scale 1 it hands the picture over without
// recolouring, and the marks come out black.) The icon views' larger marks
// are chosen in the theme by more specific rules, which a provider of higher
// priority would override; they are restated.
std::string MarksStyle() {
  return "check:checked { -gtk-icon-source: " + ReadyDrawn("check-symbolic") + "; }\n"
         "check:indeterminate { -gtk-icon-source: " + ReadyDrawn("dash-symbolic") + "; }\n"
         "radio:checked { -gtk-icon-source: " + ReadyDrawn("bullet-symbolic") + "; }\n"
         "radio:indeterminate { -gtk-icon-source: " + ReadyDrawn("dash-symbolic") + "; }\n"
         ".content-view:not(list) check { -gtk-icon-source: none; }\n"
         ".content-view:not(list) check:checked {"
         " -gtk-icon-source: -gtk-icontheme('object-select-symbolic'); }\n";
}

bool ThemeHasReadyDrawnMarks() {
  for (const char* mark : kMarks) {
    const std::string path = std::string(kAssets) + mark + ".symbolic.png";
    if (!g_resources_get_info(path.c_str(), G_RESOURCE_LOOKUP_FLAGS_NONE, nullptr, nullptr,
                              nullptr))
      return false;
  }
  return true;
}

// The theme GTK uses: GTK_THEME (name, then ":variant") before the setting,
// Adwaita when neither names one. A theme folder called "Adwaita" does not
// replace the built-in one: GTK looks at its own first.
bool BuiltInAdwaitaInUse() {
  std::string name;
  const char* forced = g_getenv("GTK_THEME");
  if (forced && *forced) {
    name = forced;
    const std::string::size_type variant = name.rfind(':');
    if (variant != std::string::npos) name.erase(variant);
  } else {
    gchar* setting = nullptr;
    g_object_get(gtk_settings_get_default(), "gtk-theme-name", &setting, nullptr);
    if (setting) name = setting;
    g_free(setting);
  }
  return name.empty() || name == "Adwaita";
}

bool EveryMonitorAtScaleOne(GdkDisplay* display) {
  for (int i = 0; i < gdk_display_get_n_monitors(display); ++i)
    if (gdk_monitor_get_scale_factor(gdk_display_get_monitor(display, i)) != 1) return false;
  return true;
}

GtkCssProvider* g_marks = nullptr;
bool g_inUse = false;

void Update() {
  GdkScreen* screen = gdk_screen_get_default();
  if (!screen || !g_marks) return;
  const bool wanted = BuiltInAdwaitaInUse() && EveryMonitorAtScaleOne(gdk_screen_get_display(screen));
  if (wanted == g_inUse) return;
  // Just above the theme, so the user's own style sheet and the program's
  // other style rules still win.
  if (wanted)
    gtk_style_context_add_provider_for_screen(screen, GTK_STYLE_PROVIDER(g_marks),
                                              GTK_STYLE_PROVIDER_PRIORITY_SETTINGS + 1);
  else
    gtk_style_context_remove_provider_for_screen(screen, GTK_STYLE_PROVIDER(g_marks));
  g_inUse = wanted;
}

void OnSettingChanged(GObject*, GParamSpec*, gpointer) { Update(); }

void WatchMonitor(GdkMonitor* monitor) {
  g_signal_connect(monitor, "notify::scale-factor", G_CALLBACK(OnSettingChanged), nullptr);
}

void OnMonitorRemoved(GdkDisplay*, GdkMonitor*, gpointer) { Update(); }

void OnMonitorAdded(GdkDisplay*, GdkMonitor* monitor, gpointer) {
  WatchMonitor(monitor);
  Update();
}

}  // namespace

void UseReadyDrawnToggleMarks() {
  GdkScreen* screen = gdk_screen_get_default();
  if (g_marks || !screen || !ThemeHasReadyDrawnMarks()) return;
  g_marks = gtk_css_provider_new();
  if (!gtk_css_provider_load_from_data(g_marks, MarksStyle().c_str(), -1, nullptr)) {
    g_clear_object(&g_marks);
    return;
  }
  GdkDisplay* display = gdk_screen_get_display(screen);
  for (int i = 0; i < gdk_display_get_n_monitors(display); ++i)
    WatchMonitor(gdk_display_get_monitor(display, i));
  g_signal_connect(display, "monitor-added", G_CALLBACK(OnMonitorAdded), nullptr);
  g_signal_connect(display, "monitor-removed", G_CALLBACK(OnMonitorRemoved), nullptr);
  g_signal_connect(gtk_settings_get_default(), "notify::gtk-theme-name", G_CALLBACK(OnSettingChanged),
                   nullptr);
  Update();
}

bool ReadyDrawnToggleMarksInUse() { return g_inUse; }

#else

void UseReadyDrawnToggleMarks() {}
bool ReadyDrawnToggleMarksInUse() { return false; }

#endif

}  // namespace Platform
