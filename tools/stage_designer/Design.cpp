/*
 * Turns the design's JSON into a Design and measured plays into a BalanceModel, refusing malformed
 * input with a DesignError that names the place. ReadDesign walks the tree top down, giving the
 * objects it meets an ObjectReader, whose destructor throws on keys nobody asked for, so reading a
 * key is also what accepts it. A stage's step numbers are checked last, because the step count is
 * looked up by a stage number that must first be in range. The balance section just names a
 * measurement file; its contents enter through ReadMeasured, after which PassAt and
 * ScaledMeasurement estimate results for other limits and goal sizes.
 */
#include "Design.h"

#include "definitions/DataMaster.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <sstream>
#include <utility>

// Index:
//   [SECTION] Names
//   [SECTION] Strict object reader
//   [SECTION] Model and curve
//   [SECTION] Missions and overrides
//   [SECTION] Stages and tutorials

namespace nibbora::designer {

// [SECTION] Names

namespace {

// Searched in both directions, by value and by name, so one entry serves printing and parsing. The
// size is tied to Mechanic::Count: a new mechanic needs an entry here, or the array ends in a pair
// whose name is a null pointer, which the string comparison in MechanicFromName must not meet.
constexpr std::array<std::pair<Mechanic, const char*>, static_cast<size_t>(Mechanic::Count)> mechanicNames = {
    {
        {Mechanic::Score, "score"},       {Mechanic::Star, "star"},         {Mechanic::Bombs, "bombs"},
        {Mechanic::BigBombs, "bigbombs"}, {Mechanic::Rock, "rock"},         {Mechanic::Rock2, "rock2"},
        {Mechanic::Jelly, "jelly"},       {Mechanic::Jelly2, "jelly2"},     {Mechanic::Boss, "boss"},
        {Mechanic::Bosses, "bosses"},     {Mechanic::ShieldA, "shieldA"},   {Mechanic::ShieldB, "shieldB"},
        {Mechanic::ShieldC, "shieldC"},   {Mechanic::Seed, "seed"},         {Mechanic::Flower, "flower"},
        {Mechanic::Fruit, "fruit"},       {Mechanic::Ufo, "ufo"},           {Mechanic::Ufos, "ufos"},
        {Mechanic::Over, "over"},         {Mechanic::ClearAll, "clearall"}, {Mechanic::Combo, "combo"},
        {Mechanic::Wall, "wall"},         {Mechanic::Time, "time"},         {Mechanic::Missions, "missions"},
    }};

// The position in this list is both the BallType value and the index into the per-colour goal
// lists, so the order must stay that of the enum. Red at index 2, for example, is cast straight to
// a BallType and also fills counts[2].
constexpr std::array<const char*, 5> colourNames = {"yellow", "green", "red", "purple", "blue"};

} // namespace

// A value without an entry, such as Mechanic::Count, gives "?" and not an error, so the result can
// go straight into a message.
const char* MechanicName(Mechanic mechanic) {
    for (const auto& [m, name] : mechanicNames)
        if (m == mechanic)
            return name;
    return "?";
}

std::optional<Mechanic> MechanicFromName(const std::string& name) {
    for (const auto& [m, n] : mechanicNames)
        if (name == n)
            return m;
    return std::nullopt;
}

// Wall, Time and Missions have names but cannot be asked for as goals. ReadMission and the
// "mechanics" weights of a stage refuse them, while "introduce" and a tutorial's "teaches" take
// them.
bool IsGoalMechanic(Mechanic mechanic) {
    return mechanic != Mechanic::Wall && mechanic != Mechanic::Time && mechanic != Mechanic::Missions &&
           mechanic != Mechanic::Count;
}

std::string ToString(StepRef ref) {
    return fmt::format("{}-{}", ref.stage, ref.step);
}

// [SECTION] Strict object reader

namespace {

using nlohmann::json;

// Reads the keys of one JSON object and, when done, rejects any key it did not ask for, so
// that a misspelt setting is an error instead of a silently ignored one.
class ObjectReader {
public:
    // Keeps a reference to the object, not a copy, so the JSON must outlive the reader. The path
    // is stored before the body runs, which lets Fail name the place even from here; when the
    // constructor throws, the destructor does not run and no key check follows.
    ObjectReader(const json& object, std::string where) : object(object), where(std::move(where)) {
        if (!object.is_object())
            Fail("must be an object");
    }
    // Unknown keys are reported when the reader goes out of scope, after every Get and Has.
    ~ObjectReader() noexcept(false) {
        // Throwing while another exception unwinds the stack would end the program, so the key
        // check is skipped then and the first error is the one reported. The noexcept(false) is
        // needed because destructors are noexcept by default.
        if (std::uncaught_exceptions() > 0)
            return;
        for (const auto& [key, value] : object.items())
            if (!used.contains(key))
                Fail(fmt::format("unknown key \"{}\"", key));
    }
    // Marks the key as known even if it is absent or its value is never read. Asking is therefore
    // enough to accept a key, which is how "about" passes with any kind of content.
    bool Has(const std::string& key) {
        used.insert(key);
        return object.contains(key);
    }
    // The reference points into the JSON document itself, so nested readers can be built on it
    // without copying.
    const json& Get(const std::string& key) {
        if (!Has(key))
            Fail(fmt::format("missing key \"{}\"", key));
        return object.at(key);
    }
    double Number(const std::string& key) { return NumberOf(Get(key), key); }
    // The fallback stands in for an absent key and nothing else: a key that is present with the
    // wrong type still fails. The other overloads with a fallback follow the same rule.
    double Number(const std::string& key, double fallback) { return Has(key) ? Number(key) : fallback; }
    int32_t Int(const std::string& key) { return IntOf(Get(key), key); }
    int32_t Int(const std::string& key, int32_t fallback) { return Has(key) ? Int(key) : fallback; }
    std::string String(const std::string& key) {
        const json& value = Get(key);
        if (!value.is_string())
            Fail(fmt::format("\"{}\" must be a text", key));
        return value.get<std::string>();
    }
    std::string String(const std::string& key, const std::string& fallback) {
        return Has(key) ? String(key) : fallback;
    }
    bool Bool(const std::string& key, bool fallback) {
        if (!Has(key))
            return fallback;
        const json& value = object.at(key);
        if (!value.is_boolean())
            Fail(fmt::format("\"{}\" must be true or false", key));
        return value.get<bool>();
    }
    // The length must match N exactly, so a list that is too long is an error just like one that
    // is too short. The callers give each position its own meaning, and a stray entry would
    // otherwise shift or vanish unnoticed.
    template <size_t N> std::array<double, N> Numbers(const std::string& key) {
        const json& value = Get(key);
        if (!value.is_array() || value.size() != N)
            Fail(fmt::format("\"{}\" must be a list of {} numbers", key, N));
        std::array<double, N> out{};
        for (size_t i = 0; i < N; ++i)
            out[i] = NumberOf(value[i], key);
        return out;
    }
    template <size_t N> std::array<int32_t, N> Ints(const std::string& key) {
        const json& value = Get(key);
        if (!value.is_array() || value.size() != N)
            Fail(fmt::format("\"{}\" must be a list of {} whole numbers", key, N));
        std::array<int32_t, N> out{};
        for (size_t i = 0; i < N; ++i)
            out[i] = IntOf(value[i], key);
        return out;
    }
    // An absent key gives an empty set, and repeated step numbers collapse into one.
    std::set<int32_t> IntSet(const std::string& key) {
        std::set<int32_t> out;
        if (!Has(key))
            return out;
        const json& value = object.at(key);
        if (!value.is_array())
            Fail(fmt::format("\"{}\" must be a list of step numbers", key));
        for (const json& item : value)
            out.insert(IntOf(item, key));
        return out;
    }
    // Puts the reader's path in front of the message, for example: stage 4.difficulty: missing key
    // "peak". Marked noreturn so that callers can go on as if the check had passed, with no return
    // of their own after it.
    [[noreturn]] void Fail(const std::string& message) const {
        throw DesignError(fmt::format("{}: {}", where, message));
    }
    const std::string& Where() const { return where; }

private:
    double NumberOf(const json& value, const std::string& key) const {
        if (!value.is_number())
            Fail(fmt::format("\"{}\" must be a number", key));
        return value.get<double>();
    }
    // The JSON library keeps 3 and 3.0 as different number types, so a value written as 3.0 is
    // refused here although it is whole.
    int32_t IntOf(const json& value, const std::string& key) const {
        if (!value.is_number_integer())
            Fail(fmt::format("\"{}\" must be a whole number", key));
        return value.get<int32_t>();
    }
    const json& object;
    std::string where;
    std::set<std::string> used;
};

std::optional<BallType> ColourFromName(const std::string& name) {
    for (size_t i = 0; i < colourNames.size(); ++i)
        if (name == colourNames[i])
            return static_cast<BallType>(i);
    if (name == "puple")
        return BallType::Puple;
    return std::nullopt;
}

// {"green": 1, "red": 3} -> per-colour counts.
ColourList ColourCounts(const json& value, const std::string& where, std::set<BallType>& colours) {
    // Colours with a count above 0 are added to the caller's set, so one set can gather the
    // colours of several goals. For {"green": 1, "red": 3} counts[1] becomes 1, counts[2] becomes
    // 3, and both colours join the set; a colour written with 0 is accepted but does not join.
    ObjectReader reader(value, where);
    ColourList counts{};
    for (size_t i = 0; i < colourNames.size(); ++i) {
        if (reader.Has(colourNames[i])) {
            counts[i] = reader.Int(colourNames[i]);
            if (counts[i] > 0)
                colours.insert(static_cast<BallType>(i));
        }
    }
    return counts;
}

// {"red": [1, 0], "blue": [0, 2]} -> one-layer and two-layer covers per colour.
JellyList JellyCounts(const json& value, const std::string& where, std::set<BallType>& colours) {
    ObjectReader reader(value, where);
    JellyList counts{};
    for (size_t i = 0; i < colourNames.size(); ++i) {
        if (!reader.Has(colourNames[i]))
            continue;
        const std::array<int32_t, 2> layers = reader.Ints<2>(colourNames[i]);
        counts[i] = layers[0];
        // One list holds both kinds of cover: indices 0 to 4 are the one-layer counts and 5 to 9
        // the two-layer counts, in the same colour order. {"red": [1, 0], "blue": [0, 2]} sets
        // counts[2] to 1 and counts[9] to 2.
        counts[i + 5] = layers[1];
        if (layers[0] + layers[1] > 0)
            colours.insert(static_cast<BallType>(i));
    }
    return counts;
}

// The caller's reader is passed in so that the error carries its path. The size is tested first,
// which keeps text[0] from being looked up in an empty text.
char16_t Letter(const std::string& text, const std::string& allowed, const ObjectReader& reader) {
    if (text.size() != 1 || allowed.find(text[0]) == std::string::npos)
        reader.Fail(fmt::format("letter must be one of {}, not \"{}\"", allowed, text));
    return static_cast<char16_t>(text[0]);
}

// [SECTION] Model and curve

EffortModel ReadModel(const json& value) {
    // Pairs such as "pointsPerMove" list the value for a board of four colours first, then the one
    // for five. Apart from the checks at the end, values are taken as written, with no defaults:
    // leaving out a key is an error.
    ObjectReader r(value, "model");
    EffortModel m;
    const auto perColours = r.Numbers<2>("pointsPerMove");
    m.pointsPerMove4 = perColours[0];
    m.pointsPerMove5 = perColours[1];
    const auto balls = r.Numbers<2>("colourBallsPerMove");
    m.colourBallsPerMove4 = balls[0];
    m.colourBallsPerMove5 = balls[1];
    m.extraColourMoves = r.Number("extraColourMoves");
    m.secondsPerMove = r.Number("secondsPerMove");
    const auto bombs = r.Numbers<3>("bombMoves");
    std::copy(bombs.begin(), bombs.end(), m.bombMoves);
    m.rockHitsPerMove = r.Number("rockHitsPerMove");
    m.jellyLayersPerMove = r.Number("jellyLayersPerMove");
    const auto drops = r.Numbers<3>("dropMoves");
    std::copy(drops.begin(), drops.end(), m.dropMoves);
    m.bossDamagePerMove = r.Number("bossDamagePerMove");
    m.bossMoves = r.Number("bossMoves");
    const auto shields = r.Numbers<3>("shieldMoves");
    std::copy(shields.begin(), shields.end(), m.shieldMoves);
    m.ufoDamagePerMove = r.Number("ufoDamagePerMove");
    m.ufoMoves = r.Number("ufoMoves");
    m.overLinkMoves = r.Number("overLinkMoves");
    const auto growth = r.Numbers<2>("overLineGrowth");
    m.overLineGrowth4 = growth[0];
    m.overLineGrowth5 = growth[1];
    const auto clearAll = r.Numbers<2>("clearAllMoves");
    m.clearAllMoves = clearAll[0];
    m.clearAllColourMoves = clearAll[1];
    const auto combo = r.Numbers<2>("comboSeconds");
    m.comboSeconds = combo[0];
    m.comboSecondsEach = combo[1];
    m.wallMoves = r.Number("wallMoves");
    const auto obstacles = r.Numbers<2>("obstacleMoves");
    m.obstacleRockHitMoves = obstacles[0];
    m.obstacleJellyLayerMoves = obstacles[1];
    m.overlap = r.Number("overlap");
    // Zero is refused along with negative values, since these are rates per move (and seconds per
    // move) and a rate of 0 would mean that no number of moves makes progress.
    if (m.pointsPerMove4 <= 0 || m.pointsPerMove5 <= 0 || m.colourBallsPerMove4 <= 0 ||
        m.colourBallsPerMove5 <= 0 || m.secondsPerMove <= 0 || m.rockHitsPerMove <= 0 ||
        m.jellyLayersPerMove <= 0 || m.bossDamagePerMove <= 0 || m.ufoDamagePerMove <= 0)
        r.Fail("rates must be above 0");
    if (m.overlap < 0 || m.overlap > 1)
        r.Fail("overlap must be within 0 to 1");
    return m;
}

CurveModel ReadCurve(const json& value) {
    ObjectReader r(value, "curve");
    CurveModel c;
    c.feverDrop = r.Number("feverDrop");
    c.reliefDrop = r.Number("reliefDrop");
    c.introCap = r.Number("introCap");
    const auto slack = r.Numbers<2>("slack");
    c.slackEasy = slack[0];
    c.slackHard = slack[1];
    // With the limit at slack times par, the share left at par is 1 - 1/slack, which is where the
    // bounds checked below come from. Below stage 16, a par of 30 moves with slack 1/0.75 gives a
    // limit of 40 and leaves 10, a quarter. From stage 16, a par of 34 with slack 1/0.85 also
    // gives 40 and leaves 6, which is 15 %.
    const auto fever = r.Numbers<2>("feverSlack");
    c.feverSlackBelow16 = fever[0];
    c.feverSlackFrom16 = fever[1];
    const auto length = r.Numbers<2>("missionLength");
    c.missionLengthMin = length[0];
    c.missionLengthMax = length[1];
    c.multiMissionLength = r.Number("multiMissionLength");
    const auto favoured = r.Numbers<2>("favouredFrom");
    c.favouredFrom = favoured[0];
    c.twoFavouredFrom = favoured[1];
    const auto colours = r.Numbers<2>("colours");
    c.fourColoursBelow = colours[0];
    c.fiveColoursFrom = colours[1];
    const auto limitMin = r.Ints<2>("limitMin");
    c.turnLimitMin = limitMin[0];
    c.timeLimitMin = limitMin[1];
    // Optional: without the key the limits keep the values CurveModel starts with and the
    // comparison is skipped. A maximum equal to its minimum is allowed and pins the limit to that
    // value.
    if (r.Has("limitMax")) {
        const auto limitMax = r.Ints<2>("limitMax");
        c.turnLimitMax = limitMax[0];
        c.timeLimitMax = limitMax[1];
        if (c.turnLimitMax < c.turnLimitMin || c.timeLimitMax < c.timeLimitMin)
            r.Fail("limitMax must be at least limitMin");
    }
    // Slack is limit divided by par, so a hard slack of at least 1 keeps the tightest limit from
    // falling below par. The order matters: [1.5, 1.1] is accepted, [1.1, 1.5] is not.
    if (c.slackHard < 1 || c.slackEasy < c.slackHard)
        r.Fail("slack must be [easy, hard] with easy >= hard >= 1");
    // A step whose number is a multiple of 3 gives fever time only when a quarter (15 % from
    // stage 16) of its limit is left, so its limit must leave at least that much at par.
    if (c.feverSlackBelow16 < 1 / 0.75 || c.feverSlackFrom16 < 1 / 0.85)
        r.Fail("feverSlack must leave 25 % (below stage 16) and 15 % (from stage 16) of the limit at par");
    return c;
}

BalanceModel ReadBalance(const json& value) {
    ObjectReader r(value, "balance");
    BalanceModel b;
    // Just the name is stored; nothing is opened here. The plays themselves are added by a
    // separate call to ReadMeasured.
    b.measuredFile = r.String("measured");
    b.earlyPass = r.Number("earlyPass");
    // The targets are plain arrays, which cannot be assigned from a std::array, hence the copy by
    // element. Taking them as references to arrays of two makes a target of another size a compile
    // error.
    const auto pair = [&r](const std::string& key, double(&out)[2]) {
        const auto values = r.Numbers<2>(key);
        out[0] = values[0];
        out[1] = values[1];
    };
    pair("peakPass", b.peakPass);
    pair("breatherPass", b.breatherPass);
    pair("stepPass", b.stepPass);
    b.stepSpread = r.Number("stepSpread");
    b.expertPass = r.Number("expertPass");
    // Must come after expertPass has been read, because the second value is bounded by it: a
    // ceiling for the goal-aware player above that player's own target would contradict it.
    // Without the key peakCeiling stays unset.
    if (r.Has("peakCeiling")) {
        const auto ceiling = r.Numbers<2>("peakCeiling");
        if (ceiling[0] <= 0 || ceiling[0] > 1 || ceiling[1] <= 0 || ceiling[1] > b.expertPass)
            r.Fail("peakCeiling is [a goal-blind pass rate, a goal-aware one up to expertPass]");
        b.peakCeiling = std::array<double, 2>{ceiling[0], ceiling[1]};
    }
    for (double v : {b.earlyPass, b.peakPass[0], b.peakPass[1], b.breatherPass[0], b.breatherPass[1],
                     b.stepPass[0], b.stepPass[1], b.expertPass})
        if (v <= 0 || v > 1)
            r.Fail("pass rates lie above 0 and at most 1");
    // The spread is taken off the second stepPass value, and the result must stay above 0. With
    // stepPass [0.6, 0.4] a spread of 0.1 leaves 0.3 and passes, while 0.4 leaves nothing and
    // fails.
    if (b.stepSpread < 0 || b.stepPass[1] - b.stepSpread <= 0)
        r.Fail("stepSpread must leave every step a pass rate above 0");
    return b;
}

// [SECTION] Missions and overrides

ExplicitMission ReadExplicitMission(const json& value, const std::string& where) {
    // Goals that are not named keep the defaults of StageInfo, so a mission lists just what it
    // asks for. Along the way mission.colours collects the colours named by the star, jelly, ufo
    // and clearAll goals.
    ObjectReader r(value, where);
    ExplicitMission mission;
    StageInfo& f = mission.fields;
    if (r.Has("score"))
        f.scoreGoal = r.Int("score");
    if (r.Has("star"))
        f.starGoals = ColourCounts(r.Get("star"), where + ".star", mission.colours);
    if (r.Has("bombs"))
        f.specialGoals = r.Ints<3>("bombs");
    if (r.Has("rocks")) {
        // The inner reader lives just for this block, so a misspelt key inside "rocks" is reported
        // at the closing brace with its own path, before the next goal is read. Once the group is
        // present its keys are all required. The other nested goals work the same way.
        ObjectReader rocks(r.Get("rocks"), where + ".rocks");
        f.rockCounts = rocks.Ints<3>("start");
        f.rockGoal = rocks.Int("goal");
    }
    if (r.Has("jelly")) {
        ObjectReader jelly(r.Get("jelly"), where + ".jelly");
        f.jellyCounts = JellyCounts(jelly.Get("start"), where + ".jelly.start", mission.colours);
        f.jellyGoal = jelly.Int("goal");
    }
    if (r.Has("drop")) {
        ObjectReader drop(r.Get("drop"), where + ".drop");
        f.dropType = Letter(drop.String("type"), "ABC", drop);
        f.dropGoal = drop.Int("goal");
        f.dropStart = drop.Int("start");
    }
    if (r.Has("boss")) {
        ObjectReader boss(r.Get("boss"), where + ".boss");
        f.bossCount = boss.Int("count");
        f.bossHp = boss.Int("hp");
    }
    if (r.Has("shield")) {
        ObjectReader shield(r.Get("shield"), where + ".shield");
        f.bossSpecialType = Letter(shield.String("type"), "ABC", shield);
        f.bossSpecialHp = shield.Int("hp");
    }
    if (r.Has("ufo")) {
        ObjectReader ufo(r.Get("ufo"), where + ".ufo");
        f.ufoGoals = ColourCounts(ufo.Get("goals"), where + ".ufo.goals", mission.colours);
        f.ufoHp = ufo.Int("hp");
        f.ufoStart = ufo.Int("start");
    }
    if (r.Has("over")) {
        ObjectReader over(r.Get("over"), where + ".over");
        f.overCount = over.Int("line");
        f.overGoal = over.Int("count");
    }
    if (r.Has("clearAll")) {
        const json& list = r.Get("clearAll");
        if (!list.is_array())
            r.Fail("\"clearAll\" must be a list of colours");
        for (const json& name : list) {
            // An entry that is not a text becomes nullopt and shares the error for unknown
            // colours. Naming a colour twice is harmless, because the goal is a flag set to 1 and
            // not a count.
            const auto colour = name.is_string() ? ColourFromName(name.get<std::string>()) : std::nullopt;
            if (!colour)
                r.Fail("\"clearAll\" names an unknown colour");
            f.clearStarGoals[static_cast<size_t>(*colour)] = 1;
            mission.colours.insert(*colour);
        }
    }
    if (r.Has("combo"))
        f.comboGoal = r.Int("combo");
    return mission;
}

// The JSON type picks the form: an object fixes the goals and their amounts, a list names
// mechanics and leaves the amounts open. In a list, order and repeats are kept as written.
MissionOverride ReadMission(const json& value, const std::string& where) {
    MissionOverride mission;
    if (value.is_object()) {
        mission.explicitMission = ReadExplicitMission(value, where);
        return mission;
    }
    if (!value.is_array() || value.empty())
        throw DesignError(where + ": a mission is a list of mechanics or an object of goals");
    for (const json& name : value) {
        // An entry may be any JSON value, so a non-text one is turned into nullopt first, and the
        // message prints it with dump(), which works for every type.
        const auto mechanic = name.is_string() ? MechanicFromName(name.get<std::string>()) : std::nullopt;
        if (!mechanic || !IsGoalMechanic(*mechanic))
            throw DesignError(fmt::format("{}: \"{}\" is not a goal mechanic", where, name.dump()));
        mission.mechanics.push_back(*mechanic);
    }
    return mission;
}

// Settings that are absent stay unset, so that the code using the override can tell "not given"
// from a given value such as 0.
StepOverride ReadOverride(const json& value, const std::string& where) {
    ObjectReader r(value, where);
    StepOverride o;
    if (r.Has("difficulty"))
        o.difficulty = r.Number("difficulty");
    if (r.Has("colours"))
        o.colours = r.Int("colours");
    if (r.Has("shares"))
        o.shares = r.Ints<5>("shares");
    if (r.Has("limit")) {
        ObjectReader limit(r.Get("limit"), where + ".limit");
        // The chain asks for "T" just when "M" is absent. An object with both, such as {"M": 20,
        // "T": 60}, therefore fails when the reader closes, with "T" as an unknown key, and a step
        // cannot get two kinds of limit.
        if (limit.Has("M"))
            o.limitBase = std::pair(LimitType::Turn, limit.Int("M"));
        else if (limit.Has("T"))
            o.limitBase = std::pair(LimitType::Time, limit.Int("T"));
        else
            limit.Fail("give {\"M\": moves} or {\"T\": seconds} as written in the table");
    }
    if (r.Has("scoreMax"))
        o.scoreMax = r.Int("scoreMax");
    if (r.Has("wall"))
        o.wall = r.Int("wall");
    if (r.Has("rocks"))
        o.rocks = r.Ints<3>("rocks");
    if (r.Has("jelly")) {
        // JellyCounts insists on a set to report colours to; an override has no use for them, so
        // they are dropped.
        std::set<BallType> unused;
        o.jelly = JellyCounts(r.Get("jelly"), where + ".jelly", unused);
    }
    if (r.Has("goals")) {
        const json& goals = r.Get("goals");
        if (!goals.is_array() || goals.empty() || goals.size() > 3)
            r.Fail("\"goals\" must list one to three missions");
        for (size_t i = 0; i < goals.size(); ++i)
            o.goals.push_back(ReadMission(goals[i], fmt::format("{}.goals[{}]", where, i)));
    }
    o.scripted = r.Bool("scripted", false);
    o.note = r.String("note", "");
    if (o.colours && *o.colours != 4 && *o.colours != 5)
        r.Fail("\"colours\" must be 4 or 5");
    return o;
}

// [SECTION] Stages and tutorials

StepRef ReadStepRef(const std::string& text, const ObjectReader& reader) {
    StepRef ref;
    // sscanf returns how many numbers it stored, so "4" gives 1 and is refused.
    if (std::sscanf(text.c_str(), "%d-%d", &ref.stage, &ref.step) != 2)
        reader.Fail(fmt::format("\"{}\" is not a stage step such as \"4-6\"", text));
    return ref;
}

Tutorial ReadTutorial(const json& value, const std::string& where) {
    ObjectReader r(value, where);
    Tutorial t;
    t.step = ReadStepRef(r.String("step"), r);
    t.script = r.String("script");
    t.shows = r.String("shows");
    // An unknown name has to be an error here: an empty optional would look the same as a tutorial
    // that teaches nothing.
    if (r.Has("teaches")) {
        t.teaches = MechanicFromName(r.String("teaches"));
        if (!t.teaches)
            r.Fail("\"teaches\" names an unknown mechanic");
    }
    t.missions = r.Int("missions", 1);
    if (r.Has("limit")) {
        const std::string limit = r.String("limit");
        if (limit != "M" && limit != "T")
            r.Fail("\"limit\" must be \"M\" or \"T\"");
        t.limit = limit == "M" ? LimitType::Turn : LimitType::Time;
    }
    t.noStartSequence = r.Bool("noStartSequence", false);
    return t;
}

StageDesign ReadStage(const json& value, size_t index) {
    // The stage number is not known yet, so this reader is named by its place in the list. The
    // nested readers below use the number, and messages may thus start with "stages[3]" or "stage
    // 4" for the same stage.
    ObjectReader r(value, fmt::format("stages[{}]", index));
    StageDesign s;
    s.stage = r.Int("stage");
    const std::string where = fmt::format("stage {}", s.stage);
    s.title = r.String("title");
    s.colours = r.Int("colours");
    {
        ObjectReader d(r.Get("difficulty"), where + ".difficulty");
        s.start = d.Number("start");
        s.end = d.Number("end");
        s.peak = d.Number("peak");
        if (d.Has("peakStep"))
            s.peakStep = d.Int("peakStep");
    }
    {
        ObjectReader m(r.Get("mechanics"), where + ".mechanics");
        // The keys are data here, so they are walked directly. Reading each weight through the
        // reader also marks its name as used; without that the reader would reject the names as
        // unknown when it closes.
        for (const auto& [name, weight] : r.Get("mechanics").items()) {
            const auto mechanic = MechanicFromName(name);
            if (!mechanic || !IsGoalMechanic(*mechanic))
                m.Fail(fmt::format("\"{}\" is not a goal mechanic", name));
            s.mechanics[*mechanic] = m.Number(name);
        }
    }
    if (r.Has("introduce")) {
        ObjectReader in(r.Get("introduce"), where + ".introduce");
        for (const auto& [name, step] : r.Get("introduce").items()) {
            // Unlike the weights above, this takes mechanics that are not goals too, since a wall
            // or a time limit also has a first step. The step numbers are checked further down,
            // once the stage's step count is known.
            const auto mechanic = MechanicFromName(name);
            if (!mechanic)
                in.Fail(fmt::format("\"{}\" is not a mechanic", name));
            s.introduce[*mechanic] = in.Int(name);
        }
    }
    const auto goals = r.Ints<2>("goalsPerMission");
    s.goalsMin = goals[0];
    s.goalsMax = goals[1];
    if (r.Has("overLines")) {
        const auto lines = r.Ints<2>("overLines");
        s.overMin = lines[0];
        s.overMax = lines[1];
    }
    if (r.Has("obstacles")) {
        ObjectReader o(r.Get("obstacles"), where + ".obstacles");
        s.rockObstacles = o.Number("rock", 0);
        s.jellyObstacles = o.Number("jelly", 0);
    }
    s.walls = r.Number("walls", 0);
    s.time = r.IntSet("time");
    s.twoMissions = r.IntSet("twoMissions");
    s.threeMissions = r.IntSet("threeMissions");
    const int32_t extraSteps = r.Int("extraSteps", 0);
    if (r.Has("steps")) {
        ObjectReader steps(r.Get("steps"), where + ".steps");
        for (const auto& [key, step] : r.Get("steps").items()) {
            // Marks the key as used, as the value goes to ReadOverride without passing through
            // this reader.
            steps.Has(key);
            int32_t number = 0;
            // Formatting the number back and comparing it with the key rejects what sscanf lets
            // through: "7x" and "07" both read as 7 but do not match "7". It also means that two
            // different keys cannot stand for the same step.
            if (std::sscanf(key.c_str(), "%d", &number) != 1 || fmt::format("{}", number) != key)
                steps.Fail(fmt::format("\"{}\" is not a step number", key));
            s.overrides[number] = ReadOverride(step, fmt::format("{}-{}", s.stage, number));
        }
    }

    // Must come before the next statement, which uses the stage number minus 1 as an array index.
    if (s.stage < 1 || s.stage > DataMaster::stageCount)
        r.Fail("\"stage\" must be a map stage 1 to 50");
    // The step count is the game's own count for the stage plus "extraSteps". All checks on step
    // numbers rely on it, so they have to stay below this line, even though the lists were read
    // earlier.
    s.steps = DataMaster::stageStepCounts[static_cast<size_t>(s.stage - 1)] + extraSteps;
    if (s.colours != 4 && s.colours != 5)
        r.Fail("\"colours\" must be 4 or 5");
    // The start may not lie above the end, but the peak is tied to neither: it can be anywhere
    // from 0 to 1.
    if (!(0 <= s.start && s.start <= s.end && s.end <= 1 && 0 <= s.peak && s.peak <= 1))
        r.Fail("difficulty needs 0 <= start <= end <= 1 and a peak within 0 to 1");
    if (s.goalsMin < 1 || s.goalsMax < s.goalsMin || s.goalsMax > 3)
        r.Fail("\"goalsPerMission\" must be [min, max] within 1 to 3");
    // Runs whether or not "overLines" was given, so the defaults in StageDesign have to satisfy it
    // as well.
    if (s.overMin < minOverLine || s.overMax < s.overMin || s.overMax > maxOverLine)
        r.Fail("\"overLines\" must be [min, max] within 5 to 15");
    const auto checkSteps = [&](const std::set<int32_t>& steps, const char* name) {
        for (int32_t step : steps)
            if (step < 1 || step > s.steps)
                r.Fail(fmt::format("\"{}\" names step {}, the stage has {}", name, step, s.steps));
    };
    checkSteps(s.time, "time");
    checkSteps(s.twoMissions, "twoMissions");
    checkSteps(s.threeMissions, "threeMissions");
    for (const auto& [step, unused] : s.overrides)
        if (step < 1 || step > s.steps)
            r.Fail(fmt::format("\"steps\" names step {}, the stage has {}", step, s.steps));
    for (const auto& [mechanic, step] : s.introduce)
        if (step < 1 || step > s.steps)
            r.Fail(fmt::format("\"introduce\" puts {} at step {}, the stage has {}", MechanicName(mechanic),
                               step, s.steps));
    if (s.peakStep && (*s.peakStep < 1 || *s.peakStep > s.steps))
        r.Fail("\"peakStep\" is not a step of the stage");
    return s;
}

} // namespace

// The result holds no measurements yet: a balance section brings just its targets and the file
// name, and without one the default BalanceModel stays. Any error leaves as a DesignError, so a
// caller gets a whole design or none.
Design ReadDesign(const nlohmann::json& json) {
    ObjectReader r(json, "design");
    r.Has("about"); // free text for the reader, a text or a list of lines
    Design design;
    design.model = ReadModel(r.Get("model"));
    design.curve = ReadCurve(r.Get("curve"));
    if (r.Has("balance"))
        design.balance = ReadBalance(r.Get("balance"));
    const nlohmann::json& tutorials = r.Get("tutorials");
    if (!tutorials.is_array())
        r.Fail("\"tutorials\" must be a list");
    for (size_t i = 0; i < tutorials.size(); ++i)
        design.tutorials.push_back(ReadTutorial(tutorials[i], fmt::format("tutorials[{}]", i)));
    const nlohmann::json& stages = r.Get("stages");
    if (!stages.is_array() || stages.size() != static_cast<size_t>(DataMaster::stageCount))
        r.Fail(fmt::format("\"stages\" must list the {} map stages", DataMaster::stageCount));
    for (size_t i = 0; i < stages.size(); ++i) {
        design.stages.push_back(ReadStage(stages[i], i));
        // Together with the exact list length this guarantees that design.stages[i] is stage i +
        // 1, without gaps or duplicates.
        if (design.stages.back().stage != static_cast<int32_t>(i) + 1)
            r.Fail(fmt::format("stages[{}] is stage {}; stages must be listed in order from 1", i,
                               design.stages.back().stage));
    }
    return design;
}

// Estimates the share of plays cleared within the limit when some plays were cut off before it, by
// the Kaplan-Meier method: at each clearing time the unfinished share is multiplied by the part of
// the plays still going that did not clear then. With used {10, 20, 30}, failedAt {15} and limit
// 25, time 10 leaves 3/4 of 4 plays; at 20 the failed play is out, 1 of 2 clears, and 3/8 remain.
// The result is 0.625, where plain counting would give 2 of 4.
std::optional<double> MeasuredPlays::PassAt(double limit) const {
    const auto atLeast = [](const std::vector<double>& values, double t) {
        return std::count_if(values.begin(), values.end(), [t](double v) { return v + 1e-9 >= t; });
    };
    // With no clears at all, failures still tell something up to the limit they were played with.
    // For failedAt {20}, a limit of 15 gives a pass rate of 0, but 25 lies beyond what was tried
    // and gives nullopt.
    if (used.empty() && atLeast(failedAt, limit) == 0)
        return std::nullopt;
    // A play that failed with a limit of f is one that had not cleared by f: it stays among the
    // plays still going until then, and after it is assumed to go on like those that did
    // (dropping it outright made each limit just above a measured one look far easier).
    std::vector<double> times;
    for (double u : used)
        if (u <= limit + 1e-9)
            times.push_back(u);
    // The loop below groups equal times by looking at neighbours, so it needs them in order.
    std::sort(times.begin(), times.end());
    double unfinished = 1.0;
    for (size_t i = 0; i < times.size();) {
        size_t j = i;
        while (j < times.size() && times[j] <= times[i] + 1e-9)
            ++j;
        // Plays that clear or fail at exactly this time still count as going. The plays of the
        // current group are among them, so the divisor is at least 1.
        const double going = double(atLeast(used, times[i]) + atLeast(failedAt, times[i]));
        unfinished *= 1.0 - double(j - i) / going;
        i = j;
    }
    return 1.0 - unfinished;
}

// Estimates the plays as if the goals had been `factor` times their size, on the assumption that
// progress is even over a play: a clear in 20 moves becomes one in 12 at factor 0.6. The goals
// text is carried over unchanged, and the earlier measurements are left out of the result.
MeasuredStep ScaledMeasurement(const MeasuredStep& m, double factor) {
    MeasuredStep scaled;
    scaled.goals = m.goals;
    for (const auto& [from, to] : {std::pair{&m.casual, &scaled.casual}, std::pair{&m.expert, &scaled.expert}}) {
        for (double u : from->used)
            to->used.push_back(u * factor);
        for (size_t i = 0; i < from->failedAt.size(); ++i) {
            const double limit = from->failedAt[i];
            // Progress is optional in the measurements; where it is absent it counts as 0 and the
            // play stays a failure.
            const double done = i < from->failedProgress.size() ? from->failedProgress[i] : 0.0;
            // A failed play that had already done the smaller goal's share turns into a clear. At
            // factor 0.6, a failure at 20 with 0.8 done becomes a clear at 20 * 0.6 / 0.8 = 15,
            // while one with 0.5 done stays failed at 20. The first test also keeps the division
            // below away from a share of 0.
            if (done > 1e-9 && done + 1e-9 >= factor) {
                to->used.push_back(limit * factor / done);
            } else {
                to->failedAt.push_back(limit);
                to->failedProgress.push_back(done);
            }
        }
    }
    return scaled;
}

namespace {
// One measurement: the goals it was played on and each policy's plays.
void ReadMeasuredStep(ObjectReader& step, const std::string& key, MeasuredStep& m) {
    // The caller owns the reader, so keys not asked for here are reported when the caller's scope
    // ends. That lets ReadMeasured accept "earlier" on a step's current measurement, while inside
    // an earlier one the same key is an error.
    if (step.Has("goals")) {
        if (!step.Get("goals").is_string())
            step.Fail("\"goals\" must be the step's records as text");
        m.goals = step.Get("goals").get<std::string>();
    }
    for (const auto& [name, plays] : {std::pair{"casual", &m.casual}, std::pair{"expert", &m.expert}}) {
        ObjectReader policy(step.Get(name), fmt::format("measured {} {}", key, name));
        // Both lists are required for both players, though either may be empty. Values are
        // appended to what the step already holds.
        for (const auto& [list, out] :
             {std::pair{"used", &plays->used}, std::pair{"failedAt", &plays->failedAt}}) {
            const nlohmann::json& values = policy.Get(list);
            if (!values.is_array())
                policy.Fail(fmt::format("\"{}\" must be a list of numbers", list));
            for (const nlohmann::json& v : values) {
                if (!v.is_number() || v.get<double>() < 0)
                    policy.Fail(fmt::format("\"{}\" must be a list of numbers of 0 or more", list));
                out->push_back(v.get<double>());
            }
        }
        if (policy.Has("failedProgress")) {
            const nlohmann::json& values = policy.Get("failedProgress");
            // Shares are matched to failed plays by index, as ScaledMeasurement reads them, so the
            // lengths must agree. This also means that "failedAt" has to be read first.
            if (!values.is_array() || values.size() != plays->failedAt.size())
                policy.Fail("\"failedProgress\" must give one share for each failed play");
            for (const nlohmann::json& v : values) {
                if (!v.is_number() || v.get<double>() < 0 || v.get<double>() > 1)
                    policy.Fail("\"failedProgress\" must be a list of shares from 0 to 1");
                plays->failedProgress.push_back(v.get<double>());
            }
        }
    }
}
} // namespace

void ReadMeasured(const nlohmann::json& json, BalanceModel& balance) {
    ObjectReader r(json, "measured");
    r.Has("about");
    const nlohmann::json& steps = r.Get("steps");
    if (!steps.is_object())
        r.Fail("\"steps\" must be an object keyed by stage-step");
    for (const auto& [key, value] : steps.items()) {
        StepRef ref;
        char dash = 0;
        std::istringstream in(key);
        // Reading "4-6" runs to the end of the text and sets eof. Trailing characters, as in
        // "4-6x", leave eof unset and are refused, and a key without a second number fails in the
        // extraction itself.
        if (!(in >> ref.stage >> dash >> ref.step) || dash != '-' || !in.eof())
            r.Fail(fmt::format("\"{}\" is not a stage-step", key));
        ObjectReader step(value, fmt::format("measured {}", key));
        MeasuredStep& m = balance.measured[ref];
        ReadMeasuredStep(step, key, m);
        if (step.Has("earlier")) {
            const nlohmann::json& earlier = step.Get("earlier");
            if (!earlier.is_array())
                step.Fail("\"earlier\" must be a list of measurements on other goals");
            for (size_t i = 0; i < earlier.size(); ++i) {
                ObjectReader old(earlier[i], fmt::format("measured {} earlier[{}]", key, i));
                // For the current measurement the goals text may be missing, but an earlier one is
                // of use only if it can be told which goals it belongs to.
                if (!old.Has("goals"))
                    old.Fail("an earlier measurement must name the goals it was played on");
                // The new entry is added first and then filled through the reference that
                // emplace_back returns, so the list keeps the order of the JSON.
                ReadMeasuredStep(old, key, m.earlier.emplace_back());
            }
        }
    }
}

} // namespace nibbora::designer
