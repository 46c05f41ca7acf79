/*
 * Draws the panel's skin pictures with distance-field shapes on Canvas objects and encodes them as
 * TGA or BMP files. Most controls are strips of state frames stacked top to bottom, built by
 * frames, with face_colours giving one shared colour set per state (0 normal, 1 hover, 2 pressed,
 * 3 the accent look). skin_files collects the pictures in a fixed order, then the eight command
 * icons and the page pictures. icons_package packs that list into the "Icons" package and fails as
 * a whole if any file is refused.
 */
#include "forge/panel/skin.h"

#include <cmath>
#include <cstdio>

#include "forge/panel/popup.h"
#include "render/package_builder.h"
#include "render/packed_dib.h"
#include "render/tga_file.h"

namespace forge::panel {
namespace {

using namespace palette;

constexpr std::uint64_t kFixedTime = 125911584000000000ULL;  // 2000-01-01
constexpr int kFrames = 4;

std::vector<std::uint8_t> tga(const Canvas& canvas) {
  // The canvas's ARGB pixels go out at 32 bits per pixel, with width and height cast to unsigned.
  return render::encode_tga(static_cast<std::uint32_t>(canvas.width()), static_cast<std::uint32_t>(canvas.height()),
                            canvas.argb(), 32, true, false);
}

// A 24-bit BMP of an opaque canvas.
std::vector<std::uint8_t> bmp(const Canvas& canvas) { return bmp_file(canvas); }

// Four state frames of width x height stacked, each drawn by `frame`, on
// the skin key (see-through) colour.
Canvas frames(int width, int height, int count, const std::function<void(Canvas&, int state)>& frame) {
  // The strip is height * count tall, e.g. the button's 98 x 28 frames give 98 x 112; any pixel a
  // frame leaves alone stays the key colour.
  Canvas strip(width, height * count, kSkinKey);
  for (int state = 0; state < count; ++state) {
    // Each frame is drawn on its own fresh canvas, so a frame's drawing cannot spill into its
    // neighbours.
    Canvas one(width, height, kSkinKey);
    frame(one, state);
    // Frame `state` lands at row state * height, e.g. the pressed button frame (state 2) at y =
    // 56.
    strip.place(one, 0, state * height);
  }
  return strip;
}

struct FaceColours {
  Colour top, bottom, border, highlight;
};

// Any state other than 1, 2 or 3 gets the normal colours.
FaceColours face_colours(int state) {
  switch (state) {
    case 1:
      return {shade(kFaceHover, 1.15f), kFaceHover, rgb(118, 196, 206), rgb(120, 176, 188)};
    case 2:
      return {kFacePressed, shade(kFace, 0.9f), kEdgeDark, kFacePressed};
    case 3:
      return {shade(kAccent, 1.12f), shade(kAccent, 0.82f), kAccentLight, rgb(128, 206, 208)};
    default:
      return {shade(kFace, 1.12f), shade(kFace, 0.78f), kEdgeDark, rgb(78, 128, 142)};
  }
}

// The button face: a rounded, softly lit plate; frame 3 is the chosen page.
Canvas button_face() {
  constexpr int kWidth = 98, kHeight = 28;
  return frames(kWidth, kHeight, kFrames, [](Canvas& c, int state) {
    const FaceColours colours = face_colours(state);
    const float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
    // The outer rounded rectangle is drawn in the border colour and the body is painted one pixel
    // inside it, so the border shows as a one-pixel ring.
    c.cut([=](float x, float y) { return round_rect_distance(x, y, 0, 0, w, h, 5); }, colours.border);
    c.paint([=](float x, float y) { return round_rect_distance(x, y, 1, 1, w - 1, h - 1, 4); },
            vertical(colours.top, colours.bottom, 1, h - 1));
    // Every state but pressed gets a light line along the top row; pressed gets a dark line, one
    // pixel longer at each end, so the plate looks sunk in.
    if (state != 2) {
      c.paint([=](float x, float y) { return segment_distance(x, y, 5, 1.5f, w - 5, 1.5f, 1.0f); },
              colours.highlight);
    } else {
      c.paint([=](float x, float y) { return segment_distance(x, y, 4, 1.5f, w - 4, 1.5f, 1.0f); }, kEdgeDark);
    }
  });
}

Canvas check_box() {
  return frames(18, 18, kFrames, [](Canvas& c, int state) {
    // The border is lighter on hover and grey in state 3, and the inside is darkest when pressed.
    const Colour border = state == 1 ? rgb(150, 226, 232) : state == 3 ? kDisabled : rgb(112, 166, 178);
    const Colour inside = state == 1 ? rgb(16, 44, 56) : state == 2 ? rgb(4, 16, 22) : state == 3 ? rgb(28, 36, 40)
                                                                                                  : rgb(8, 27, 36);
    c.cut([](float x, float y) { return round_rect_distance(x, y, 0, 0, 18, 18, 4); }, border);
    c.paint([](float x, float y) { return round_rect_distance(x, y, 1.5f, 1.5f, 16.5f, 16.5f, 3); }, inside);
  });
}

// The mark: drawn at the box's top-right, so its 16 x 16 picture centres
// the tick in the 18 x 18 box.
Canvas check_mark() {
  // Only two frames: 0 with the normal ink, 1 with the disabled ink.
  return frames(16, 16, 2, [](Canvas& c, int state) {
    const Colour ink = state == 0 ? rgb(126, 236, 222) : kDisabledGlyph;
    c.cut([](float x, float y) { return round_rect_distance(x, y, 0, 2, 14, 16, 2); }, rgb(8, 27, 36));
    auto tick = [](float x, float y) {
      return std::min(segment_distance(x, y, 3.2f, 9.0f, 6.0f, 12.0f, 2.4f),
                      segment_distance(x, y, 6.0f, 12.0f, 11.5f, 5.0f, 2.4f));
    };
    c.paint(tick, ink);
    // Only the tick is drawn: everything else of the picture is see-through.
    for (int y = 0; y < c.height(); ++y) {
      for (int x = 0; x < c.width(); ++x) {
        // A pixel whose centre lies more than 0.9 from the tick is cleared to the key colour, so
        // the dark backing survives only as a thin outline hugging the tick.
        if (tick(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f) > 0.9f) c.at(x, y) = kSkinKey;
      }
    }
  });
}

Canvas scroll_button(bool up) {
  return frames(16, 16, kFrames, [up](Canvas& c, int state) {
    // State 3 reuses the normal face, so the disabled look comes only from the grey arrow.
    const FaceColours colours = face_colours(state == 3 ? 0 : state);
    c.cut([](float x, float y) { return round_rect_distance(x, y, 0, 0, 16, 16, 3); }, colours.border);
    c.paint([](float x, float y) { return round_rect_distance(x, y, 1, 1, 15, 15, 2); },
            vertical(colours.top, colours.bottom, 1, 15));
    const Colour ink = state == 3 ? kDisabledGlyph : state == 1 ? kGlyphHover : kGlyph;
    // Shapes are sampled at y - shift, so the pressed arrow draws half a pixel lower.
    const float shift = state == 2 ? 0.5f : 0.0f;
    if (up) {
      // Up arrow: apex at (8, 5), base along y = 10.5; the down arrow mirrors it with its apex at
      // y = 11.
      c.paint([=](float x, float y) { return triangle_distance(x, y - shift, 8, 5, 12, 10.5f, 4, 10.5f); }, ink);
    } else {
      c.paint([=](float x, float y) { return triangle_distance(x, y - shift, 4, 5.5f, 12, 5.5f, 8, 11); }, ink);
    }
  });
}

Canvas scroll_track() {
  // A single opaque frame with a dark left column and a lighter right column.
  Canvas c(16, 32, kInset);
  for (int y = 0; y < 32; ++y) {
    c.at(0, y) = kEdgeDark;
    c.at(15, y) = rgb(34, 70, 82);
  }
  return c;
}

Canvas scroll_thumb() {
  return frames(16, 24, kFrames, [](Canvas& c, int state) {
    const FaceColours colours = face_colours(state == 3 ? 0 : state);
    c.cut([](float x, float y) { return round_rect_distance(x, y, 1, 0, 15, 24, 4); }, colours.border);
    c.paint([](float x, float y) { return round_rect_distance(x, y, 2, 1, 14, 23, 3); },
            [=](float x, float) { return mix(colours.top, colours.bottom, x / 16.0f); });
  });
}

Canvas slider_track() {
  return frames(120, 16, kFrames, [](Canvas& c, int state) {
    // State 3 greys the groove, and hover lightens the lip around it.
    const Colour groove = state == 3 ? rgb(30, 38, 42) : kEdgeDark;
    const Colour lip = state == 1 ? rgb(96, 170, 182) : rgb(52, 98, 112);
    c.cut([](float x, float y) { return round_rect_distance(x, y, 1, 5, 119, 11, 3); }, lip);
    c.paint([](float x, float y) { return round_rect_distance(x, y, 2, 5, 118, 10, 2.5f); }, groove);
  });
}

Canvas slider_thumb() {
  return frames(12, 16, kFrames, [](Canvas& c, int state) {
    const FaceColours colours = face_colours(state == 3 ? 0 : state);
    c.cut([](float x, float y) { return round_rect_distance(x, y, 0, 0, 12, 16, 4); }, colours.border);
    c.paint([](float x, float y) { return round_rect_distance(x, y, 1, 1, 11, 15, 3); },
            vertical(shade(colours.top, 1.25f), colours.bottom, 1, 15));
    // A short vertical grip stroke at x = 6, in a darker border colour.
    c.paint([](float x, float y) { return segment_distance(x, y, 6, 5, 6, 11, 1.2f); }, shade(colours.border, 0.8f));
  });
}

Canvas combo_button() {
  return frames(18, 18, kFrames, [](Canvas& c, int state) {
    const FaceColours colours = face_colours(state == 3 ? 0 : state);
    c.cut([](float x, float y) { return round_rect_distance(x, y, 0, 0, 18, 18, 4); }, colours.border);
    c.paint([](float x, float y) { return round_rect_distance(x, y, 1, 1, 17, 17, 3); },
            vertical(colours.top, colours.bottom, 1, 17));
    const Colour ink = state == 3 ? kDisabledGlyph : state == 1 ? kGlyphHover : kGlyph;
    // The pressed chevron sinks a whole pixel, more than the scroll arrows' half pixel.
    const float shift = state == 2 ? 1.0f : 0.0f;
    c.paint([=](float x, float y) {
      return std::min(segment_distance(x, y - shift, 5, 7, 9, 11, 1.8f), segment_distance(x, y - shift, 9, 11, 13, 7, 1.8f));
    }, ink);
  });
}

// A placeholder for a missing picture: a dashed frame around a small wave.
Canvas no_picture() {
  Canvas c(48, 48, kInset);
  c.paint([](float x, float y) {
    // The absolute distance less 0.7 turns the outline into a thin ring; where (x + y) mod 8 is 4
    // or more, the distance is raised by 3 so nothing paints there, giving diagonal dashes 4
    // pixels on and 4 off.
    const float frame = std::fabs(round_rect_distance(x, y, 3, 3, 45, 45, 6)) - 0.7f;
    const float dash = std::fmod(x + y, 8.0f) < 4.0f ? 0.0f : 3.0f;
    return frame + dash;
  }, rgb(70, 120, 134));
  c.paint([](float x, float y) {
    // The wave follows y = 24 + 4 sin((x - 12) * 0.35), about a pixel thick; outside x 12..36 the
    // distance is raised by 3, which ends it.
    return std::fabs(y - (24 + 4 * std::sin((x - 12) * 0.35f))) - 1.0f + (x < 12 || x > 36 ? 3.0f : 0.0f);
  }, rgb(96, 160, 174));
  return c;
}

Canvas music_note() {
  // These pictures start fully transparent rather than on the skin key, relying on the TGA's
  // alpha.
  Canvas c(24, 24, Colour{0, 0, 0, 0});
  const Colour ink = rgb(236, 214, 150);
  c.paint([](float x, float y) {
    // The x and y offsets are scaled differently, making the note head a slightly wide oval
    // centred at (8, 18).
    const float head = (std::hypot((x - 8) * 0.8f, (y - 18) * 1.05f) - 3.6f);
    const float stem = segment_distance(x, y, 11, 18, 11, 4, 1.6f);
    const float flag = segment_distance(x, y, 11, 4.5f, 17, 8.5f, 1.8f);
    return std::min({head, stem, flag});
  }, ink);
  return c;
}

// Over a picture that cannot be used: a red ring with a slash.
Canvas not_this() {
  // Small enough to sit on the smallest picture it marks (a kind's cell in
  // the fish page's random grid).
  Canvas c(28, 28, Colour{0, 0, 0, 0});
  const Colour red = rgb(214, 64, 58, 0.9f);
  c.paint([](float x, float y) {
    // A ring of radius 10, 1.6 thick on each side of its circle, joined with a slash from (7, 21)
    // to (21, 7).
    return std::min(std::fabs(circle_distance(x, y, 14, 14, 10)) - 1.6f, segment_distance(x, y, 7, 21, 21, 7, 3));
  }, red);
  return c;
}

// The panel's emblem: a small fish in the sea's light colour.
Canvas logo() {
  Canvas c(44, 26, Colour{0, 0, 0, 0});
  const Colour body = rgb(126, 206, 212, 0.85f);
  c.paint([](float x, float y) {
    // An ellipse with half axes 13 and 7.5, scaled so the value is roughly a pixel distance along
    // y.
    const float fish = std::hypot((x - 19) / 13.0f, (y - 13) / 7.5f) * 7.5f - 7.5f;
    const float tail = triangle_distance(x, y, 30, 13, 41, 5, 41, 21);
    return std::min(fish, tail);
  }, body);
  // The eye is in the panel's deep colour.
  c.paint([](float x, float y) { return circle_distance(x, y, 12.5f, 11.5f, 1.6f); }, rgb(9, 30, 41));
  return c;
}

}  // namespace

Canvas command_icon(int index) {
  constexpr int kSize = 30;
  return frames(kSize, kSize, kFrames, [index](Canvas& c, int state) {
    // The key-coloured frame canvas is replaced by a transparent one, so the area outside the
    // round button is clear instead of keyed.
    c = Canvas(kSize, kSize, Colour{0, 0, 0, 0});
    const FaceColours colours = face_colours(state == 3 ? 0 : state);
    const Colour rim = state == 3 ? kDisabled : state == 1 ? rgb(150, 226, 232) : rgb(84, 148, 162);
    const Colour fill_top = state == 3 ? kDisabled : colours.top;
    const Colour fill_bottom = state == 3 ? shade(kDisabled, 0.8f) : colours.bottom;
    const Colour ink = state == 3 ? kDisabledGlyph : state == 1 ? kGlyphHover : kGlyph;
    const float s = state == 2 ? 0.8f : 0.0f;  // the pressed glyph sinks
    c.paint([](float x, float y) { return circle_distance(x, y, 15, 15, 14); }, rim);
    // The fill circle has radius 12.8 inside the rim's 14, leaving a rim about 1.2 pixels wide.
    c.paint([](float x, float y) { return circle_distance(x, y, 15, 15, 12.8f); }, vertical(fill_top, fill_bottom, 3, 27));
    Shape glyph;
    // Indices 0..6 pick named glyphs; any other index, including the 7 that skin_files asks for,
    // gets the chevrons.
    switch (index) {
      case 0:  // quit: the power sign
        glyph = [s](float x, float y) {
          return std::min(arc_distance(x, y - s, 15, 15.5f, 6.5f, 2.0f, 325, 35),
                          segment_distance(x, y - s, 15, 7, 15, 14, 2.0f));
        };
        break;
      case 1:  // window or full screen: four corners
        glyph = [s](float x, float y) {
          float d = 1e9f;
          for (float cx : {8.5f, 21.5f}) {
            for (float cy : {9.0f, 21.0f}) {
              // Each corner's two arms reach 4 pixels toward the middle (15, 15), e.g. the corner
              // at (8.5, 9) runs to x = 12.5 and y = 13.
              const float dx = cx < 15 ? 4.0f : -4.0f, dy = cy < 15 ? 4.0f : -4.0f;
              d = std::min({d, segment_distance(x, y - s, cx, cy, cx + dx, cy, 1.8f),
                            segment_distance(x, y - s, cx, cy, cx, cy + dy, 1.8f)});
            }
          }
          return d;
        };
        break;
      case 2:  // load: an open folder
        glyph = [s](float x, float y) {
          // The absolute value makes the folder's back an outline about 1.8 wide instead of a
          // filled box.
          const float back = std::fabs(round_rect_distance(x, y - s, 7.5f, 11.5f, 22.5f, 21.5f, 1.5f)) - 0.9f;
          const float tab = std::min({segment_distance(x, y - s, 7.5f, 11.5f, 8.8f, 8.5f, 1.8f),
                                      segment_distance(x, y - s, 8.8f, 8.5f, 13.0f, 8.5f, 1.8f),
                                      segment_distance(x, y - s, 13.0f, 8.5f, 14.5f, 11.5f, 1.8f)});
          return std::min(back, tab);
        };
        break;
      case 3:  // save: an arrow into a tray
        glyph = [s](float x, float y) {
          const float tray = std::min({segment_distance(x, y - s, 8, 17, 8, 21.5f, 1.8f),
                                       segment_distance(x, y - s, 8, 21.5f, 22, 21.5f, 1.8f),
                                       segment_distance(x, y - s, 22, 21.5f, 22, 17, 1.8f)});
          // A shaft from y 7 to 17, with two head strokes meeting at (15, 17.5) just above the
          // tray's bottom.
          const float arrow = std::min({segment_distance(x, y - s, 15, 7, 15, 17, 1.8f),
                                        segment_distance(x, y - s, 11, 13.5f, 15, 17.5f, 1.8f),
                                        segment_distance(x, y - s, 19, 13.5f, 15, 17.5f, 1.8f)});
          return std::min(tray, arrow);
        };
        break;
      case 4:  // reset: a turning arrow
        glyph = [s](float x, float y) {
          const float ring = arc_distance(x, y - s, 15, 15, 6.5f, 1.9f, 20, 80);
          const float head = triangle_distance(x, y - s, 17.5f, 5.5f, 23.5f, 8.5f, 17.0f, 12.0f);
          return std::min(ring, head);
        };
        break;
      case 5:  // close the settings: a cross
        glyph = [s](float x, float y) {
          return std::min(segment_distance(x, y - s, 10, 10, 20, 20, 2.2f), segment_distance(x, y - s, 20, 10, 10, 20, 2.2f));
        };
        break;
      case 6:  // help: a question mark
        glyph = [s](float x, float y) {
          const float hook = arc_distance(x, y - s, 15, 11.5f, 4.0f, 2.0f, 200, 260);
          const float stem = segment_distance(x, y - s, 15, 15.5f, 15, 17.5f, 2.0f);
          const float dot = circle_distance(x, y - s, 15, 21.5f, 1.3f);
          return std::min({hook, stem, dot});
        };
        break;
      default:  // more pages: two chevrons
        glyph = [s](float x, float y) {
          float d = 1e9f;
          // Two chevrons 6 pixels apart, each pointing right with its tip at x = ox + 5.
          for (float ox : {9.5f, 15.5f}) {
            d = std::min({d, segment_distance(x, y - s, ox, 10, ox + 5, 15, 2.0f),
                          segment_distance(x, y - s, ox + 5, 15, ox, 20, 2.0f)});
          }
          return d;
        };
        break;
    }
    // The glyph is painted last, over the fill, in the state's ink.
    c.paint(glyph, ink);
  });
}

std::vector<PanelFile> skin_files() {
  std::vector<PanelFile> files;
  // The file names and order are fixed; each picture is encoded when its entry is built.
  files.push_back({"Button.tga", tga(button_face())});
  files.push_back({"CheckBox.tga", tga(check_box())});
  files.push_back({"Check.tga", tga(check_mark())});
  // The scroll buttons and the placeholder go out as 24-bit BMPs, with no alpha, so their
  // key-coloured pixels stay ordinary colour there.
  files.push_back({"SBUp.bmp", bmp(scroll_button(true))});
  files.push_back({"SBDw.bmp", bmp(scroll_button(false))});
  files.push_back({"SBTrack.tga", tga(scroll_track())});
  files.push_back({"SBThumb.tga", tga(scroll_thumb())});
  files.push_back({"SLTrack.tga", tga(slider_track())});
  files.push_back({"SLThumb.tga", tga(slider_thumb())});
  files.push_back({"Combo.tga", tga(combo_button())});
  files.push_back({"NoIcon.bmp", bmp(no_picture())});
  files.push_back({"MNote.tga", tga(music_note())});
  files.push_back({"NoThis.tga", tga(not_this())});
  files.push_back({"Logo.tga", tga(logo())});
  for (int i = 0; i < 8; ++i) {
    // Eight bytes hold up to "X7.tga" and its terminating zero, which is enough for indices 0..7.
    char name[8];
    std::snprintf(name, sizeof name, "X%d.tga", i);
    files.push_back({name, tga(command_icon(i))});
  }
  // The page pictures are moved in after all the skin files.
  for (PanelFile& file : page_pictures()) files.push_back(std::move(file));
  return files;
}

std::optional<std::vector<std::uint8_t>> icons_package() {
  render::PackageBuilder builder;
  builder.set_fixed_time(kFixedTime);
  for (const PanelFile& file : skin_files()) {
    // Adding stops at the first file the builder refuses (a negative result), and no package is
    // returned at all.
    if (builder.add(file.bytes, file.name, true) < 0) return std::nullopt;
  }
  return builder.encode("Icons");
}

}  // namespace forge::panel
