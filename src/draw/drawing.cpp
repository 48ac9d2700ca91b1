/*
 * Wraps cairo image surfaces, pango text layout and fontconfig font lookup behind the program's
 * drawing functions. Surfaces hold cairo's premultiplied ARGB32 words, while callers pass straight
 * RGBA values (built with PackRgba, read with RedOf and the like), so each pixel read or written
 * directly goes through ToPremultiplied or Unpremultiply. Direct pixel access flushes a surface
 * before reading it and marks it dirty after writing, so that cairo's own drawing and the raw
 * memory stay in step. FreeImage bitmaps are converted to and from surfaces row by row, flipping
 * FreeImage's bottom-up row order. A font's family is resolved through fontconfig and then
 * described for pango, and every text layout is made, measured and drawn under one mutex.
 */
#include "draw/drawing.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <mutex>
#include <vector>

// Each deleter releases one library object with that library's own release call when its owning
// handle goes out of scope.
void SurfaceDeleter::operator()(cairo_surface_t* surface) const {
    cairo_surface_destroy(surface);
}
void ContextDeleter::operator()(cairo_t* context) const {
    cairo_destroy(context);
}
// Layouts and font maps are GObjects, so dropping the handle drops one reference rather than
// freeing the object outright.
void LayoutDeleter::operator()(PangoLayout* layout) const {
    g_object_unref(layout);
}
void FontDescriptionDeleter::operator()(PangoFontDescription* description) const {
    pango_font_description_free(description);
}
void FontMapDeleter::operator()(PangoFontMap* map) const {
    g_object_unref(map);
}

namespace {

// Premultiplied storage of cairo against the straight values of the program,
// rounded as the renderer rounds.
inline uint32_t MulDiv255(uint32_t a, uint32_t b) {
    // Computes a*b/255 rounded to nearest without a division. For example, 200*100 = 20000, plus
    // 128 gives 20128; 20128>>8 = 78, and (78+20128)>>8 = 78, which matches 20000/255 = 78.4. For
    // inputs up to 255 the result stays within 0..255.
    uint32_t t = a * b + 0x80;
    return ((t >> 8) + t) >> 8;
}

// Scales each colour channel by alpha and packs the result with alpha in the top byte. For
// example, pure red at alpha 128 gives r = 128, so the word is 0x80800000.
inline uint32_t ToPremultiplied(uint32_t rgba) {
    uint32_t a = static_cast<uint32_t>(AlphaOf(rgba));
    uint32_t r = MulDiv255(static_cast<uint32_t>(RedOf(rgba)), a);
    uint32_t g = MulDiv255(static_cast<uint32_t>(GreenOf(rgba)), a);
    uint32_t b = MulDiv255(static_cast<uint32_t>(BlueOf(rgba)), a);
    return a << 24 | r << 16 | g << 8 | b; // cairo's ARGB32 word
}

// A transparent pixel comes back as 0, since its colour cannot be recovered. An opaque pixel only
// needs its bytes moved: red goes to the low byte, blue to bits 16 to 23, and green and alpha stay
// where they are.
inline uint32_t Unpremultiply(uint32_t argb) {
    uint32_t a = argb >> 24;
    if (a == 0) return 0;
    if (a == 255) // opaque: the colour is stored as it is
        return (argb >> 16 & 0xFF) | (argb & 0xFF00) | (argb & 0xFF) << 16 | 0xFF000000u;
    // Reverses the premultiplication with rounding. For example, a = 128 and p = 64 give (16320 +
    // 64) / 128 = 128. The clamp caps a channel that was stored above its alpha at 255.
    auto channel = [a](uint32_t p) { return std::min<uint32_t>(255, (p * 255 + a / 2) / a); };
    return PackRgba(static_cast<int>(channel(argb >> 16 & 0xFF)),
                    static_cast<int>(channel(argb >> 8 & 0xFF)),
                    static_cast<int>(channel(argb & 0xFF)), static_cast<int>(a));
}

// Rows are addressed through cairo's stride, which can exceed width*4. The product is taken in
// ptrdiff_t so that y*stride cannot overflow int on a tall surface.
inline uint32_t* Row(cairo_surface_t* surface, int y) {
    unsigned char* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    return reinterpret_cast<uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
}

// cairo takes straight (not premultiplied) channels as 0..1 doubles here, so each byte is simply
// divided by 255.
void SetSource(cairo_t* cr, uint32_t rgba) {
    cairo_set_source_rgba(cr, RedOf(rgba) / 255.0, GreenOf(rgba) / 255.0, BlueOf(rgba) / 255.0,
                          AlphaOf(rgba) / 255.0);
}

int ClampAlpha(int alpha) {
    return std::clamp(alpha, 0, 255);
}

// Walks the pixels of source that fall on target at (x, y): fn(targetPixel, sourcePixel).
template <class Fn>
bool ForEachOverlap(const Surface& target, const Surface& source, int x, int y, Fn fn) {
    // Flushing first puts any pending cairo drawing into memory before the raw reads. The overlap
    // is clipped in int64_t so that x+sw cannot overflow. For example, a 30x20 source at (-10, 90)
    // on a 100x100 target gives columns 0..19 (source columns 10..29) and rows 90..99 (source rows
    // 0..9). With no overlap nothing is visited, yet the function still returns true.
    if (!target || !source) return false;
    cairo_surface_flush(target.get());
    cairo_surface_flush(source.get());
    int tw = SurfaceWidth(target), th = SurfaceHeight(target);
    int sw = SurfaceWidth(source), sh = SurfaceHeight(source);
    int64_t x0 = std::max<int64_t>(0, x), y0 = std::max<int64_t>(0, y);
    int64_t x1 = std::min<int64_t>(tw, int64_t{x} + sw),
            y1 = std::min<int64_t>(th, int64_t{y} + sh);
    for (int64_t ty = y0; ty < y1; ++ty) {
        uint32_t* dst = Row(target.get(), static_cast<int>(ty));
        const uint32_t* src = Row(source.get(), static_cast<int>(ty - y));
        for (int64_t tx = x0; tx < x1; ++tx)
            fn(dst[tx], src[tx - x]);
    }
    cairo_surface_mark_dirty(target.get());
    return true;
}

} // namespace

