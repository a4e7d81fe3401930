#pragma once
// The driver: reads JSON Lines commands and answers each with one JSON line, in the window and
// headless alike. Commands live in a table (AddCommand), so every subsystem adds its own.
//
// The host calls Poll before each frame. Commands that take no time answer at once; "wait" and
// "frames" hand back frames to run and answer once they have run. Answers are
// {"ok":true,...} or {"ok":false,"error":"..."}; bad input (bad JSON, no or unknown "cmd", bad
// arguments) is answered with an error and changes nothing.

#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace nibbora {

/// Where command lines come from.
class LineSource {
public:
    virtual ~LineSource() = default;
    /// The next line, or none when no line is ready now (then see AtEnd).
    virtual std::optional<std::string> Next() = 0;
    /// True once every line has been read.
    virtual bool AtEnd() const = 0;

    /// All lines of a file, read at once; null with the reason in `error` when it cannot be read.
    static std::unique_ptr<LineSource> FromFile(const std::filesystem::path& path, std::string& error);
    /// Lines of a stream, waiting for each (headless: nothing else happens meanwhile).
    static std::unique_ptr<LineSource> FromStream(std::istream& in);
    /// Standard input without waiting: a window keeps drawing while no command has come.
    static std::unique_ptr<LineSource> FromStdinNonBlocking();
};

class ScriptRunner {
public:
    /// A command's outcome: an answer now, or an answer after frames have run.
    struct Result {
        nlohmann::json answer = {{"ok", true}};
        int frames = 0;       ///< frames to run before answering
        double seconds = 0.0; ///< game seconds to run before answering (frames of the host's length)
        /// Builds the answer once the frames have run (replaces `answer`); may be empty.
        std::function<nlohmann::json()> finish;
        /// Called before each frame once `frames` and `seconds` have run: false asks for one more
        /// frame, true ends the command. For commands that watch the game or act over several
        /// frames (until, chain); may be empty.
        std::function<bool()> advance;

        static Result Ok(nlohmann::json data = nlohmann::json::object());
        static Result Error(const std::string& message);
    };
    using Handler = std::function<Result(const nlohmann::json& command)>;

    /// Answers go to `out`, one line each, flushed.
    ScriptRunner(std::unique_ptr<LineSource> source, std::ostream& out);

    /// Registers (or replaces) the handler of {"cmd": name, ...}.
    void AddCommand(const std::string& name, Handler handler);
    bool HasCommand(const std::string& name) const { return commands.count(name) != 0; }

    /// Adds "wait" {"seconds": X}, "frames" {"n": N} and "screenshot" {"path": P}. `screenshot`
    /// writes the current frame to a PNG file and returns false with a reason when it cannot.
    void AddBasicCommands(std::function<bool(const std::filesystem::path&, std::string&)> screenshot);

    enum class Status {
        RunFrame, ///< run one frame, then Poll again
        Finished, ///< every command has been answered and the input has ended
    };
    /// Before each frame of `frameSeconds`: counts down a running wait, answers it when done,
    /// then runs commands until one needs frames or no line is ready.
    Status Poll(float frameSeconds);

    /// Runs one command line now and returns its answer (no frames run: a wait answers at once
    /// with what it would do). For tests and tools.
    Result Execute(const std::string& line);

private:
    std::unique_ptr<LineSource> source;
    std::ostream& out;
    std::map<std::string, Handler, std::less<>> commands;
    std::optional<Result> waiting;
    int framesRun = 0;

    void Answer(const nlohmann::json& answer);
};

} // namespace nibbora
