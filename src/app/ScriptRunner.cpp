/*
 * Runs commands given as JSON objects, one per line, and writes one JSON line in answer to each. A
 * LineSource supplies the lines from a file, a stream or standard input; Poll takes them, and
 * Execute finds the handler named by "cmd". The handler's Result is answered at once or kept as
 * the waiting command until its frames, seconds and condition are done. The caller polls in a
 * loop, running one frame for each RunFrame and stopping at Finished. No new line is read while a
 * command waits, so answers come in command order.
 */
#include "app/ScriptRunner.h"

#include "platform/Log.h"

#include <cerrno>
#include <fstream>
#include <iostream>
#include <poll.h>
#include <sstream>
#include <unistd.h>
#include <vector>

namespace nibbora {

// Index: [SECTION] Line sources, Runner, Basic commands

// [SECTION] Line sources

namespace {

// The longest wait or frame count one command may ask for: an hour of game time.
constexpr double kMaxWaitSeconds = 3600.0;
// 216000 frames, an hour at 60 per second. The error texts of "wait" and "frames" spell both
// limits out, so change them together.
constexpr int64_t kMaxFrames = 3600 * 60;
// A wait this close to its end counts as done (float frame lengths do not add up exactly).
constexpr double kWaitEpsilon = 1e-4;

class VectorLines final : public LineSource {
public:
    explicit VectorLines(std::vector<std::string> lines) : lines(std::move(lines)) {}
    std::optional<std::string> Next() override {
        if (next >= lines.size())
            return std::nullopt;
        return lines[next++];
    }
    bool AtEnd() const override { return next >= lines.size(); }

private:
    std::vector<std::string> lines;
    size_t next = 0;
};

// Next may block until the stream has a line. The end shows only when a read fails, so AtEnd is
// still false right after the last line; Poll asks it only after Next came back empty. The stream
// is held by reference and must outlive this object.
class StreamLines final : public LineSource {
public:
    explicit StreamLines(std::istream& in) : in(in) {}
    std::optional<std::string> Next() override {
        std::string line;
        if (ended || !std::getline(in, line)) {
            ended = true;
            return std::nullopt;
        }
        return line;
    }
    bool AtEnd() const override { return ended; }

private:
    std::istream& in;
    bool ended = false;
};

// Reads the descriptor itself and gathers bytes in its own buffer, so frames keep running while no
// command has arrived and half a line waits for its rest.
class NonBlockingStdin final : public LineSource {
public:
    std::optional<std::string> Next() override {
        Fill();
        const size_t end = buffer.find('\n');
        if (end == std::string::npos) {
            // Once input has ended, text without a closing newline is still handed out as the last
            // line.
            if (ended && !buffer.empty()) {
                std::string last;
                last.swap(buffer);
                return last;
            }
            return std::nullopt;
        }
        std::string line = buffer.substr(0, end);
        buffer.erase(0, end + 1);
        return line;
    }
    // Input may end with several lines still in the buffer, so both conditions are needed.
    bool AtEnd() const override { return ended && buffer.empty(); }

private:
    std::string buffer;
    bool ended = false;

    void Fill() {
        while (!ended) {
            pollfd descriptor{STDIN_FILENO, POLLIN, 0};
            // The zero timeout makes poll return at once. POLLHUP is accepted as well, because a
            // closed pipe may report nothing else and the read below has to run to notice the end.
            if (poll(&descriptor, 1, 0) <= 0 || !(descriptor.revents & (POLLIN | POLLHUP)))
                return;
            char chunk[4096];
            const ssize_t got = read(STDIN_FILENO, chunk, sizeof chunk);
            // Passing conditions, not the end of input: the next call tries again.
            if (got < 0 && (errno == EINTR || errno == EAGAIN))
                return;
            // Zero bytes is the end of input; other read errors are treated the same way.
            if (got <= 0) {
                ended = true;
                return;
            }
            buffer.append(chunk, static_cast<size_t>(got));
        }
    }
};

} // namespace

std::unique_ptr<LineSource> LineSource::FromFile(const std::filesystem::path& path, std::string& error) {
    // A directory opens as a stream that reads nothing: it would run as an empty script.
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        error = "the script " + path.string() + " is a directory, not a file of commands";
        return nullptr;
    }
    std::ifstream in(path);
    if (!in) {
        error = "cannot read the script " + path.string();
        return nullptr;
    }
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    // An ordinary end of file also leaves the stream failed, so only bad() points to a real read
    // error.
    if (in.bad()) {
        error = "reading the script " + path.string() + " failed";
        return nullptr;
    }
    return std::make_unique<VectorLines>(std::move(lines));
}

std::unique_ptr<LineSource> LineSource::FromStream(std::istream& in) {
    return std::make_unique<StreamLines>(in);
}

std::unique_ptr<LineSource> LineSource::FromStdinNonBlocking() {
    return std::make_unique<NonBlockingStdin>();
}

// [SECTION] Runner

ScriptRunner::Result ScriptRunner::Result::Ok(nlohmann::json data) {
    Result result;
    // Anything but an object is replaced by an empty one, since "ok" cannot be added by name to an
    // array or a number.
    result.answer = data.is_object() ? std::move(data) : nlohmann::json::object();
    result.answer["ok"] = true;
    return result;
}

ScriptRunner::Result ScriptRunner::Result::Error(const std::string& message) {
    Result result;
    result.answer = {{"ok", false}, {"error", message}};
    return result;
}

