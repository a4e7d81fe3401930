// Checks a screenshot of the smoke tests: that it is a real picture (not one flat colour) and,
// for each expected colour, that enough of its pixels are near that colour.
//
//   nibbora_screenshot_check FILE.png [--min-fraction F] [--colour NAME=#RRGGBB]...
//
// Prints what it measured; exits 0 when every check passes, 1 when one fails, 2 on bad use.

#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

struct Expected {
    std::string name;
    int r = 0, g = 0, b = 0;
    long hits = 0;
};

// Close enough to count as the colour: shading on the creatures' bodies stays within this.
constexpr int kTolerance = 48;
// A picture with fewer distinct colours than this is blank or a placeholder.
constexpr size_t kMinDistinctColours = 64;

bool ParseColour(const std::string& text, Expected& out) {
    const size_t eq = text.find('=');
    if (eq == std::string::npos || text.size() != eq + 8 || text[eq + 1] != '#')
        return false;
    out.name = text.substr(0, eq);
    const long value = std::strtol(text.c_str() + eq + 2, nullptr, 16);
    out.r = static_cast<int>((value >> 16) & 0xFF);
    out.g = static_cast<int>((value >> 8) & 0xFF);
    out.b = static_cast<int>(value & 0xFF);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FILE.png [--min-fraction F] [--colour NAME=#RRGGBB]...\n", argv[0]);
        return 2;
    }
    double minFraction = 0.002;
    std::vector<Expected> expected;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--min-fraction" && i + 1 < argc) {
            minFraction = std::atof(argv[++i]);
        } else if (arg == "--colour" && i + 1 < argc) {
            Expected colour;
            if (!ParseColour(argv[++i], colour)) {
                std::fprintf(stderr, "bad colour %s (want NAME=#RRGGBB)\n", argv[i]);
                return 2;
            }
            expected.push_back(colour);
        } else {
            std::fprintf(stderr, "unknown argument %s\n", arg.c_str());
            return 2;
        }
    }
    SDL_Surface* loaded = IMG_Load(argv[1]);
    if (!loaded) {
        std::fprintf(stderr, "cannot read %s: %s\n", argv[1], IMG_GetError());
        return 1;
    }
    SDL_Surface* picture = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    if (!picture) {
        std::fprintf(stderr, "cannot convert %s: %s\n", argv[1], SDL_GetError());
        return 1;
    }
    std::map<uint32_t, long> distinct;
    const long total = static_cast<long>(picture->w) * picture->h;
    for (int y = 0; y < picture->h; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(
            static_cast<const unsigned char*>(picture->pixels) + y * picture->pitch);
        for (int x = 0; x < picture->w; ++x) {
            const uint32_t p = row[x] & 0xFFFFFFu;
            if (distinct.size() < 100000)
                ++distinct[p];
            const int r = static_cast<int>(p >> 16), g = static_cast<int>((p >> 8) & 0xFF),
                      b = static_cast<int>(p & 0xFF);
            for (Expected& colour : expected) {
                if (std::abs(r - colour.r) <= kTolerance && std::abs(g - colour.g) <= kTolerance &&
                    std::abs(b - colour.b) <= kTolerance)
                    ++colour.hits;
            }
        }
    }
    bool ok = true;
    std::printf("%s: %dx%d, %zu distinct colours\n", argv[1], picture->w, picture->h, distinct.size());
    if (distinct.size() < kMinDistinctColours) {
        std::printf("FAIL: the picture is blank (fewer than %zu colours)\n", kMinDistinctColours);
        ok = false;
    }
    for (const Expected& colour : expected) {
        const double fraction = static_cast<double>(colour.hits) / static_cast<double>(total);
        const bool seen = fraction >= minFraction;
        std::printf("%s %-8s %.4f of the pixels near #%02X%02X%02X\n", seen ? "ok  " : "FAIL",
                    colour.name.c_str(), fraction, colour.r, colour.g, colour.b);
        ok = ok && seen;
    }
    SDL_FreeSurface(picture);
    return ok ? 0 : 1;
}