Surface CreateSurface(int width, int height) {
    // A side below 1 or above kMaxSurfaceSide gives an empty surface. cairo reports failure
    // through the surface's status rather than a null pointer, so the status is checked.
    if (width < 1 || height < 1 || width > kMaxSurfaceSide || height > kMaxSurfaceSide) return {};
    Surface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return {};
    return surface;
}

// The colour is premultiplied once and written straight into every row. mark_dirty then tells
// cairo that its memory changed behind its back.
Surface CreateFilledSurface(int width, int height, uint32_t rgba) {
    Surface surface = CreateSurface(width, height);
    if (!surface) return {};
    uint32_t word = ToPremultiplied(rgba);
    for (int y = 0; y < height; ++y)
        std::fill_n(Row(surface.get(), y), width, word);
    cairo_surface_mark_dirty(surface.get());
    return surface;
}

int SurfaceWidth(const Surface& surface) {
    return surface ? cairo_image_surface_get_width(surface.get()) : 0;
}

int SurfaceHeight(const Surface& surface) {
    return surface ? cairo_image_surface_get_height(surface.get()) : 0;
}

// Outside the surface, and for an empty surface, the result is 0, the same value as a fully
// transparent pixel.
uint32_t SurfacePixel(const Surface& surface, int x, int y) {
    if (!surface || x < 0 || y < 0 || x >= SurfaceWidth(surface) || y >= SurfaceHeight(surface))
        return 0;
    cairo_surface_flush(surface.get());
    return Unpremultiply(Row(surface.get(), y)[x]);
}