ScriptRunner::ScriptRunner(std::unique_ptr<LineSource> source_, std::ostream& out_)
    : source(std::move(source_)), out(out_) {}

// A name registered twice keeps the later handler.
void ScriptRunner::AddCommand(const std::string& name, Handler handler) {
    commands[name] = std::move(handler);
}

void ScriptRunner::Answer(const nlohmann::json& answer) {
    // Replacement characters instead of an exception for text that is not UTF-8.
    out << answer.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    // Flushed each time, so a program reading through a pipe gets the answer before it sends its
    // next command.
    out.flush();
}

ScriptRunner::Result ScriptRunner::Execute(const std::string& line) {
    // With exceptions turned off, bad text gives a discarded value, which matters because this
    // call stands outside the try below.
    const nlohmann::json command = nlohmann::json::parse(line, nullptr, false);
    if (command.is_discarded())
        return Result::Error("not JSON: " + line.substr(0, 200));
    if (!command.is_object())
        return Result::Error("a command is a JSON object");
    const auto name = command.find("cmd");
    if (name == command.end() || !name->is_string())
        return Result::Error("no \"cmd\" string");
    const auto handler = commands.find(name->get<std::string>());
    if (handler == commands.end())
        return Result::Error("unknown command \"" + name->get<std::string>() + "\"");
    try {
        return handler->second(command);
    } catch (const std::exception& e) {
        // A handler's bug must not end the session; the command is reported as failed.
        Log::Error("Driver command {} failed: {}", name->get<std::string>(), e.what());
        return Result::Error(std::string("command failed: ") + e.what());
    }
}

// Keeps answering commands within one call until one needs a frame or no line is ready.
ScriptRunner::Status ScriptRunner::Poll(float frameSeconds) {
    while (true) {
        if (waiting) {
            // Frames are used up first, then seconds, then `advance` is asked once per call until
            // it returns true. For a wait of 0.05 s at 1/60 s per frame, three calls return
            // RunFrame, and the fourth finds the rest under kWaitEpsilon and answers with "frames"
            // 3.
            if (waiting->frames > 0) {
                --waiting->frames;
                ++framesRun;
                return Status::RunFrame;
            }
            if (waiting->seconds > kWaitEpsilon) {
                waiting->seconds -= frameSeconds;
                ++framesRun;
                return Status::RunFrame;
            }
            if (waiting->advance && !waiting->advance()) {
                ++framesRun;
                return Status::RunFrame;
            }
            // `finish` is called only now, so its answer can describe the state after the wait.
            nlohmann::json answer = waiting->finish ? waiting->finish() : waiting->answer;
            // Adds true only where "ok" is absent, so a `finish` that reports failure keeps its
            // false.
            answer["ok"] = answer.value("ok", true);
            if (!answer.contains("frames"))
                answer["frames"] = framesRun;
            Answer(answer);
            waiting.reset();
        }
        // No line does not mean the end: with non-blocking input the game goes on running frames
        // until more text comes.
        const std::optional<std::string> line = source->Next();
        if (!line)
            return source->AtEnd() ? Status::Finished : Status::RunFrame;
        if (line->find_first_not_of(" \t\r") == std::string::npos)
            continue;
        Result result = Execute(*line);
        // The wait starts in this same call through the `continue`. A "wait" of 0 seconds or 0
        // "frames" asks for nothing and is answered straight away.
        if (result.frames > 0 || result.seconds > 0.0 || result.advance) {
            framesRun = 0;
            waiting = std::move(result);
            continue;
        }
        Answer(result.finish ? result.finish() : result.answer);
    }
}

// [SECTION] Basic commands

void ScriptRunner::AddBasicCommands(
    std::function<bool(const std::filesystem::path&, std::string&)> screenshot) {
    AddCommand("wait", [](const nlohmann::json& command) {
        const auto seconds = command.find("seconds");
        // The type is tested before the value is read, since reading a number out of another type
        // would throw.
        if (seconds == command.end() || !seconds->is_number() || seconds->get<double>() < 0.0 ||
            seconds->get<double>() > kMaxWaitSeconds)
            return Result::Error("wait needs \"seconds\" from 0 to 3600");
        Result result = Result::Ok({{"seconds", seconds->get<double>()}});
        result.seconds = seconds->get<double>();
        return result;
    });
    AddCommand("frames", [](const nlohmann::json& command) {
        const auto n = command.find("n");
        if (n == command.end() || !n->is_number_integer() || n->get<int64_t>() < 0 ||
            n->get<int64_t>() > kMaxFrames)
            return Result::Error("frames needs an integer \"n\" from 0 to 216000");
        Result result = Result::Ok({{"frames", n->get<int64_t>()}});
        // The limit checked above is far below what an int holds, so the cast loses nothing.
        result.frames = static_cast<int>(n->get<int64_t>());
        return result;
    });
    AddCommand("screenshot", [screenshot = std::move(screenshot)](const nlohmann::json& command) {
        const auto path = command.find("path");
        if (path == command.end() || !path->is_string() || path->get<std::string>().empty())
            return Result::Error("screenshot needs a \"path\"");
        std::string error;
        // Covers both a missing callback and one that failed; the general message is used when no
        // reason was given.
        if (!screenshot || !screenshot(path->get<std::string>(), error))
            return Result::Error(error.empty() ? "no screen to take a picture of" : error);
        return Result::Ok({{"path", path->get<std::string>()}});
    });
}

} // namespace nibbora
