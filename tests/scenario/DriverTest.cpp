// The headless driver as a bot or a test uses it: a whole step played from its start to the
// result panel by a scripted policy, the same script answered byte for byte the same, and bad
// commands refused without a change to the game.

#include "app/DriverCommands.h"
#include "app/HeadlessGame.h"
#include "board/GameMaster.h"
#include "presentation/UIManager.h"
#include "profile/PlayerInfoManager.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <functional>
#include <sstream>
#include <unistd.h>

namespace nibbora::test {
namespace {

using nlohmann::json;

// Lines handed over one at a time, as a bot writing to the driver's standard input would.
class QueuedLines final : public LineSource {
public:
    // Send adds at the back and the runner takes from the front, so commands run in the order they
    // were sent.
    std::deque<std::string> lines;
    std::optional<std::string> Next() override {
        // An empty queue means that no line has come yet, not that the input is over.
        if (lines.empty()) {
            return std::nullopt;
        }
        // Moved out before pop_front, which destroys the string in the queue.
        std::string line = std::move(lines.front());
        lines.pop_front();
        return line;
    }
    // Stays false even with an empty queue, so the runner goes on polling between two calls of
    // Send.
    bool AtEnd() const override { return false; }
};

// The driver in-process: each Send runs frames until the command has answered.
class Driver {
public:
    explicit Driver(uint64_t seed, std::filesystem::path profileDir = {})
        : game(Options(seed, std::move(profileDir))) {
        auto source = std::make_unique<QueuedLines>();
        // Kept before the source is handed over, because the runner owns it from the next line on
        // and the queue could not be reached any more.
        lines = source.get();
        runner = std::make_unique<ScriptRunner>(std::move(source), out);
        runner->AddBasicCommands({});
        commands = std::make_unique<DriverCommands>(game);
        commands->AddTo(*runner);
    }

    // Queues one line and runs the game until its answer is complete. One command is in flight at
    // a time, so whatever is written meanwhile belongs to it.
    json Send(const std::string& line) {
        script += line + "\n";
        lines->lines.push_back(line);
        // Marks where the earlier answers end; only the text after it is parsed.
        const size_t before = out.str().size();
        // At most 36000 frames, ten minutes of play, so that a command that never answers fails
        // the test instead of hanging it.
        for (int frame = 0; frame < 60 * 600; ++frame) {
            // Polled before the frame is run: a command that answers at once costs the game no
            // time, which the tests comparing the state before and after depend on.
            runner->Poll(Engine::kHeadlessFrameSeconds);
            const std::string written = out.str();
            // An answer counts only once its closing newline is there; parsing a half-written line
            // would throw.
            if (written.size() > before && written.back() == '\n') {
                return json::parse(written.substr(before));
            }
            game.RunFrames(1);
        }
        // Not fatal, since the function must return a value; the empty object lets the caller go
        // on to its own checks.
        ADD_FAILURE() << "no answer to " << line;
        return json::object();
    }
    json SendJson(const json& command) { return Send(command.dump()); }

    // Declared before the runner and the commands, and therefore destroyed after them: the
    // commands hold on to the game, and the runner writes to the stream below.
    HeadlessGame game;
    std::string script; ///< every line sent
    std::ostringstream out;

private:
    // Static because it is called in the initialiser of the game, before the other members exist.
    static HeadlessGameOptions Options(uint64_t seed, std::filesystem::path profileDir) {
        HeadlessGameOptions options;
        options.seed = seed;
        options.profileDir = std::move(profileDir);
        return options;
    }