// cairo_create hands back a context in an error state rather than null, so the status decides
// whether the context is returned.
DrawContext OpenDrawing(const Surface& surface) {
    if (!surface) return {};
    DrawContext context(cairo_create(surface.get()));
    if (cairo_status(context.get()) != CAIRO_STATUS_SUCCESS) return {};
    return context;
}

void Translate(const DrawContext& context, double dx, double dy) {
    if (context) cairo_translate(context.get(), dx, dy);
}

void BeginLayer(const DrawContext& context) {
    if (context) cairo_push_group(context.get());
}

// Closes the group opened by BeginLayer on the same context and paints it at alpha/255. The source
// is then reset to transparent so that the group pattern is not kept as the source for later
// drawing.
void EndLayer(const DrawContext& context, int alpha) {
    if (!context) return;
    cairo_pop_group_to_source(context.get());
    cairo_paint_with_alpha(context.get(), ClampAlpha(alpha) / 255.0);
    cairo_set_source_rgba(context.get(), 0, 0, 0, 0);
}

void FillBox(const DrawContext& context, double x, double y, double width, double height,
             uint32_t rgba) {
    // A zero or negative width or height draws nothing.
    if (!context || width <= 0 || height <= 0) return;
    cairo_t* cr = context.get();
    SetSource(cr, rgba);
    cairo_rectangle(cr, x, y, width, height);
    cairo_fill(cr);
}

namespace {

// One number of path data; any signs written before it combine ("--5" is 5).
bool ParsePathNumber(std::string_view token, double& value) {
    // Leading signs toggle the sign, so "+-2.5" reads as -2.5. More than two signs (as in "---5"),
    // a token with no digits, or trailing text such as "5x" is refused. The fixed format also
    // rejects exponents.
    bool negative = false;
    size_t i = 0;
    while (i < token.size() && (token[i] == '-' || token[i] == '+')) {
        if (token[i] == '-') negative = !negative;
        ++i;
    }
    if (i == token.size() || i > 2) return false;
    const char* first = token.data() + i;
    const char* last = token.data() + token.size();
    auto [end, ec] = std::from_chars(first, last, value, std::chars_format::fixed);
    if (ec != std::errc() || end != last) return false;
    if (negative) value = -value;
    return true;
}

} // namespace

// Path data is space-separated tokens: the commands M, m, L, l, Z and z, each followed by pairs of
// numbers. Runs of spaces yield no empty tokens. For example, "M 0 0 10 0 10 10 Z" moves to (0,
// 0), draws two lines and closes, filling a triangle. A refused path clears cairo's path and
// returns false.
bool FillPath(const DrawContext& context, std::string_view pathData, uint32_t rgba) {
    if (!context) return false;
    cairo_t* cr = context.get();
    cairo_new_path(cr);
    std::vector<std::string_view> tokens;
    for (size_t pos = 0; pos < pathData.size();) {
        size_t end = pathData.find(' ', pos);
        if (end == std::string_view::npos) end = pathData.size();
        if (end > pos) tokens.push_back(pathData.substr(pos, end - pos));
        pos = end + 1;
    }
    char command = 0;
    bool drew = false;
    for (size_t i = 0; i < tokens.size();) {
        std::string_view t = tokens[i];
        if (t.size() == 1 && std::strchr("MmLlZz", t[0])) {
            command = t[0];
            ++i;
            // A Z with no current point stops parsing but keeps the path built so far. After a
            // close the command is cleared, so numbers that follow without a new command are
            // refused.
            if (command == 'Z' || command == 'z') {
                if (!cairo_has_current_point(cr)) break;
                cairo_close_path(cr);
                command = 0;
            }
            continue;
        }
        double a = 0, b = 0;
        // A number with no command before it, an unpaired last number, or an unreadable number
        // fails the whole path.
        if (command == 0 || i + 1 >= tokens.size() || !ParsePathNumber(t, a) ||
            !ParsePathNumber(tokens[i + 1], b)) {
            cairo_new_path(cr);
            return false;
        }
        i += 2;
        bool relative = command == 'm' || command == 'l';
        // A relative line with no current point has nothing to be relative to and fails the path.
        if (relative && !cairo_has_current_point(cr)) {
            if (command == 'l') {
                cairo_new_path(cr);
                return false;
            }
            relative = false; // a leading "m" is absolute, as in SVG
        }
        if (command == 'M' || command == 'm') {
            if (relative)
                cairo_rel_move_to(cr, a, b);
            else
                cairo_move_to(cr, a, b);
            command = command == 'M' ? 'L' : 'l'; // further pairs draw lines
        } else {
            // An absolute line before any move, as in "L 1 2", fails the path.
            if (!cairo_has_current_point(cr)) {
                cairo_new_path(cr);
                return false;
            }
            if (relative)
                cairo_rel_line_to(cr, a, b);
            else
                cairo_line_to(cr, a, b);
            drew = true;
        }
    }
    // When no line was added (only moves, or an empty string), nothing is filled and the path is
    // cleared.
    if (!drew || cairo_status(cr) != CAIRO_STATUS_SUCCESS) {
        cairo_new_path(cr);
        return drew;
    }
    SetSource(cr, rgba);
    cairo_fill(cr);
    return true;
}

