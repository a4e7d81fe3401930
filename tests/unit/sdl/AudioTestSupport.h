#pragma once
// Helpers for the audio tests: a tiny clip folder and a log that counts warnings.

#include <spdlog/sinks/ringbuffer_sink.h>
#include <spdlog/spdlog.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace nibbora::test {

// A folder with a short effect, a one-second loop and a broken file, removed at the end.
class ClipFolder {
public:
    ClipFolder()
        : path(std::filesystem::temp_directory_path() / ("nibbora-clips-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(path);
        Write("tick.json", R"({"tempo": 60, "tracks": [{"notes": "A5:0.05"}]})");
        Write("hum.json", R"({"tempo": 60, "loop": true, "tracks": [{"notes": "A3:1"}]})");
        Write("broken.json", R"({"tempo": 60, "tracks": [{"notes": "Z9"}]})");
    }
    ~ClipFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    const std::filesystem::path path;

private:
    void Write(const std::string& name, const std::string& text) { std::ofstream(path / name) << text; }
};

// Routes the log into memory for the test's lifetime and counts its warnings.
class CapturedLog {
public:
    CapturedLog()
        : previous(spdlog::default_logger()), sink(std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(256)) {
        spdlog::set_default_logger(std::make_shared<spdlog::logger>("captured", sink));
        spdlog::set_level(spdlog::level::debug);
    }
    ~CapturedLog() { spdlog::set_default_logger(previous); }

    int Count(spdlog::level::level_enum level, const std::string& containing = "") const {
        int count = 0;
        for (const auto& message : sink->last_raw()) {
            if (message.level == level &&
                std::string(message.payload.data(), message.payload.size()).find(containing) !=
                    std::string::npos)
                ++count;
        }
        return count;
    }

private:
    std::shared_ptr<spdlog::logger> previous;
    std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> sink;
};

} // namespace nibbora::test