    // Not owned: valid as long as the runner, which holds the source, is alive.
    QueuedLines* lines = nullptr;
    std::unique_ptr<ScriptRunner> runner;
    std::unique_ptr<DriverCommands> commands;
};

// The simple policy: the longest path of touching balls of one colour (up to twelve), found
// on the state answer's positions; a lone bomb when no chain of three is left.
std::vector<int64_t> ChooseChain(const json& state) {
    struct Item {
        int64_t id;
        std::string kind;
        double x, y;
    };
    std::vector<Item> items;
    for (const json& ball : state["balls"]) {
        // Balls in the middle of their pop are still listed in the state and cannot be chained.
        if (!ball["isDead"].get<bool>()) {
            items.push_back({ball["id"].get<int64_t>(), ball["ballType"].get<std::string>(),
                             ball["x"].get<double>(), ball["y"].get<double>()});
        }
    }
    // The names must match the ballType text of the state answer letter for letter. A kind not
    // listed here, such as a bomb, never begins a path.
    const std::set<std::string> colours = {"Yellow", "Green", "Red", "Puple", "Blue"};
    std::vector<size_t> best;
    std::vector<size_t> path;
    std::vector<bool> used(items.size(), false);
    // Searches depth first and undoes each step on the way back. It is a std::function because the
    // lambda has to call itself.
    std::function<void()> extend = [&] {
        // Strictly longer, so the first of several equally long paths wins and the same state
        // leads to the same choice, as the replay test needs.
        if (path.size() > best.size()) {
            best = path;
        }
        // Ends this path only; other branches from the same start are still tried, and the loop
        // below then begins no further start.
        if (path.size() >= 12) {
            return;
        }
        const Item& last = items[path.back()];
        for (size_t i = 0; i < items.size(); ++i) {
            const double dx = items[i].x - last.x;
            const double dy = items[i].y - last.y;
            // Compares squares to spare the root: offsets of 0.9 and 0.7 give 1.30, within 1.44,
            // while 1.0 and 0.7 give 1.49 and do not touch. Matching the last ball's kind is
            // enough, as the first one fixed the colour.
            if (!used[i] && items[i].kind == last.kind && dx * dx + dy * dy <= 1.2 * 1.2) {
                used[i] = true;
                path.push_back(i);
                extend();
                // The ball is taken off the path and freed, so that another route may pass through
                // it.
                path.pop_back();
                used[i] = false;
            }
        }
    };
    for (size_t start = 0; start < items.size() && best.size() < 12; ++start) {
        if (colours.contains(items[start].kind)) {
            used[start] = true;
            path = {start};
            extend();
            used[start] = false;
        }
    }
    std::vector<int64_t> ids;
    // Three is the shortest chain the policy plays; a shorter path counts as none.
    if (best.size() >= 3) {
        for (size_t i : best) {
            ids.push_back(items[i].id);
        }
        return ids;
    }
    for (const Item& item : items) {
        if (item.kind == "Bomb") {
            return {item.id};
        }
    }
    // Empty here: neither a chain nor a bomb, which the caller takes as a sign to wait.
    return ids;
}

/// Plays the started step with the policy until the play ends; false if the driver refused.
bool PlayOut(Driver& driver, int maxMoves = 80) {
    for (int move = 0; move < maxMoves; ++move) {
        const json ready = driver.Send(R"({"cmd":"until","flag":"isPlayable","value":true,"timeout":20})");
        // Read even when the wait above failed, because the play may have ended during it.
        const json state = driver.Send(R"({"cmd":"state"})");
        if (!state["play"]["isGameMode"].get<bool>()) {
            return true;
        }
        if (!ready["ok"].get<bool>()) {
            continue; // the board closed for the clear or the limit: the loop sees the end
        }
        const std::vector<int64_t> chain = ChooseChain(state);
        if (chain.empty()) {
            // Gives the board a second to change before the next look. The pass still counts
            // towards maxMoves, so a stuck board cannot loop for ever.
            driver.Send(R"({"cmd":"wait","seconds":1})");
            continue;
        }
        const json answer = driver.SendJson(json{{"cmd", "chain"}, {"balls", chain}});
        if (!answer["ok"].get<bool>()) {
            // Read right after the refusal, so that the failure shows the play as the driver saw
            // it.
            const json after = driver.Send(R"({"cmd":"state"})")["play"];
            ADD_FAILURE() << answer.dump() << after.dump();
            return false;
        }
        driver.Send(R"({"cmd":"until","flag":"isDestroyPlaying","value":false,"timeout":10})");
        // A blast may still be coming for the next chain's balls.
        driver.Send(R"({"cmd":"until","flag":"isBombPlaying","value":false,"timeout":10})");
    }
    // The moves ran out with the play still open; the callers treat this like a refusal.
    return false;
}

TEST(DriverTest, GivenAScriptedPolicy_WhenItPlaysAStep_ThenThePlayEndsOnTheClearPanelWithItsRecords) {
    // On the heap so that it can be destroyed before the replays, while the test goes on.
    auto driver = std::make_unique<Driver>(7);
    ASSERT_TRUE(driver->Send(R"({"cmd":"start","stage":1,"step":2})")["ok"].get<bool>());
    ASSERT_TRUE(PlayOut(*driver));
    driver->Send(R"({"cmd":"wait","seconds":1})");

    const json panel = driver->Send(R"({"cmd":"ui","name":"objGameClearFrame"})");
    ASSERT_TRUE(panel["ok"].get<bool>()) << panel.dump();
    EXPECT_TRUE(panel["active"].get<bool>()) << "the step ends cleared, on its result panel";
    const json prefs = driver->Send(R"({"cmd":"prefs"})");
    // The key is built from stage 1 and step 2 as 102. The default of 0 makes a missing record
    // fail.
    EXPECT_GE(prefs["plain"].value("Stage_102_Star", 0), 1) << prefs.dump();
    // The default of -1 tells a record that was never written from a stored count of zero.
    EXPECT_EQ(prefs["plain"].value("FailCount", -1), 0);
    EXPECT_GT(prefs["protected"].value("Gold", 0), 0) << "star and fever gold";

    // The same script with the same seed answers the same, line for line. One game at a time:
    // the managers of a scene are found through their class.
    const std::string firstAnswers = driver->out.str();
    // Copied out together with the answers, as both live in the driver that is about to go.
    const std::string script = driver->script;
    driver.reset();
    // The second run would also catch something left behind in the process by the first replay.
    for (int run = 0; run < 2; ++run) {
        std::ostringstream answers;
        std::istringstream lines(script);
        DriverSessionOptions options;
        // Must equal the seed given to the driver above, or the boards would differ from the first
        // move.
        options.seed = 7;
        EXPECT_EQ(RunDriverSession(options, LineSource::FromStream(lines), answers), 0);
        EXPECT_EQ(answers.str(), firstAnswers) << "run " << run;
    }
}

TEST(DriverTest, GivenTheTimeRankMode_WhenThePolicyPlaysItOut_ThenItsResultIsTheBestInTheNextSessionToo) {
    // The process id keeps test runs going on at the same time out of each other's profile.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("nibbora-driver-rank-" + std::to_string(::getpid()));
    // A folder left by an earlier process with the same id would bring in an old best score.
    std::filesystem::remove_all(dir);
    int32_t score = 0;
    {
        Driver driver(5, dir);
        ASSERT_TRUE(driver.Send(R"({"cmd":"start","stage":99,"step":2})")["ok"].get<bool>());
        ASSERT_TRUE(PlayOut(driver, 400)); // a chain every half second or so for a minute
        driver.Send(R"({"cmd":"wait","seconds":3})");
        const json play = driver.Send(R"({"cmd":"state"})")["play"];
        EXPECT_EQ(play["rankGameType"], "Time");
        EXPECT_EQ(play["leftTime"], 0) << "the 60 seconds are spent";
        EXPECT_TRUE(play["isStageClear"].get<bool>());
        score = play["score"].get<int32_t>();
        // With a score of zero, the later comparisons with the stored best could pass on default
        // values.
        ASSERT_GT(score, 0);
        EXPECT_EQ(play["rankGameBest"], score);
        EXPECT_TRUE(driver.Send(R"({"cmd":"ui","name":"objRankGameClearFrame"})")["active"].get<bool>());
        EXPECT_EQ(driver.Send(R"({"cmd":"ui","name":"textRankGameScoreClear"})")["text"],
                  std::to_string(score));
        EXPECT_EQ(driver.Send(R"({"cmd":"prefs"})")["plain"].value("RankTimeMaxScore", -1), score);
        const std::vector<std::string> heard = driver.game.Audio().PlayedClips();
        // Gives the place of a clip's first playing, or the length of the record if it was never
        // heard.
        const auto at = [&heard](const char* clip) {
            return std::find(heard.begin(), heard.end(), clip) - heard.begin();
        };
        EXPECT_LT(at("bgmStageClear"), at("bgmRankBest")) << "the win text, then the new best's jingle";
        // Needed beside the check above, which would also hold if the best jingle had never been
        // played.
        EXPECT_LT(at("bgmRankBest"), static_cast<long>(heard.size()));
        EXPECT_EQ(at("bgmRankWin"), static_cast<long>(heard.size())) << "not the jingle without a best";
    }

    // Each start takes the map's way in, with its fade: the play is read once it is open.
    std::istringstream lines(R"({"cmd":"start","stage":99,"step":2})"
                             "\n"
                             R"({"cmd":"until","flag":"isGameMode","value":true,"timeout":10})"
                             "\n"
                             R"({"cmd":"state"})"
                             "\n"
                             R"({"cmd":"start","stage":99,"step":3})"
                             "\n"
                             R"({"cmd":"until","flag":"isGameMode","value":true,"timeout":10})"
                             "\n"
                             R"({"cmd":"state"})"
                             "\n");
    std::ostringstream answers;
    DriverSessionOptions options;
    options.seed = 5;
    options.profileDir = dir;
    ASSERT_EQ(RunDriverSession(options, LineSource::FromStream(lines), answers), 0);
    std::vector<json> replies;
    std::istringstream answerLines(answers.str());
    for (std::string line; std::getline(answerLines, line);) {
        replies.push_back(json::parse(line));
    }
    // One reply per command; the state answers are at indexes 2 and 5, each after a start and a
    // wait.
    ASSERT_EQ(replies.size(), 6u) << answers.str();
    EXPECT_EQ(replies[2]["play"]["rankGameBest"], score) << "the stored best, loaded at the start";
    EXPECT_EQ(replies[2]["play"]["scoreMax"], score) << "and the score scale of the mode";
    const json survive = replies[5]["play"];
    EXPECT_EQ(survive["rankGameType"], "Survive");
    EXPECT_EQ(survive["rankGameSurviveLevel"], 1);
    EXPECT_EQ(survive["rankGameSurviveScore"], 250);
    // The Survive mode has a best of its own: the score just stored for the Time mode must not
    // appear here.
    EXPECT_EQ(survive["rankGameBest"], 0);
    std::filesystem::remove_all(dir);
}

// What a player hears over a whole step, as the audio command and the silent device's record
// tell it: the play's music from the start, the chain's sounds at its moments, the clear sound
// over the music, the fever-over sound once the music stopped, then the win jingle.
TEST(DriverTest, GivenAStepPlayedOut_WhenTheAudioIsRead_ThenEachSoundCameAtItsMoment) {
    Driver driver(7);
    driver.Send(R"({"cmd":"start","stage":1,"step":2})");
    driver.Send(R"({"cmd":"until","flag":"isPlayable","value":true,"timeout":20})");
    // Read before any chain, so the music and the switches are those of an untouched play.
    const json opening = driver.Send(R"({"cmd":"audio"})");
    ASSERT_TRUE(opening["ok"].get<bool>()) << opening.dump();
    EXPECT_EQ(opening["music"], "bgmMainGame");
    EXPECT_EQ(opening["musicVolume"], 1.0);
    EXPECT_TRUE(opening["musicLoop"].get<bool>());
    EXPECT_FALSE(opening["isWarningPlaying"].get<bool>());
    EXPECT_TRUE(opening["isMusicOn"].get<bool>());
    EXPECT_TRUE(opening["isSEOn"].get<bool>());

    const json state = driver.Send(R"({"cmd":"state"})");
    const std::vector<int64_t> chain = ChooseChain(state);
    ASSERT_GE(chain.size(), 3u);
    driver.SendJson(json{{"cmd", "chain"}, {"balls", chain}});
    driver.Send(R"({"cmd":"until","flag":"isDestroyPlaying","value":false,"timeout":10})");
    const json afterChain = driver.Send(R"({"cmd":"audio"})");
    std::vector<std::string> effects;
    // The effects come in the order they were started, which the position checks below rely on.
    for (const json& effect : afterChain["lastEffects"]) {
        effects.push_back(effect["clip"].get<std::string>());
        EXPECT_NE(effect["player"], "dropped") << "a quick chain must not run out of effect players";
    }
    // Finds the first clip that begins with the prefix; rfind from position 0 can match only at
    // the start. No match gives the size of the list.
    const auto firstOf = [&effects](const std::string& prefix) {
        return std::find_if(effects.begin(), effects.end(),
                            [&prefix](const std::string& clip) { return clip.rfind(prefix, 0) == 0; }) -
               effects.begin();
    };
    EXPECT_LT(firstOf("ballCharSE"), firstOf("lineSE")) << afterChain.dump();
    EXPECT_LT(firstOf("lineSE"), firstOf("ballSE0")) << afterChain.dump();
    // Together with the two checks above this proves that all three were heard: the positions rise
    // and the last lies inside the list.
    EXPECT_LT(firstOf("ballSE0"), static_cast<long>(effects.size())) << afterChain.dump();
    // One link tick per ball after the first, each a step higher.
    for (size_t i = 1; i < chain.size(); ++i)
        EXPECT_EQ(std::count(effects.begin(), effects.end(),
                             "lineSE" + std::to_string(std::min<size_t>(i - 1, 11))),
                  1)
            << afterChain.dump();

    // Plays on from the board as the first chain left it; the step is not started again.
    ASSERT_TRUE(PlayOut(driver));
    driver.Send(R"({"cmd":"wait","seconds":1})");
    // Taken from the silent device, whose record covers the whole step, where lastEffects was read
    // only after the first chain.
    const std::vector<std::string> heard = driver.game.Audio().PlayedClips();
    const auto at = [&heard](const char* clip) {
        return std::find(heard.begin(), heard.end(), clip) - heard.begin();
    };
    // A clip that was never played would have the record's length as its position and could
    // satisfy an order check, so each one is looked for first.
    for (const char* clip : {"bgmStageClear", "feverOverSE", "bgmWin"})
        EXPECT_LT(at(clip), static_cast<long>(heard.size())) << clip << " never played";
    EXPECT_LT(at("bgmStageClear"), at("feverOverSE"));
    EXPECT_LT(at("feverOverSE"), at("bgmWin"));
    EXPECT_EQ(heard.back(), "bgmWin") << "nothing plays over the win jingle";
}

TEST(DriverTest, GivenAPlayInProgress_WhenCommandsAreBad_ThenEachIsRefusedAndNothingChanges) {
    Driver driver(11);
    driver.Send(R"({"cmd":"start","stage":1,"step":3})");
    driver.Send(R"({"cmd":"until","flag":"isPlayable","value":true,"timeout":20})");
    // The whole answer is kept, not single fields, so a change in any ball or flag it reports is
    // noticed.
    const json before = driver.Send(R"({"cmd":"state"})");
    const json prefsBefore = driver.Send(R"({"cmd":"prefs"})");

    // Each line is wrong in its own way: no JSON object, an unknown command, flag, field or
    // widget, a ball that is not on the board, a value of the wrong type or out of range, a
    // missing or doubled argument, or a command that does not fit the moment, such as a release
    // with no finger down.
    const char* bad[] = {
        R"({"cmd":"fly"})",
        R"(not json)",
        R"([1,2])",
        R"({"cmd":"chain","balls":[424242]})",
        R"({"cmd":"chain","balls":[]})",
        R"({"cmd":"chain","balls":["a"]})",
        R"({"cmd":"tap","widget":"buttonClearNext"})",
        R"({"cmd":"tap","widget":"noSuchWidget"})",
        R"({"cmd":"start","stage":1,"step":99})",
        R"({"cmd":"start","stage":"1","step":1})",
        R"({"cmd":"until","flag":"isHappy","value":true})",
        R"({"cmd":"until","flag":"isPlayable","value":1})",
        R"({"cmd":"press","x":"left","y":0})",
        R"({"cmd":"press","x":1e300,"y":0})",
        R"({"cmd":"release"})",
        R"({"cmd":"key","key":"home"})",
        R"({"cmd":"ui"})",
        R"({"cmd":"wait","seconds":-1})",
        R"({"cmd":"until","field":"goalTypes","value":1})",
        R"({"cmd":"until","field":"leftTurn","op":"about","value":1})",
        R"({"cmd":"until","field":"isPlayable","op":"lt","value":true})",
        R"({"cmd":"until","field":"noSuchField","value":1})",
        R"({"cmd":"until","flag":"isPlayable","field":"leftTurn","value":1})",
        R"({"cmd":"until","widget":"buttonPause"})",
        R"({"cmd":"until","widget":"noSuchWidget","active":true})",
        R"({"cmd":"grant"})",
        R"({"cmd":"grant","gold":-1})",
        R"({"cmd":"grant","gold":5,"items":[1,2]})",
        R"({"cmd":"grant","items":[1,2,3,"x"]})",
        R"({"cmd":"service"})",
        R"({"cmd":"service","offline":"yes"})",
        R"({"cmd":"service","offline":true,"fail":"bogus"})",
        R"({"cmd":"service","fail":"commit","button":"noSuchButton"})",
        R"({"cmd":"service","button":7})",
    };
    const json servicesBefore = driver.Send(R"({"cmd":"services"})");
    for (const char* line : bad) {
        const json answer = driver.Send(std::string(line));
        // The default is true, so an answer without the field fails as well.
        EXPECT_FALSE(answer.value("ok", true)) << line;
        EXPECT_TRUE(answer.contains("error")) << line;
    }
    // Equal only if the refusals took no game time: each has to be answered in the poll that reads
    // it, before Send runs a frame.
    EXPECT_EQ(driver.Send(R"({"cmd":"state"})"), before);
    EXPECT_EQ(driver.Send(R"({"cmd":"prefs"})"), prefsBefore);
    EXPECT_EQ(driver.Send(R"({"cmd":"services"})"), servicesBefore) << "no switch moved";
}

TEST(DriverTest, GivenAPausedPlay_WhenAnotherStepIsStarted_ThenItsBoardOpensWithTimeRunning) {
    Driver driver(3);
    driver.Send(R"({"cmd":"start","stage":1,"step":2})");
    driver.Send(R"({"cmd":"until","flag":"isPlayable","value":true,"timeout":20})");
    // The pause is left in place on purpose: nothing resumes the play before the next start.
    ASSERT_TRUE(driver.Send(R"({"cmd":"tap","widget":"buttonPause"})")["ok"].get<bool>());
    ASSERT_EQ(driver.Send(R"({"cmd":"state"})")["play"]["timeScale"], 0.0);

    ASSERT_TRUE(driver.Send(R"({"cmd":"start","stage":1,"step":3})")["ok"].get<bool>());
    const json opened = driver.Send(R"({"cmd":"until","flag":"isPlayable","value":true,"timeout":20})");
    EXPECT_TRUE(opened["ok"].get<bool>()) << opened.dump();
    const json play = driver.Send(R"({"cmd":"state"})")["play"];
    EXPECT_EQ(play["stepNum"], 3);
    // Checked on its own besides the opened board, since a time scale left at 0 would freeze the
    // new play.
    EXPECT_EQ(play["timeScale"], 1.0);
}

TEST(DriverTest, GivenAPlay_WhenItemsAndThePushAreTappedAndTheHintShows_ThenTheStateTellsIt) {
    Driver driver(3);
    driver.Send(R"({"cmd":"start","stage":5,"step":3})");
    driver.Send(R"({"cmd":"until","flag":"isPlayable","value":true,"timeout":20})");
    // A profile that owns the Rainbow and has it unlocked.
    driver.game.Profile().SetItemCount(ItemType::Rainbow, 2);
    driver.game.Scene().ui->SetItemButton(static_cast<int>(ItemType::Rainbow), true);
    json play = driver.Send(R"({"cmd":"state"})")["play"];
    // End stands for no item chosen.
    EXPECT_EQ(play["itemType"], "End");
    EXPECT_EQ(play["shuffleGaugeValue"], 2.0);

    ASSERT_TRUE(driver.Send(R"({"cmd":"tap","widget":"objItemUseButton1"})")["ok"].get<bool>());
    play = driver.Send(R"({"cmd":"state"})")["play"];
    EXPECT_EQ(play["itemType"], "Rainbow");
    EXPECT_EQ(play["isUseItemMode"], true);
    // The second tap on the same button leaves the item mode again, so the push below is made in
    // an ordinary play.
    ASSERT_TRUE(driver.Send(R"({"cmd":"tap","widget":"objItemUseButton1"})")["ok"].get<bool>());
    EXPECT_EQ(driver.Send(R"({"cmd":"state"})")["play"]["isUseItemMode"], false);

    ASSERT_TRUE(driver.Send(R"({"cmd":"tap","widget":"objShuffleGauge"})")["ok"].get<bool>());
    EXPECT_EQ(driver.Send(R"({"cmd":"state"})")["play"]["autoFindTime"], DataMaster::findMatchWaitTime)
        << "a tap on the gauge pushes";
    // The push has just set the search time anew; seven idle seconds let it run out and the hint
    // appear.
    driver.Send(R"({"cmd":"wait","seconds":7})");
    const json state = driver.Send(R"({"cmd":"state"})");
    // A reference into the state, so the list and the glow flags come from the same answer.
    const json& hint = state["play"]["recommandList"];
    ASSERT_GE(hint.size(), 3u) << state["play"].dump();
    for (const json& ball : state["balls"]) {
        const bool isHinted = std::find(hint.begin(), hint.end(), ball["id"]) != hint.end();
        // Checks both ways: each hinted ball glows, and no other does.
        EXPECT_EQ(ball["isGlow"].get<bool>(), isHinted) << ball.dump();
    }
}

TEST(DriverTest, GivenAPlay_WhenUntilWatchesAFieldOrAWidget_ThenItStopsWhenTheComparisonHolds) {
    Driver driver(5);
    driver.Send(R"({"cmd":"start","stage":1,"step":2})");
    const json opened =
        driver.Send(R"({"cmd":"until","widget":"buttonPause","interactable":true,"timeout":20})");
    ASSERT_TRUE(opened["ok"].get<bool>()) << opened.dump();
    ASSERT_TRUE(
        driver.Send(R"({"cmd":"until","field":"isPlayable","value":true,"timeout":20})")["ok"].get<bool>());
    // The number of moves is read from the play, so the test does not depend on the step's data.
    const int32_t movesAtStart = driver.Send(R"({"cmd":"state"})")["play"]["leftTurn"].get<int32_t>();

    // The same command is sent twice, before and after a move. The short timeout of 0.5 s is there
    // because the first one is meant to run out.
    json waitForMove = {
        {"cmd", "until"}, {"field", "leftTurn"}, {"op", "lt"}, {"value", movesAtStart}, {"timeout", 0.5}};
    EXPECT_FALSE(driver.SendJson(waitForMove)["ok"].get<bool>()) << "no move was spent yet";
    ASSERT_TRUE(
        driver.SendJson({{"cmd", "chain"}, {"balls", ChooseChain(driver.Send(R"({"cmd":"state"})"))}})["ok"]);
    const json spent = driver.SendJson(waitForMove);
    EXPECT_TRUE(spent["ok"].get<bool>()) << spent.dump();
    EXPECT_EQ(spent["field"], "leftTurn");
    // One chain costs exactly one move, however many balls it had.
    EXPECT_EQ(driver.Send(R"({"cmd":"state"})")["play"]["leftTurn"], movesAtStart - 1);
    const json ge =
        driver.SendJson({{"cmd", "until"}, {"field", "score"}, {"op", "ge"}, {"value", 1}, {"timeout", 5}});
    EXPECT_TRUE(ge["ok"].get<bool>()) << ge.dump();
}

TEST(DriverTest, GivenAButtonUnderAnOpenPanel_WhenTapped_ThenTheTapIsRefusedNamingWhatCoversIt) {
    Driver driver(3);
    driver.Send(R"({"cmd":"start","stage":1,"step":2})");
    driver.Send(R"({"cmd":"until","flag":"isPlayable","value":true,"timeout":20})");
    ASSERT_TRUE(driver.Send(R"({"cmd":"tap","widget":"buttonPause"})")["ok"].get<bool>());
    // Read after the panel has opened, so the pause itself does not count as a change.
    const json before = driver.Send(R"({"cmd":"state"})");

    const json covered = driver.Send(R"({"cmd":"tap","widget":"buttonPause"})");

    EXPECT_FALSE(covered["ok"].get<bool>());
    EXPECT_NE(covered.value("error", "").find("buttonPause is covered by"), std::string::npos)
        << covered.dump();
    // A tap that had reached the button under the panel would show up here as a changed play.
    EXPECT_EQ(driver.Send(R"({"cmd":"state"})"), before);
    EXPECT_TRUE(driver.Send(R"({"cmd":"tap","widget":"buttonPauseResume"})")["ok"].get<bool>())
        << "the panel's own button takes the tap";
}

TEST(DriverTest, GivenAGrant_WhenTheProfileAndTheStoresAreRead_ThenTheyAgreeOnGoldAndItems) {
    Driver driver(3);
    const json granted = driver.Send(R"({"cmd":"grant","gold":1234,"items":[3,0,2,1]})");
    ASSERT_TRUE(granted["ok"].get<bool>()) << granted.dump();

    const json profile = driver.Send(R"({"cmd":"profile"})");
    EXPECT_EQ(profile["gold"], 1234);
    // The four counts follow the order of the granted array, and the zero shows that an empty
    // place does not shift the ones after it.
    EXPECT_EQ(profile["item1Count"], 3);
    EXPECT_EQ(profile["item2Count"], 0);
    EXPECT_EQ(profile["item3Count"], 2);
    EXPECT_EQ(profile["item4Count"], 1);
    // A grant leaves the progress alone: the profile is still at its first stage.
    EXPECT_EQ(profile["stageNum"], 1);
    EXPECT_FALSE(profile["isRemovedAds"].get<bool>());
    const json prefs = driver.Send(R"({"cmd":"prefs"})");
    EXPECT_EQ(prefs["protected"]["Gold"], 1234) << "granted through the profile, stored";

    const json progress = driver.Send(R"({"cmd":"progress"})");
    ASSERT_TRUE(progress["ok"].get<bool>());
    // Only the start of the text is checked, since the rest depends on the profile.
    EXPECT_EQ(progress["text"].get<std::string>().rfind("GPv3", 0), 0u) << progress.dump();
}

TEST(DriverTest, GivenAShownImage_WhenReadByUi_ThenItsTintAndSizeAreAnswered) {
    Driver driver(3);
    driver.Send(R"({"cmd":"start","stage":1,"step":2})");
    driver.Send(R"({"cmd":"until","flag":"isPlayable","value":true,"timeout":20})");

    const json button = driver.Send(R"({"cmd":"ui","name":"buttonPause"})");

    // Asserted before the value is read: looking up a missing key in a const json object is
    // undefined.
    ASSERT_TRUE(button.contains("size")) << button.dump();
    EXPECT_GT(button["size"]["width"].get<double>(), 0.0);
    EXPECT_GT(button["size"]["height"].get<double>(), 0.0);
    ASSERT_TRUE(button.contains("tint")) << button.dump();
    // An alpha of 1 is full opacity, as expected of a button that is shown.
    EXPECT_EQ(button["tint"]["a"], 1.0);
}

} // namespace
} // namespace nibbora::test