bool DrawSurface(const Surface& target, const Surface& source, int x, int y, int alpha,
                 DrawMode mode) {
    if (!target || !source) return false;
    alpha = ClampAlpha(alpha);
    // Copy mode replaces each overlapped target pixel with the source scaled by alpha instead of
    // blending, so the target's old pixel is lost. Other modes paint through cairo's default OVER
    // operator.
    if (mode == DrawMode::Copy) {
        uint32_t factor = static_cast<uint32_t>(alpha);
        // For example, opaque white 0xFFFFFFFF at alpha 128 becomes 0x80808080, which is
        // half-transparent white in premultiplied form.
        return ForEachOverlap(target, source, x, y, [factor](uint32_t& dst, uint32_t src) {
            // Scaling a premultiplied pixel scales its alpha and colour alike.
            dst = MulDiv255(src >> 24, factor) << 24 | MulDiv255(src >> 16 & 0xFF, factor) << 16 |
                  MulDiv255(src >> 8 & 0xFF, factor) << 8 | MulDiv255(src & 0xFF, factor);
        });
    }
    DrawContext context = OpenDrawing(target);
    if (!context) return false;
    cairo_set_source_surface(context.get(), source.get(), x, y);
    cairo_paint_with_alpha(context.get(), alpha / 255.0);
    // Flushes after painting so that the target's memory holds the result for later raw reads.
    cairo_surface_flush(target.get());
    return cairo_status(context.get()) == CAIRO_STATUS_SUCCESS;
}

bool DrawSurfaceFiltered(const Surface& target, const Surface& source, int x, int y, int alpha,
                         const PixelFilter& filter) {
    // Without a filter this is a Copy draw. With a filter, the filter sees and returns straight
    // RGBA, its alpha is scaled by the clamped alpha, and the result replaces the target pixel,
    // just as in Copy mode.
    if (!filter) return DrawSurface(target, source, x, y, alpha, DrawMode::Copy);
    int factor = ClampAlpha(alpha);
    return ForEachOverlap(target, source, x, y, [&](uint32_t& dst, uint32_t src) {
        uint32_t out = filter(Unpremultiply(src));
        int a = static_cast<int>(
            MulDiv255(static_cast<uint32_t>(AlphaOf(out)), static_cast<uint32_t>(factor)));
        dst = ToPremultiplied(PackRgba(RedOf(out), GreenOf(out), BlueOf(out), a));
    });
}

