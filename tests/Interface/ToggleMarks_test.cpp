// The marks of check boxes and radio buttons under the built-in Adwaita
// theme: drawn from the theme's ready-drawn pictures they look as the theme's
// SVG pictures draw them, in every state, light and dark, at scale 1 and 2
// (run at scale 2 by the ctest hidpi.ToggleMarks), and the SVG library stays
// out of the process.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <unistd.h>
#include <wx/filename.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/ToggleMarks.h"
#include "support/TestSupport.h"

namespace {

int DisplayScale() {
  GdkDisplay* display = gdk_display_get_default();
  return gdk_monitor_get_scale_factor(gdk_display_get_monitor(display, 0));
}

struct ToggleState {
  bool radio, active, mixed, sensitive, backdrop;
};

// Every state with a mark of its own colour, and the empty boxes beside them.
const ToggleState kStates[] = {
    {false, false, false, true, false}, {false, true, false, true, false},
    {false, true, false, false, false}, {false, true, false, true, true},
    {false, false, true, true, false},  {false, false, true, false, false},
    {false, false, true, true, true},   {true, false, false, true, false},
    {true, true, false, true, false},   {true, true, false, false, false},
    {true, true, false, true, true},    {true, false, true, true, false},
    {true, false, true, false, false},
};

// The controls in a window drawn off the screen, so that no other window,
// focus change or pointer on the display changes what they show.
class ToggleMarksTest : public ::testing::Test {
 protected:
  // Styled, and their marks loaded, as they are shown.
  void ShowToggles() {
    window = gtk_offscreen_window_new();
    GtkWidget* rows = gtk_box_new(GTK_ORIENTATION_VERTICAL, 2);
    gtk_container_add(GTK_CONTAINER(window), rows);
    for (const ToggleState& state : kStates) {
      GtkWidget* button = state.radio ? gtk_radio_button_new_with_label(nullptr, "x")
                                      : gtk_check_button_new_with_label("x");
      gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(button), state.active);
      gtk_toggle_button_set_inconsistent(GTK_TOGGLE_BUTTON(button), state.mixed);
      gtk_widget_set_sensitive(button, state.sensitive);
      if (state.backdrop) gtk_widget_set_state_flags(button, GTK_STATE_FLAG_BACKDROP, FALSE);
      gtk_box_pack_start(GTK_BOX(rows), button, FALSE, FALSE, 0);
    }
    gtk_widget_show_all(window);
  }
  void TearDown() override {
    if (window) gtk_widget_destroy(window);
    g_object_set(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", FALSE,
                 "gtk-theme-name", "Adwaita", nullptr);
  }

  // The window as drawn once its styles have settled (the theme fades a
  // changed mark in over 400 ms).
  cairo_surface_t* Draw() {
    cairo_surface_t* last = nullptr;
    for (int attempt = 0; attempt < 60; ++attempt) {
      while (gtk_events_pending()) gtk_main_iteration();
      cairo_surface_t* now = DrawOnce();
      if (last && Differences(last, now, 0) == 0 && attempt >= 3) {
        cairo_surface_destroy(last);
        return now;
      }
      if (last) cairo_surface_destroy(last);
      last = now;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return last;
  }
  cairo_surface_t* DrawOnce() {
    const int scale = gtk_widget_get_scale_factor(window);
    cairo_surface_t* surface = cairo_image_surface_create(
        CAIRO_FORMAT_ARGB32, gtk_widget_get_allocated_width(window) * scale,
        gtk_widget_get_allocated_height(window) * scale);
    cairo_surface_set_device_scale(surface, scale, scale);
    cairo_t* cr = cairo_create(surface);
    gtk_widget_draw(window, cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    return surface;
  }
  // Pixels where a channel differs by more than `tolerance`; every pixel when
  // the sizes differ.
  static int Differences(cairo_surface_t* a, cairo_surface_t* b, int tolerance) {
    const int width = cairo_image_surface_get_width(a), height = cairo_image_surface_get_height(a);
    if (width != cairo_image_surface_get_width(b) || height != cairo_image_surface_get_height(b))
      return std::max(width * height, 1);
    int count = 0;
    for (int y = 0; y < height; ++y) {
      const auto* rowA = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(a) +
                                                           y * cairo_image_surface_get_stride(a));
      const auto* rowB = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(b) +
                                                           y * cairo_image_surface_get_stride(b));
      for (int x = 0; x < width; ++x)
        for (int shift = 0; shift < 32; shift += 8) {
          const int delta = static_cast<int>((rowA[x] >> shift) & 0xff) -
                            static_cast<int>((rowB[x] >> shift) & 0xff);
          if (std::abs(delta) > tolerance) {
            ++count;
            break;
          }
        }
    }
    return count;
  }
  static std::string Keep(cairo_surface_t* picture, const std::string& name) {
    const std::string path =
        (wxFileName::GetTempDir() + "/" + name + "-" + std::to_string(::getpid()) + ".png").ToStdString();
    cairo_surface_write_to_png(picture, path.c_str());
    return path;
  }