namespace nibbora::test {
namespace {

TEST(DriverMenuTest, GivenTheTitle_WhenTheMapIsOpenedScrolledAndASlotTapped_ThenTheAnswersFollowThePlayer) {
    Driver driver(5);
    EXPECT_EQ(driver.Send(R"({"cmd":"menu"})")["layer"], "title");
    const json early = driver.Send(R"({"cmd":"tap","slot":[1,1]})");
    EXPECT_FALSE(early["ok"].get<bool>()) << "the title covers the map: " << early.dump();
    // The title offers its button only after a while, so the tap has to wait for it.
    driver.Send(R"({"cmd":"wait","seconds":3.5})");
    ASSERT_TRUE(driver.Send(R"({"cmd":"menu"})")["titleButton"].get<bool>());
    ASSERT_TRUE(driver.Send(R"({"cmd":"tap","widget":"objTitleButton"})")["ok"].get<bool>());
    driver.Send(R"({"cmd":"wait","seconds":2})");
    const json menu = driver.Send(R"({"cmd":"menu"})");
    EXPECT_EQ(menu["layer"], "menu");
    EXPECT_FALSE(menu["touchBlockInvisible"].get<bool>());

    const json map = driver.Send(R"({"cmd":"map"})");
    ASSERT_EQ(map["slots"].size(), 492u);
    // A new profile has just the first step open: slot 0 is ready and the one after it locked.
    EXPECT_TRUE(map["slots"][0]["ready"].get<bool>());
    EXPECT_TRUE(map["slots"][1]["locked"].get<bool>());
    EXPECT_TRUE(map["readyMark"]["shown"].get<bool>());

    // Covers positions past the end or of the wrong type, a missing target, half a slot address,
    // and slots the map does not have.
    const char* bad[] = {
        R"({"cmd":"scroll","to":2})",          R"({"cmd":"scroll","to":"top"})",
        R"({"cmd":"scroll"})",                 R"({"cmd":"scroll","slot":[98,9]})",
        R"({"cmd":"scroll","slot":[1]})",      R"({"cmd":"tap","slot":[1,99]})",
        R"({"cmd":"tap","slot":["1","1"]})",   R"({"cmd":"tap","slot":[40,1]})",
    };
    for (const char* line : bad) {
        const json answer = driver.Send(line);
        EXPECT_FALSE(answer.value("ok", true)) << line;
        EXPECT_TRUE(answer.contains("error")) << line;
    }
    EXPECT_EQ(driver.Send(R"({"cmd":"map"})")["scroll"], map["scroll"]) << "refused commands scroll nothing";

    const json locked = driver.Send(R"({"cmd":"tap","slot":[1,2]})");
    // The tap is accepted because the slot can be reached; "opened" tells that nothing came of it.
    // A tap that cannot land is refused with ok false.
    EXPECT_TRUE(locked["ok"].get<bool>());
    EXPECT_FALSE(locked["opened"].get<bool>()) << "a locked slot does nothing";
    EXPECT_EQ(driver.Send(R"({"cmd":"scroll","to":1})")["scroll"], 1.0);
    // The slot that can be played is now outside the view, so a tap on it must fail until the map
    // is scrolled back.
    EXPECT_FALSE(driver.Send(R"({"cmd":"tap","slot":[1,1]})")["ok"].get<bool>()) << "scrolled out of view";
    // Scrolling by slot brings it back into view, whatever its position on the map.
    ASSERT_TRUE(driver.Send(R"({"cmd":"scroll","slot":[1,1]})")["ok"].get<bool>());
    const json opened = driver.Send(R"({"cmd":"tap","slot":[1,1]})");
    EXPECT_TRUE(opened["opened"].get<bool>()) << opened.dump();
    EXPECT_EQ(driver.Send(R"({"cmd":"popups"})")["popups"], json::array({"objInfoPopup"}));
    // The HUD's mission card has a label of the same name: "in" picks the popup's.
    EXPECT_EQ(driver.Send(R"({"cmd":"ui","name":"textLimitTurnCount","in":"objInfoPopup"})")["text"], "34");
    // A scope that does not exist is refused; the search does not fall back to the label
    // elsewhere.
    EXPECT_FALSE(driver.Send(R"({"cmd":"ui","name":"textLimitTurnCount","in":"objNoSuchPopup"})")["ok"].get<bool>());
    EXPECT_FALSE(driver.Send(R"({"cmd":"ui","name":"textScore","in":"objInfoPopup"})")["ok"].get<bool>());
    EXPECT_TRUE(driver.Send(R"({"cmd":"ui","name":"textGoldCount"})")["ok"].get<bool>()) << "the profile's top bar";
    ASSERT_TRUE(driver.Send(R"({"cmd":"tap","widget":"btnInfoStart"})")["ok"].get<bool>());
    // Read before the switch has finished: neither the menu nor the game is the open layer yet.
    EXPECT_EQ(driver.Send(R"({"cmd":"menu"})")["layer"], "switching");
    EXPECT_FALSE(driver.Send(R"({"cmd":"tap","widget":"buttonFocus"})")["ok"].get<bool>())
        << "the touch block covers the map during the switch";
    driver.Send(R"({"cmd":"until","flag":"isPlayable","value":true,"timeout":20})");
    EXPECT_EQ(driver.Send(R"({"cmd":"menu"})")["layer"], "game");
}

} // namespace
} // namespace nibbora::test