// Builds a 32-bit FreeImage bitmap with the RGBA masks. FreeImage stores rows bottom-up, so
// surface row y goes to scan line height-1-y. The FI_RGBA_* offsets place each channel in the
// platform's byte order.
Image SurfaceToImage(const Surface& surface) {
    if (!surface) return {};
    int width = SurfaceWidth(surface), height = SurfaceHeight(surface);
    Image image(FreeImage_Allocate(width, height, 32, FI_RGBA_RED_MASK, FI_RGBA_GREEN_MASK,
                                   FI_RGBA_BLUE_MASK));
    if (!image) return {};
    cairo_surface_flush(surface.get());
    for (int y = 0; y < height; ++y) {
        const uint32_t* src = Row(surface.get(), y);
        BYTE* dst = FreeImage_GetScanLine(image.get(), height - 1 - y); // bottom-up rows
        for (int x = 0; x < width; ++x, dst += 4) {
            uint32_t rgba = Unpremultiply(src[x]);
            dst[FI_RGBA_RED] = static_cast<BYTE>(RedOf(rgba));
            dst[FI_RGBA_GREEN] = static_cast<BYTE>(GreenOf(rgba));
            dst[FI_RGBA_BLUE] = static_cast<BYTE>(BlueOf(rgba));
            dst[FI_RGBA_ALPHA] = static_cast<BYTE>(AlphaOf(rgba));
        }
    }
    return image;
}

Surface ImageToSurface(const Image& image) {
    if (!image) return {};
    Image converted;
    FIBITMAP* bitmap = image.get();
    // Any bitmap that is not a 32-bit standard bitmap is converted first. The copy is owned by
    // converted and freed on return, and a failed conversion gives an empty surface.
    if (FreeImage_GetImageType(bitmap) != FIT_BITMAP || FreeImage_GetBPP(bitmap) != 32) {
        converted.Reset(FreeImage_ConvertTo32Bits(bitmap));
        if (!converted) return {};
        bitmap = converted.get();
    }
    int width = static_cast<int>(FreeImage_GetWidth(bitmap));
    int height = static_cast<int>(FreeImage_GetHeight(bitmap));
    // CreateSurface's size limits apply here too, so an oversized image gives an empty surface.
    Surface surface = CreateSurface(width, height);
    if (!surface) return {};
    for (int y = 0; y < height; ++y) {
        const BYTE* src = FreeImage_GetScanLine(bitmap, height - 1 - y);
        uint32_t* dst = Row(surface.get(), y);
        for (int x = 0; x < width; ++x, src += 4)
            dst[x] = ToPremultiplied(PackRgba(src[FI_RGBA_RED], src[FI_RGBA_GREEN],
                                              src[FI_RGBA_BLUE], src[FI_RGBA_ALPHA]));
    }
    cairo_surface_mark_dirty(surface.get());
    return surface;
}

// Fonts.

