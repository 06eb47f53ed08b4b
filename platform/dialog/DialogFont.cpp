/*
 * Converts dialog units to pixels from the size of the dialog font as Pango lays it out. Both
 * conversions go through GetDialogBaseUnits, which measures once and caches the result under a
 * lock. A measurement made before GTK has a screen is replaced when one appears, so pixel values
 * computed earlier may differ from later ones.
 */
#include "platform/dialog/DialogFont.h"

#include <gtk/gtk.h>
#include <pango/pangocairo.h>

#include <mutex>

#include "platform/dialog/Dialog.h"
#include "platform/dialog/GtkSession.h"

namespace plat {
namespace {

DialogBaseUnits Measure(PangoContext* context) {
  PangoFontDescription* font = pango_font_description_from_string(DIALOG_FONT_PANGO);
  pango_context_set_font_description(context, font);
  pango_font_description_free(font);
  PangoLayout* layout = pango_layout_new(context);
  pango_layout_set_text(layout, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", -1);
  int width = 0, height = 0;
  pango_layout_get_pixel_size(layout, &width, &height);
  g_object_unref(layout);
  // Dividing by 26 gives twice the average width of the 52 letters, and adding 1 before halving
  // rounds it: 338 pixels give 13, then 7.
  return {(width / 26 + 1) / 2, height};
}

}  // namespace

DialogBaseUnits GetDialogBaseUnits() {
  static std::mutex lock;
  static DialogBaseUnits measured;
  static bool onScreen = false;
  std::lock_guard<std::mutex> guard(lock);
  // GTK's screen gives the resolution and font options the dialogs are drawn with.
  GdkScreen* screen = GtkStarted() ? gdk_screen_get_default() : nullptr;
  // A zero width means nothing has been measured yet.
  if (measured.x == 0 || (screen && !onScreen)) {
    PangoContext* context = nullptr;
    if (screen) {
      context = gdk_pango_context_get_for_screen(screen);
    } else {
      context = pango_font_map_create_context(pango_cairo_font_map_get_default());
      pango_cairo_context_set_resolution(context, 96.0);
    }
    measured = Measure(context);
    // Both branches above return a new reference, and Measure only borrows it.
    g_object_unref(context);
    onScreen = screen != nullptr;
  }
  return measured;
}

// Multiplying first keeps the precision: with a base of 6, 7 units are 42 / 4 = 10 pixels, the
// fraction cut off.
int DialogUnitsToPixelsX(int units) { return units * GetDialogBaseUnits().x / 4; }
int DialogUnitsToPixelsY(int units) { return units * GetDialogBaseUnits().y / 8; }

}  // namespace plat
