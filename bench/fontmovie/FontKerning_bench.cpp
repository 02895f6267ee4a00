// Reading a font's kerning for the glyphs of a movie's character set: the
// font compiler's own GPOS and 'kern' reader against the reference measured
// in the same run, HarfBuzz shaping each pair of the movie's characters once
// (how a shaper-based reader would get the same pairs). The ratio is
// reader time / shaping time per font.
#include <benchmark/benchmark.h>
#include <hb.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <string>
#include <utility>
#include <vector>

#include "fontmovie/FontKerning.h"
#include "fontmovie/FontMovie.h"
#include "support/BenchEngine.h"

namespace {

const char* const kFonts[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",         // GPOS, class kerning
    "/usr/share/fonts/truetype/open-sans/OpenSans-Regular.ttf",  // GPOS
    "/usr/share/fonts/truetype/tuffy/Tuffy.ttf",                 // 'kern' table
};

// A font opened with FreeType, and the characters of the default set it has.
struct OpenFont {
  explicit OpenFont(const char* path) {
    if (FT_Init_FreeType(&library) || FT_New_Face(library, path, 0, &face)) return;
    FT_Select_Charmap(face, FT_ENCODING_UNICODE);
    for (std::uint32_t code : FontMovie::DefaultCharacterSet()) {
      const FT_UInt glyph = FT_Get_Char_Index(face, code);
      if (!glyph) continue;
      characters.push_back(code);
      glyphs.push_back(glyph);
    }
  }
  ~OpenFont() {
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
  }
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  std::vector<std::uint32_t> characters;
  std::vector<FT_UInt> glyphs;
};

void BM_OwnReader(benchmark::State& state, const char* path) {
  OpenFont font(path);
  if (!font.face) {
    state.SkipWithError("the font cannot be opened");
    return;
  }
  std::size_t pairs = 0;
  for (auto _ : state) {
    FontKerning::Report report;
    pairs = FontKerning::Read(font.face, font.glyphs, report).size();
  }
  state.counters["glyphs"] = static_cast<double>(font.glyphs.size());
  state.counters["kerned_pairs"] = static_cast<double>(pairs);
}

void BM_HarfBuzzEveryPair(benchmark::State& state, const char* path) {
  OpenFont font(path);
  hb_blob_t* blob = hb_blob_create_from_file(path);
  hb_face_t* face = hb_face_create(blob, 0);
  hb_font_t* hbFont = hb_font_create(face);
  const int upem = static_cast<int>(hb_face_get_upem(face));
  hb_font_set_scale(hbFont, upem, upem);
  hb_feature_t features[3];
  const char* names[3] = {"-liga", "-clig", "-calt"};
  for (int i = 0; i < 3; ++i) hb_feature_from_string(names[i], -1, &features[i]);
  hb_buffer_t* buffer = hb_buffer_create();
  std::size_t moved = 0;
  for (auto _ : state) {
    moved = 0;
    for (std::uint32_t left : font.characters) {
      const hb_position_t advance = hb_font_get_glyph_h_advance(hbFont, FT_Get_Char_Index(font.face, left));
      for (std::uint32_t right : font.characters) {
        const std::uint32_t text[2] = {left, right};
        hb_buffer_clear_contents(buffer);
        hb_buffer_add_utf32(buffer, text, 2, 0, 2);
        hb_buffer_set_direction(buffer, HB_DIRECTION_LTR);
        hb_buffer_set_script(buffer, HB_SCRIPT_LATIN);
        hb_shape(hbFont, buffer, features, 3);
        unsigned count = 0;
        const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &count);
        if (count == 2 && positions[0].x_advance + positions[1].x_offset != advance) ++moved;
      }
    }
  }
  hb_buffer_destroy(buffer);
  hb_font_destroy(hbFont);
  hb_face_destroy(face);
  hb_blob_destroy(blob);
  // Pairs whose second glyph moved, by kerning or by any other feature.
  state.counters["moved_pairs"] = static_cast<double>(moved);
}

void Register() {
  for (const char* path : kFonts) {
    const std::string name = std::string(path).substr(std::string(path).rfind('/') + 1);
    benchmark::RegisterBenchmark(("OwnReader/" + name).c_str(), BM_OwnReader, path)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("HarfBuzzEveryPair/" + name).c_str(), BM_HarfBuzzEveryPair, path)
        ->Unit(benchmark::kMillisecond);
  }
}

}  // namespace

int main(int argc, char** argv) {
  bench::BenchEngine engine;
  if (!engine.IsOk()) return 2;
  Register();
  return bench::RunBenchmarks(argc, argv);
}