namespace {

struct PatternDeleter {
    void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
using Pattern = std::unique_ptr<FcPattern, PatternDeleter>;

// Generic family names, compared without regard to case. For these names any installed match is
// accepted.
const char* const kGenericFamilies[] = {"sans-serif", "sans",    "serif",   "monospace",
                                        "mono",       "cursive", "fantasy", "system-ui"};

bool IsGenericFamily(const std::string& name) {
    for (const char* generic : kGenericFamilies)
        if (FcStrCmpIgnoreCase(reinterpret_cast<const FcChar8*>(name.c_str()),
                               reinterpret_cast<const FcChar8*>(generic)) == 0)
            return true;
    return false;
}

// The family list that the configuration's rules make of a requested family.
Pattern SubstitutedPattern(const std::string& family) {
    // Runs the configuration's pattern rules (FcMatchPattern) on a pattern holding only the
    // family. These rules can append aliases and default families after the requested name.
    Pattern pattern(FcPatternCreate());
    if (!pattern) return {};
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
    return pattern;
}

std::vector<std::string> Families(const FcPattern* pattern) {
    std::vector<std::string> families;
    FcChar8* value = nullptr;
    // Collects the families in order until fontconfig reports that no value exists at index i.
    for (int i = 0; FcPatternGetString(pattern, FC_FAMILY, i, &value) == FcResultMatch; ++i)
        families.emplace_back(reinterpret_cast<const char*>(value));
    return families;
}

// The installed family the pattern matches, or "" when the match is none of the
// accepted families (all of them when accepted is empty).
std::string MatchFamily(FcPattern* pattern, const std::vector<std::string>& accepted) {
    // Fills in default properties, as fontconfig expects before matching. FcFontMatch returns the
    // closest installed font even when it belongs to an unrelated family, which is why the match's
    // families are checked against the accepted list.
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    Pattern match(FcFontMatch(nullptr, pattern, &result));
    if (!match) return "";
    for (const std::string& family : Families(match.get())) {
        if (accepted.empty()) return family;
        for (const std::string& name : accepted)
            if (FcStrCmpIgnoreCase(reinterpret_cast<const FcChar8*>(family.c_str()),
                                   reinterpret_cast<const FcChar8*>(name.c_str())) == 0)
                return family;
    }
    return "";
}

} // namespace

std::string ResolveFontFamily(const std::string& name) {
    // A name with an embedded NUL is refused, since c_str() would cut it short and look up a
    // different family. A failed FcInit also gives "".
    if (name.empty() || name.find('\0') != std::string::npos) return "";
    if (!FcInit()) return "";
    Pattern pattern = SubstitutedPattern(name);
    if (!pattern) return "";
    if (IsGenericFamily(name)) return MatchFamily(pattern.get(), {});

    // The rules append the default families of a generic family to every name; the
    // families before the first of those are the name and its aliases.
    std::vector<std::string> heads;
    // Takes the head of each generic family's substituted list. The name's own list is then cut at
    // the first of these heads after position 0. For example, with the list [A, B, H, ...] where H
    // heads sans-serif, the accepted families are A and B.
    for (const char* generic : {"sans-serif", "serif", "monospace"}) {
        Pattern g = SubstitutedPattern(generic);
        std::vector<std::string> list = g ? Families(g.get()) : std::vector<std::string>{};
        if (!list.empty()) heads.push_back(list.front());
    }
    std::vector<std::string> families = Families(pattern.get());
    std::vector<std::string> accepted;
    for (size_t i = 0; i < families.size(); ++i) {
        if (i > 0 && std::find(heads.begin(), heads.end(), families[i]) != heads.end()) break;
        accepted.push_back(families[i]);
    }
    // Falls back to the requested name itself when no family was collected. A name that matches
    // only a fallback font therefore resolves to "".
    if (accepted.empty()) accepted.push_back(name);
    return MatchFamily(pattern.get(), accepted);
}

// A family that does not resolve gives an empty font. Each font gets its own font map. The point
// size is clamped and given to pango in units of 1/PANGO_SCALE point.
Font CreateFont(const FontRequest& request) {
    Font font;
    font.family = ResolveFontFamily(request.family);
    if (font.family.empty()) return {};
    font.map.reset(pango_cairo_font_map_new());
    font.description.reset(pango_font_description_new());
    if (!font.map || !font.description) return {};
    PangoFontDescription* d = font.description.get();
    pango_font_description_set_family(d, font.family.c_str());
    pango_font_description_set_weight(d, request.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_style(d, request.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    int points = std::clamp(request.sizePoints, kMinFontPoints, kMaxFontPoints);
    pango_font_description_set_size(d, points * PANGO_SCALE);
    font.underline = request.underline;
    font.strikeThrough = request.strikeThrough;
    return font;
}

namespace {

// A font's pango font map is shared by every file of a job, and pango's font maps are not
// safe to use from two threads at once: text is laid out, measured and drawn one piece
// at a time (the lock is taken before the layout is made, so it is freed under it too).
std::mutex gTextLock;

TextLayout MakeLayout(const Font& font, std::string_view text, TextRendering rendering) {
    if (!font) return {};
    // At a resolution of 96, a 12-point font is 16 pixels tall.
    PangoContext* context = pango_font_map_create_context(font.map.get());
    if (!context) return {};
    pango_cairo_context_set_resolution(context, 96.0);
    cairo_font_options_t* options = cairo_font_options_create();
    // Plain rendering turns off antialiasing and uses full hinting with hinted metrics, so glyphs
    // land on whole pixels. Otherwise the layout uses grey antialiasing, no hinting and unrounded
    // glyph positions, giving fractional placement.
    if (rendering == TextRendering::Plain) {
        cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_NONE);
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_FULL);
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
    } else {
        cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        pango_context_set_round_glyph_positions(context, FALSE);
    }
    // The context keeps its own copy of the options, so they can be destroyed right away. Likewise
    // the layout holds its own reference to the context, which is released on the next line.
    pango_cairo_context_set_font_options(context, options);
    cairo_font_options_destroy(options);
    TextLayout layout(pango_layout_new(context));
    g_object_unref(context);
    if (!layout) return {};
    pango_layout_set_font_description(layout.get(), font.description.get());
    if (font.underline || font.strikeThrough) {
        PangoAttrList* attributes = pango_attr_list_new();
        if (font.underline)
            pango_attr_list_insert(attributes, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
        if (font.strikeThrough)
            pango_attr_list_insert(attributes, pango_attr_strikethrough_new(TRUE));
        // The layout takes its own reference to the attribute list, so the local reference is
        // dropped right after it is set.
        pango_layout_set_attributes(layout.get(), attributes);
        pango_attr_list_unref(attributes);
    }
    // Text that is not valid UTF-8 is shown with replacement characters.
    gchar* valid = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
    // The repaired text is NUL-terminated, so -1 lets pango find its length.
    pango_layout_set_text(layout.get(), valid, -1);
    g_free(valid);
    return layout;
}

} // namespace

// Returns the logical extent, which includes line spacing and not just the inked area. Plain
// rendering reports whole pixels, as DrawText places them; otherwise the extent is pango units
// divided by PANGO_SCALE and may be fractional. A failed layout gives an empty extent.
TextExtent MeasureText(const Font& font, std::string_view text, TextRendering rendering) {
    const std::lock_guard<std::mutex> lock(gTextLock);
    TextLayout layout = MakeLayout(font, text, rendering);
    if (!layout) return {};
    PangoRectangle logical{};
    if (rendering == TextRendering::Plain) {
        pango_layout_get_pixel_extents(layout.get(), nullptr, &logical);
        return {static_cast<double>(logical.width), static_cast<double>(logical.height)};
    }
    pango_layout_get_extents(layout.get(), nullptr, &logical);
    return {static_cast<double>(logical.width) / PANGO_SCALE,
            static_cast<double>(logical.height) / PANGO_SCALE};
}

bool DrawText(const Surface& target, const Font& font, std::string_view text, double x, double y,
              uint32_t rgba, TextRendering rendering, const uint32_t* background) {
    // The lock is taken before the context and layout are made, so both are also released while it
    // is still held.
    const std::lock_guard<std::mutex> lock(gTextLock);
    DrawContext context = OpenDrawing(target);
    TextLayout layout = MakeLayout(font, text, rendering);
    if (!context || !layout) return false;
    cairo_t* cr = context.get();
    // Plain text is drawn with the SOURCE operator and no antialiasing, so its pixels replace the
    // target's instead of blending. A background colour first fills the logical box offset by (x,
    // y). In the other rendering the background is ignored and text blends over the target.
    if (rendering == TextRendering::Plain) {
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
        if (background) {
            PangoRectangle logical{};
            pango_layout_get_pixel_extents(layout.get(), nullptr, &logical);
            SetSource(cr, *background);
            cairo_rectangle(cr, x + logical.x, y + logical.y, logical.width, logical.height);
            cairo_fill(cr);
        }
    }
    SetSource(cr, rgba);
    // (x, y) is the top-left corner of the layout, not the baseline.
    cairo_move_to(cr, x, y);
    pango_cairo_show_layout(cr, layout.get());
    cairo_surface_flush(target.get());
    return cairo_status(cr) == CAIRO_STATUS_SUCCESS;
}
