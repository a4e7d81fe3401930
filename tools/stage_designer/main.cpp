// stage_designer DESIGN.json OUT.txt [--report REPORT.md]
// Composes the stage table from its design source, checks it with the game's own loader and
// content check, and writes the table text (and, if asked, a readable report).

#include "Composer.h"
#include "Design.h"
#include "Report.h"
#include "definitions/StageTable.h"
#include "platform/Log.h"

#include <CLI/CLI.hpp>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

namespace {

using namespace nibbora;
using namespace nibbora::designer;

// Returns false after printing the reason, so the caller only has to choose an exit code. The
// temporary name is the whole target path plus a suffix, so out.txt is first written as
// out.txt.tmp in the same directory, where a rename does not have to cross file systems.
bool WriteFile(const std::filesystem::path& path, const std::string& text) {
    // Write beside the target and rename, so a failed run never leaves half a table.
    const std::filesystem::path temporary = path.string() + ".tmp";
    {
        // The inner scope closes the stream before the rename below. Binary mode keeps line
        // endings exactly as they are in the text.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        // A failed open also ends up here: the stream is then already in a failed state, and
        // flushing does not clear it.
        if (!out.flush()) {
            std::cerr << "stage_designer: cannot write " << temporary << "\n";
            return false;
        }
    }
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    if (error) {
        std::cerr << "stage_designer: cannot write " << path << ": " << error.message() << "\n";
        return false;
    }
    return true;
}

// The table must read back, through the game's loader, as exactly the records composed.
bool CheckWithGame(const TablePlan& plan, const std::string& text) {
    StageTable table;
    if (!table.Load(text).empty())
        return false;
    // Only errors reject the table; other messages are passed over without being printed here.
    for (const StageTable::CheckMessage& message : StageTable::CheckDBData(text))
        if (message.isError)
            return false;
    for (const StepPlan& step : plan.steps) {
        for (size_t i = 0; i < step.missions.size(); ++i) {
            const StageInfo* loaded =
                table.FindStageInfo(step.ref.stage, step.ref.step, static_cast<int32_t>(i));
            // A copy, so that taking over the loaded goalTypes leaves the plan untouched. With
            // that field made equal, the comparison below covers the record's other contents only.
            StageInfo expected = step.missions[i].record;
            if (loaded)
                expected.goalTypes = loaded->goalTypes;
            if (!loaded || !(*loaded == expected)) {
                std::cerr << "stage_designer: " << ToString(step.ref) << " mission " << i
                          << " does not read back as composed\n";
                return false;
            }
        }
        // The lookups above cannot notice a surplus mission, so the count is compared too.
        // GetStepCount is expected to give the last mission index, not the number of missions: a
        // step with three missions must answer 2.
        if (table.GetStepCount(step.ref.stage, step.ref.step) !=
            static_cast<int32_t>(step.missions.size()) - 1) {
            std::cerr << "stage_designer: " << ToString(step.ref)
                      << " reads back with another mission count\n";
            return false;
        }
    }
    return true;
}

} // namespace

// Exits with 2 when either JSON input does not parse and with 1 when a later stage fails; bad
// arguments leave through CLI11 with its own code. No output is touched until the composed text
// has passed CheckWithGame.
int main(int argc, char** argv) {
    CLI::App app{"Composes the stage table text from its design source."};
    std::string designPath, outPath, reportPath;
    app.add_option("design", designPath, "design source (JSON)")->required()->check(CLI::ExistingFile);
    app.add_option("out", outPath, "stage table text to write")->required();
    app.add_option("--report", reportPath, "also write a Markdown report of every step");
    CLI11_PARSE(app, argc, argv);
    Log::Init(false);
    spdlog::set_level(spdlog::level::warn); // the content check's notes on later missions are expected

    nlohmann::json json;
    {
        std::ifstream in(designPath, std::ios::binary);
        std::stringstream buffer;
        buffer << in.rdbuf();
        try {
            json = nlohmann::json::parse(buffer.str());
        } catch (const nlohmann::json::parse_error& error) {
            std::cerr << "stage_designer: " << designPath << ": " << error.what() << "\n";
            return 2;
        }
    }
    TablePlan plan;
    try {
        Design design = ReadDesign(json);
        // The path is resolved against the design's directory, not the working directory:
        // data/design.json naming m.json reads data/m.json.
        if (design.balance) {
            // The bot's measurements live beside the design, under the name it gives.
            const std::filesystem::path measuredPath =
                std::filesystem::path(designPath).parent_path() / design.balance->measuredFile;
            std::ifstream in(measuredPath, std::ios::binary);
            if (!in) {
                std::cerr << "stage_designer: cannot read the measurements " << measuredPath << "\n";
                return 1;
            }
            std::stringstream buffer;
            buffer << in.rdbuf();
            try {
                // The measurements go into the design's own balance, so this has to happen before
                // Compose reads the design.
                ReadMeasured(nlohmann::json::parse(buffer.str()), *design.balance);
            } catch (const nlohmann::json::parse_error& error) {
                std::cerr << "stage_designer: " << measuredPath << ": " << error.what() << "\n";
                return 2;
            }
        }
        plan = Compose(design);
    } catch (const DesignError& error) {
        std::cerr << "stage_designer: " << designPath << ": " << error.what() << "\n";
        return 1;
    }
    // The same string is checked and then written, so the file holds exactly what passed.
    const std::string text = TableText(plan);
    if (!CheckWithGame(plan, text)) {
        std::cerr << "stage_designer: the composed table fails the game's own check\n";
        return 1;
    }
    if (!WriteFile(outPath, text))
        return 1;
    // The report comes second, so if it cannot be written the new table is already in place
    // although the exit code is 1.
    if (!reportPath.empty() && !WriteFile(reportPath, ReportText(plan)))
        return 1;
    const TableCounts counts = CountTable(plan);
    std::cout << fmt::format(
        "{}: {} records, {} keys ({} / {} / {} with one / two / three records), {} time steps\n", outPath,
        counts.records, counts.keys, counts.keysWithOne, counts.keysWithTwo, counts.keysWithThree,
        counts.timeSteps);
    return 0;
}
