#include "core/CssEffects.h"

#include <algorithm>
#include <cmath>

namespace CssEffects {

namespace {

// The blur the sIFR kit gives a drop shadow and a bevel, whose records
// carry no blur size of their own.
constexpr double kShadowBlur = 4;
// Stacked copies of a glow that stand for its strength, at most.
constexpr int kMostGlowCopies = 8;

// A box blur of width w run n times has the deviation of a Gaussian of
// sqrt(n (w^2 - 1) / 12); the kit draws it so. The stored quality counts
// the passes less one.
double Deviation(double width, int quality) {
  const int passes = std::min(15, std::max(1, quality + 1));
  return width > 1 ? std::sqrt(passes * (width * width - 1) / 12) : 0;
}

// CSS draws a text shadow as a Gaussian of half its blur radius.
wxString Radius(double deviation) { return Pixels(2 * deviation); }

wxString Rgba(const wxColour& colour, double alpha) {
  alpha = std::min(1.0, std::max(0.0, alpha));
  return wxString::Format("rgba(%d, %d, %d, ", colour.Red(), colour.Green(), colour.Blue()) +
         wxString::FromCDouble(std::round(alpha * 1000) / 1000) + ")";
}

// The offset of a shadow `distance` pixels along `angle` degrees, which
// turn clockwise on screen from the right.
void Offset(double distance, double angle, double& dx, double& dy) {
  const double radians = angle * M_PI / 180;
  dx = distance * std::cos(radians);
  dy = distance * std::sin(radians);
}

wxString Shadow(double dx, double dy, double deviation, const wxColour& colour, double alpha) {
  return Pixels(dx) + " " + Pixels(dy) + " " + Radius(deviation) + " " + Rgba(colour, alpha);
}

}  // namespace

wxString Pixels(double value) {
  double rounded = std::round(value * 100) / 100;
  if (rounded == 0) rounded = 0;  // no "-0px"
  wxString text = wxString::FromCDouble(rounded, 2);
  while (text.Contains(".") && (text.EndsWith("0") || text.EndsWith("."))) text.RemoveLast();
  return text + "px";
}

wxArrayString KitOnlyParts(const FontProperties& style) {
  wxArrayString parts;
  if (style.dropshadow.enabled && style.dropshadow.knockout) parts.Add("knockout of the drop shadow");
  if (style.glow.enabled && style.glow.inner) parts.Add("inner glow");
  if (style.glow.enabled && style.glow.knockout) parts.Add("knockout of the glow");
  if (style.bevel.enabled && style.bevel.type == 0) parts.Add("inner bevel");
  return parts;
}

wxString Declarations(const FontProperties& style) {
  wxArrayString shadows;
  if (style.dropshadow.enabled) {
    const DropShadowFilter& f = style.dropshadow;
    double dx = 0, dy = 0;
    Offset(f.distance, f.angle, dx, dy);
    // Strength multiplies the shadow's alpha before its colour is laid on.
    shadows.Add(Shadow(dx, dy, Deviation(kShadowBlur, f.quality), f.color, f.strength));
  }
  if (style.glow.enabled && !style.glow.inner && style.glow.strength > 0) {
    const GlowFilter& f = style.glow;
    const double deviation = (Deviation(f.blurx, f.quality) + Deviation(f.blury, f.quality)) / 2;
    // A stronger glow reaches further at full colour: stacked copies.
    const int copies = std::min(kMostGlowCopies, f.strength);
    for (int i = 0; i < copies; ++i) shadows.Add(Shadow(0, 0, deviation, f.color, f.alpha));
  }
  if (style.bevel.enabled && style.bevel.type != 0 && style.bevel.strength > 0) {
    const BevelFilter& f = style.bevel;
    double dx = 0, dy = 0;
    // The kit lights the bevel from half the distance on either side.
    Offset(f.distance / 2, f.angle, dx, dy);
    const double deviation = Deviation(kShadowBlur, f.quality);
    shadows.Add(Shadow(dx, dy, deviation, f.shadowcolor, f.strength));
    shadows.Add(Shadow(-dx, -dy, deviation, f.highlightcolor, f.strength));
  }

  wxString text;
  for (std::size_t i = 0; i < shadows.size(); ++i)
    text << (i ? ",\n\t\t" : "\ttext-shadow: ") << shadows[i] << (i + 1 == shadows.size() ? ";\n" : "");
  if (style.blur.enabled) {
    // CSS blurs alike both ways: the mean of the two sizes.
    const BlurFilter& f = style.blur;
    const double deviation = (Deviation(f.blurx, f.quality) + Deviation(f.blury, f.quality)) / 2;
    text << "\tfilter: blur(" << Pixels(deviation) << ");\n";
  }
  return text;
}

}  // namespace CssEffects
