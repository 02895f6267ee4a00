// Writes the effects that ship with the program into a folder (data/Effects
// in the source tree), through the same writer the effect library uses, so
// the shipped files are exactly what the program itself would save.
//
//   letterloom_make_effects <folder>
#include <wx/filefn.h>
#include <wx/init.h>

#include <cstdio>
#include <functional>
#include <vector>

#include "core/EffectFile.h"
#include "platform/Paths.h"

namespace {

// One shipped effect: its name, used for both the file name and the name stored in the file, and a
// function that switches on and sets the filters it needs.
struct Preset {
  const char* name;
  std::function<void(FontProperties&)> set;
};

// Every value lies within the reach of the main window's controls (angles
// 0-360, distances and glow sizes 0-127, strengths 0-15, alpha in steps of
// 0.01), so a preset can be taken as a start and adjusted by hand.
const std::vector<Preset>& Presets() {
  // Built once, on the first call; main writes the presets in this order.
  static const std::vector<Preset> presets = {
      {"Soft Shadow",
       [](FontProperties& s) {
         DropShadowFilter& f = s.dropshadow;
         f.enabled = true;
         f.quality = 3;
         f.angle = 45;
         f.distance = 2.0f;
         f.color = wxColour(0x55, 0x55, 0x55);
         f.strength = 1.0f;
       }},
      {"Hard Shadow",
       [](FontProperties& s) {
         DropShadowFilter& f = s.dropshadow;
         f.enabled = true;
         f.quality = 1;
         f.angle = 45;
         f.distance = 4.0f;
         f.color = wxColour(0x00, 0x00, 0x00);
         f.strength = 3.0f;
       }},
      {"Long Shadow",
       [](FontProperties& s) {
         DropShadowFilter& f = s.dropshadow;
         f.enabled = true;
         f.quality = 2;
         f.angle = 60;
         f.distance = 10.0f;
         f.color = wxColour(0x33, 0x33, 0x33);
         f.strength = 1.0f;
       }},
      {"Letterpress",
       [](FontProperties& s) {
         DropShadowFilter& f = s.dropshadow;
         // Letterpress uses a white shadow one unit away at 90 degrees, where the other shadows
         // are dark.
         f.enabled = true;
         f.quality = 2;
         f.angle = 90;
         f.distance = 1.0f;
         f.color = wxColour(0xFF, 0xFF, 0xFF);
         f.strength = 1.0f;
       }},
      {"Outer Glow",
       [](FontProperties& s) {
         GlowFilter& f = s.glow;
         f.enabled = true;
         f.strength = 2;
         f.blurx = 10.0f;
         f.blury = 10.0f;
         f.quality = 2;
         f.alpha = 0.5f;
         f.color = wxColour(0xFF, 0xCC, 0x00);
       }},
      {"Neon",
       [](FontProperties& s) {
         GlowFilter& f = s.glow;
         f.enabled = true;
         f.strength = 3;
         f.blurx = 14.0f;
         f.blury = 14.0f;
         f.quality = 3;
         f.alpha = 1.0f;
         f.color = wxColour(0x00, 0xFF, 0xFF);
       }},
      {"Fire Glow",
       [](FontProperties& s) {
         // Fire Glow sets two filters, a glow and a dark red shadow; a preset may fill any mix of
         // the filter records.
         GlowFilter& g = s.glow;
         g.enabled = true;
         g.strength = 3;
         g.blurx = 12.0f;
         g.blury = 16.0f;
         g.quality = 2;
         g.alpha = 0.8f;
         g.color = wxColour(0xFF, 0x66, 0x00);
         DropShadowFilter& d = s.dropshadow;
         d.enabled = true;
         d.quality = 2;
         d.angle = 90;
         d.distance = 2.0f;
         d.color = wxColour(0x99, 0x00, 0x00);
         d.strength = 1.0f;
       }},
      {"Embossed",
       [](FontProperties& s) {
         BevelFilter& f = s.bevel;
         f.enabled = true;
         f.angle = 45;
         f.distance = 2.0f;
         f.strength = 1;
         f.quality = 3;
         f.highlightcolor = wxColour(0xFF, 0xFF, 0xFF);
         f.shadowcolor = wxColour(0x00, 0x00, 0x00);
         f.type = 2;  // full
       }},
      {"Inner Bevel",
       [](FontProperties& s) {
         BevelFilter& f = s.bevel;
         f.enabled = true;
         f.angle = 45;
         f.distance = 4.0f;
         f.strength = 2;
         f.quality = 2;
         f.highlightcolor = wxColour(0xFF, 0xFF, 0xFF);
         f.shadowcolor = wxColour(0x33, 0x33, 0x33);
         f.type = 0;  // inner
       }},
      {"Raised Bevel",
       [](FontProperties& s) {
         // Raised Bevel, like Fire Glow, pairs its filter with a drop shadow.
         BevelFilter& b = s.bevel;
         b.enabled = true;
         b.angle = 135;
         b.distance = 3.0f;
         b.strength = 1;
         b.quality = 2;
         b.highlightcolor = wxColour(0xFF, 0xFF, 0xFF);
         b.shadowcolor = wxColour(0x55, 0x55, 0x55);
         b.type = 1;  // outer
         DropShadowFilter& d = s.dropshadow;
         d.enabled = true;
         d.quality = 3;
         d.angle = 45;
         d.distance = 3.0f;
         d.color = wxColour(0x00, 0x00, 0x00);
         d.strength = 1.0f;
       }},
      {"Blurred",
       [](FontProperties& s) {
         BlurFilter& f = s.blur;
         f.enabled = true;
         f.quality = 2;
         f.blurx = 4;
         f.blury = 4;
       }},
  };
  return presets;
}

}  // namespace

int main(int argc, char** argv) {
  // The toolkit is started before any string, colour or file call, and a failure returns 2 like a
  // usage error.
  wxInitializer toolkit;
  if (!toolkit.IsOk()) return 2;
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
    return 2;
  }
  const wxString folder = wxString::FromUTF8(argv[1]);
  // wxMkdir makes only the last folder level, so the parent must already exist.
  if (!wxDirExists(folder) && !wxMkdir(folder)) {
    std::fprintf(stderr, "cannot make %s\n", argv[1]);
    return 1;
  }
  int failures = 0;
  // Every preset is attempted even after a failure; written paths go to stdout, failures to
  // stderr, and the exit status is 1 if any failed.
  for (const Preset& preset : Presets()) {
    // A fresh default FontProperties per preset, so filters one preset switches on never carry
    // into the next; fields a preset does not set keep their defaults.
    FontProperties style;
    preset.set(style);
    // The file name is derived from the preset name by EffectFile, and the name itself is also
    // stored in the file.
    const wxString path = Platform::JoinPath(folder, EffectFile::FileNameFor(preset.name));
    if (EffectFile::Write(path, preset.name, style)) {
      std::printf("%s\n", static_cast<const char*>(path.utf8_str()));
    } else {
      std::fprintf(stderr, "cannot write %s\n", static_cast<const char*>(path.utf8_str()));
      ++failures;
    }
  }
  return failures == 0 ? 0 : 1;
}