  GtkWidget* window = nullptr;
};

class ToggleMarksLookTest : public ToggleMarksTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ToggleMarksLookTest, AsTheThemeDrawsThemInEveryState) {
  const bool dark = GetParam();
  g_object_set(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", dark, nullptr);
  // The theme's own marks are drawn first (ctest runs each test alone).
  if (Platform::ReadyDrawnToggleMarksInUse())
    GTEST_SKIP() << "the ready-drawn marks are in use already in this process";
  ShowToggles();
  cairo_surface_t* theme = Draw();

  Platform::UseReadyDrawnToggleMarks();
  // Only where the theme has no picture of its own at the display's scale.
  EXPECT_EQ(Platform::ReadyDrawnToggleMarksInUse(), DisplayScale() == 1);
  cairo_surface_t* ours = Draw();

  // Rounding of the mark's edges may differ by a step or two.
  const int differences = Differences(theme, ours, 3);
  EXPECT_EQ(differences, 0) << "theme's marks: " << Keep(theme, "marks-theme")
                            << ", ready-drawn: " << Keep(ours, "marks-ready");
  cairo_surface_destroy(theme);
  cairo_surface_destroy(ours);
}

INSTANTIATE_TEST_SUITE_P(DarkVariant, ToggleMarksLookTest, ::testing::Bool());

TEST_F(ToggleMarksTest, DrawnWithoutTheSvgLibrary) {
  if (DisplayScale() != 1) GTEST_SKIP() << "above scale 1 the theme's SVG marks are drawn";
  Platform::UseReadyDrawnToggleMarks();
  ShowToggles();
  cairo_surface_destroy(Draw());
  g_object_set(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", TRUE, nullptr);
  cairo_surface_destroy(Draw());
  EXPECT_FALSE(test::LibraryLoaded("librsvg"));
}

// The theme GTK draws with, named by GTK_THEME or else by the setting; the
// ready-drawn marks belong to the built-in Adwaita only, light or dark.
TEST_F(ToggleMarksTest, FollowTheThemeInUse) {
  const bool scaleOne = DisplayScale() == 1;
  GtkSettings* settings = gtk_settings_get_default();
  Platform::UseReadyDrawnToggleMarks();
  EXPECT_EQ(Platform::ReadyDrawnToggleMarksInUse(), scaleOne);

  struct Step {
    const char* environment;  // GTK_THEME, or nullptr
    const char* setting;
    bool inUse;
  };
  // The setting changes at every step: that is when GTK reads both again.
  const Step steps[] = {
      {nullptr, "HighContrast", false},       {nullptr, "Adwaita", true},
      {"Adwaita:dark", "HighContrast", true}, {"HighContrast", "Adwaita", false},
      {nullptr, "HighContrast", false},       {nullptr, "Adwaita", true},
  };
  for (const Step& step : steps) {
    if (step.environment)
      g_setenv("GTK_THEME", step.environment, TRUE);
    else
      g_unsetenv("GTK_THEME");
    g_object_set(settings, "gtk-theme-name", step.setting, nullptr);
    EXPECT_EQ(Platform::ReadyDrawnToggleMarksInUse(), step.inUse && scaleOne)
        << (step.environment ? step.environment : "(none)") << " / " << step.setting;
  }
  g_unsetenv("GTK_THEME");
}

}  // namespace
