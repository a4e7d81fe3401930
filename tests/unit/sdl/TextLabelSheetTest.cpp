// Draws one short and one wrapped label per language into labels.png beside the test executable
// (the build folder), the picture to look at when fonts or shaping change.
#include "platform/sdl/TextRenderer.h"
#include "unit/sdl/TextSamples.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace nibbora {
namespace {

// The link resolves to the running binary on Linux, so the picture's place does not depend on the
// working directory. If the link cannot be read, the bare name is returned and the file lands in
// the working directory instead.
std::string BesideExecutable(const std::string& name) {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? name : (exe.parent_path() / name).string();
}

TEST(TextLabelSheet, GivenEveryLanguage_WhenDrawnOnASheet_ThenThePngIsWritten) {
    TextRenderer renderer(1.0f);
    const int width = 760;
    const int rowHeight = 150;
    const auto& samples = test::LanguageSamples();
    // The height follows the sample table: fifteen languages give 15 * 150 = 2250 pixels. This
    // surface is made here, so the test frees it at the end.
    SDL_Surface* sheet = SDL_CreateRGBSurfaceWithFormat(
        0, width, rowHeight * static_cast<int>(samples.size()), 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(sheet, nullptr);
    SDL_FillRect(sheet, nullptr, SDL_MapRGBA(sheet->format, 24, 28, 60, 255));
    int y = 0;
    for (const auto& sample : samples) {
        // Two pixels shorter than the row, so a strip of the darker background separates the
        // languages.
        SDL_Rect band{0, y, width, rowHeight - 2};
        SDL_FillRect(sheet, &band, SDL_MapRGBA(sheet->format, 36, 42, 90, 255));
        TextStyle code;
        code.pixelSize = 18;
        code.align = TextAlign::Left;
        code.color = {0.7f, 0.8f, 1.0f, 1.0f};
        TextStyle title;
        title.pixelSize = 40;
        title.bold = true;
        title.color = {1.0f, 0.85f, 0.2f, 1.0f};
        title.outlinePixels = 3;
        title.outlineColor = {0.35f, 0.1f, 0.0f, 1.0f};
        TextStyle body;
        body.pixelSize = 24;
        body.wrapWidthPixels = 520;
        // Render hands out surfaces that its cache keeps, so they are blitted below but not freed.
        // The code label is drawn as English whatever the row's language is, since it is plain
        // Latin text.
        const std::vector<std::pair<SDL_Surface*, SDL_Rect>> parts = {
            {renderer.Render(sample.code, "en", code), {8, y + 8, 0, 0}},
            {renderer.Render(sample.stageClear, sample.code, title), {100, y + 4, 0, 0}},
            {renderer.Render(sample.sentence, sample.code, body), {100, y + 64, 0, 0}},
        };
        // Each pair is copied because SDL_BlitSurface writes the clipped rectangle back into its
        // destination argument, which a reference into the const vector would not allow.
        for (auto [surface, place] : parts) {
            ASSERT_NE(surface, nullptr) << sample.code;
            // With blending on, the transparent parts of a label let the band show through instead
            // of overwriting it.
            SDL_SetSurfaceBlendMode(surface, SDL_BLENDMODE_BLEND);
            SDL_BlitSurface(surface, nullptr, sheet, &place);
        }
        y += rowHeight;
    }
    EXPECT_EQ(IMG_SavePNG(sheet, BesideExecutable("labels.png").c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(sheet);
}

// The scripts that go wrong most easily, at output scale 2 as on a HiDPI screen.
TEST(TextLabelSheet, GivenHiDpiScale_WhenComplexScriptsAreDrawn_ThenTheDetailPngIsWritten) {
    TextRenderer renderer(2.0f);
    const std::vector<std::pair<std::string, std::string>> labels = {
        {"th", "ยินดีด้วย! คุณเปิดกลุ่มดาวใหม่แล้ว"},
        {"ar", "تهانينا! لقد فتحت كوكبة جديدة في المرحلة 12"},
        {"ar", "اضغط على Play للبدء (3 مرات)"},
        {"vi", "Chúc mừng! Bạn đã mở một chòm sao mới"},
        {"ja", "新しいアイテムが使えるようになりました"},
        {"ko", "스테이지 클리어! 점수 1,250"},
    };
    // Six labels at 110 pixels each make the sheet 660 high. Drawing starts at y = 10, so the last
    // label begins at 560.
    SDL_Surface* sheet = SDL_CreateRGBSurfaceWithFormat(0, 1000, 110 * static_cast<int>(labels.size()), 32,
                                                        SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(sheet, nullptr);
    SDL_FillRect(sheet, nullptr, SDL_MapRGBA(sheet->format, 250, 250, 245, 255));
    int y = 10;
    for (const auto& [code, text] : labels) {
        SDL_Surface* surface =
            renderer.Render(text, code, 22, {0.1f, 0.1f, 0.2f, 1.0f}, 440, TextAlign::Left);
        ASSERT_NE(surface, nullptr) << code;
        SDL_SetSurfaceBlendMode(surface, SDL_BLENDMODE_BLEND);
        // Width and height can stay zero: a blit takes the position from this rectangle and the
        // size from the source surface.
        SDL_Rect place{10, y, 0, 0};
        SDL_BlitSurface(surface, nullptr, sheet, &place);
        y += 110;
    }
    EXPECT_EQ(IMG_SavePNG(sheet, BesideExecutable("labels-hidpi.png").c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(sheet);
}

} // namespace
} // namespace nibbora
