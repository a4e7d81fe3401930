/*
 * Registers one stderr logger under a fixed name and makes it spdlog's default; a repeated call
 * only resets pattern and level.
 */
#include "platform/Log.h"

#include <spdlog/sinks/stdout_color_sinks.h>

namespace nibbora::Log {

void Init(bool verbose) {
    auto logger = spdlog::get("nibbora");
    if (!logger) {
        logger = spdlog::stderr_color_mt("nibbora");
        spdlog::set_default_logger(logger);
    }
    spdlog::set_pattern("[%H:%M:%S.%e] [%^%l%$] %v");
    spdlog::set_level(verbose ? spdlog::level::debug : spdlog::level::info);
}

} // namespace nibbora::Log
