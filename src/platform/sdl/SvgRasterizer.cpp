/*
 * Parses an SVG from disk or from memory with librsvg, draws it into a temporary cairo image and
 * copies that into a new SDL surface with the alpha divided out. The two entry points differ only
 * in how they open the handle and name the source; Render does the rest. A result carries either a
 * surface or an error text. The handle, the cairo objects and any GError are released before
 * returning, so the surface is all the caller has to free.
 */
#include "platform/sdl/SvgRasterizer.h"

#include <SDL.h>
#include <cairo.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace nibbora {
namespace {

// cairo hands out premultiplied ARGB in native byte order, the same layout as SDL's packed
// ARGB8888; only the alpha has to be divided out.
SDL_Surface* ToStraightAlphaSurface(cairo_surface_t* image, int width, int height) {
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!out)
        return nullptr;
    const unsigned char* source = cairo_image_surface_get_data(image);
    const int sourceStride = cairo_image_surface_get_stride(image);
    for (int y = 0; y < height; ++y) {
        const auto* in = reinterpret_cast<const uint32_t*>(source + y * sourceStride);
        auto* row = reinterpret_cast<uint32_t*>(static_cast<unsigned char*>(out->pixels) + y * out->pitch);
        for (int x = 0; x < width; ++x) {
            const uint32_t p = in[x];
            const uint32_t a = p >> 24;
            // A transparent pixel has no colour to recover, and dividing by its alpha would be a
            // division by zero.
            if (a == 0) {
                row[x] = 0;
                continue;
            }
            // Adding a / 2 rounds to nearest: a stored 64 at alpha 128 gives (16320 + 64) / 128 =
            // 128. The cap keeps a channel larger than its alpha from spilling into the next one.
            const auto channel = [&](int shift) {
                const uint32_t c = (p >> shift) & 0xFFu;
                return std::min<uint32_t>(255u, (c * 255u + a / 2) / a);
            };
            row[x] = (a << 24) | (channel(16) << 16) | (channel(8) << 8) | channel(0);
        }
    }
    return out;
}

SvgRaster Render(RsvgHandle* handle, int width, int height, const std::string& where) {
    SvgRaster result;
    width = std::max(width, 1);
    height = std::max(height, 1);
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    // cairo reports a failed allocation through the surface's status, not a null pointer, and even
    // the failed surface is destroyed.
    if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) {
        result.error = where + ": cannot allocate a " + std::to_string(width) + "x" + std::to_string(height) +
                       " picture";
        cairo_surface_destroy(image);
        return result;
    }
    cairo_t* cr = cairo_create(image);
    const RsvgRectangle viewport{0.0, 0.0, static_cast<double>(width), static_cast<double>(height)};
    GError* error = nullptr;
    if (!rsvg_handle_render_document(handle, cr, &viewport, &error)) {
        result.error = where + ": " + (error ? error->message : "cannot render");
        if (error)
            g_error_free(error);
    } else {
        // Pending drawing must reach the image's memory before its bytes are read directly.
        cairo_surface_flush(image);
        result.surface = ToStraightAlphaSurface(image, width, height);
        if (!result.surface)
            result.error = where + ": " + SDL_GetError();
    }
    cairo_destroy(cr);
    cairo_surface_destroy(image);
    return result;
}

} // namespace

SvgRaster RasterizeSvg(const std::filesystem::path& file, int width, int height) {
    GError* error = nullptr;
    RsvgHandle* handle = rsvg_handle_new_from_file(file.c_str(), &error);
    if (!handle) {
        SvgRaster result;
        result.error = file.string() + ": " + (error ? error->message : "cannot open");
        if (error)
            g_error_free(error);
        return result;
    }
    SvgRaster result = Render(handle, width, height, file.string());
    // The pixels are already copied out of librsvg and cairo, so the handle can go before the
    // result is returned.
    g_object_unref(handle);
    return result;
}

SvgRaster RasterizeSvgData(const std::string& svg, int width, int height, const std::string& where) {
    GError* error = nullptr;
    RsvgHandle* handle =
        rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(), &error);
    if (!handle) {
        SvgRaster result;
        result.error = where + ": " + (error ? error->message : "cannot parse");
        if (error)
            g_error_free(error);
        return result;
    }
    SvgRaster result = Render(handle, width, height, where);
    g_object_unref(handle);
    return result;
}

} // namespace nibbora
