#pragma once
// UTF-8 to code points and back, for the text pipeline (fribidi and libthai work on code points,
// SDL_ttf on UTF-8). Malformed bytes become U+FFFD instead of being dropped silently.

#include <string>
#include <string_view>

namespace nibbora::Utf8 {

std::u32string Decode(std::string_view text);
std::string Encode(std::u32string_view text);

} // namespace nibbora::Utf8
