// The audio manager in a headless scene: which clip each operation plays on which player, at
// which level and whether it loops; the effects and music settings, also across a restart; the
// pool's limit and slots; the index guards. The silent device's record is what a player hears.

#include "presentation/AudioManager.h"

#include "app/HeadlessGame.h"
#include "profile/LocalSettings.h"
#include "profile/StoreKeys.h"
#include "unit/sdl/AudioTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

namespace nibbora {
namespace {

using Kind = NullAudio::Event::Kind;

// Calls the operations of a headless game's audio manager and reads the result from the silent
// device's list of events. A fixture holds the game and clears that list before each test, so what
// is found there was caused by the test. Two tables drive the parameterised tests, one for
// operations that must sound and one for indices that must be refused. The remaining tests follow
// state over time: music and jingles, the stored settings, the slots of the effect pool and the
// rising tick of a chain. Time passes only through RunSeconds, so slots and clips end at points
// the test chooses.
enum class On { Music, Warning, Pool };

class AudioManagerTest : public testing::Test {
protected:
    // Has to stay the first member: the two references below are bound to parts of this game, and
    // members are initialised in the order of their declaration.
    HeadlessGame game;
    AudioManager& audio = *game.Scene().audio;
    NullAudio& device = game.Audio();

    // The music and warning players are the manager's first two sources.
    static constexpr int musicSource = 1;
    static constexpr int warningSource = 2;

    void SetUp() override {
        ASSERT_NE(game.Scene().audio, nullptr);
        // Drops whatever sounded while the game was being built, so that OnlySound can count from
        // zero.
        device.ClearEvents();
    }

    // The event an operation caused: exactly one Play or OneShot (Stops of the music before it
    // are allowed).
    NullAudio::Event OnlySound() const {
        // If nothing sounded, this default event is returned after the failed count, and the
        // caller's comparisons fail as well. With several sounds the last one is returned.
        NullAudio::Event found;
        int sounds = 0;
        for (const NullAudio::Event& event : device.Events()) {
            if (event.kind != Kind::Stop) {
                found = event;
                ++sounds;
            }
        }
        EXPECT_EQ(sounds, 1);
        return found;
    }

    // Anything that is neither of the two fixed sources counts as the pool, so a case does not
    // depend on which pool player happened to be free.
    static On PlayerOf(const NullAudio::Event& event) {
        return event.source == musicSource     ? On::Music
               : event.source == warningSource ? On::Warning
                                               : On::Pool;
    }
};

// One row of the table: the call as text and as something to run, then the clip, player, volume
// and looping the device must have recorded.
struct OperationCase {
    const char* name;
    std::function<void(AudioManager&)> operation;
    const char* clip;
    On player;
    float volume;
    bool loop;
};

// The test framework finds this by argument lookup and prints the call's text for a failing row,
// instead of the bytes of the struct.
void PrintTo(const OperationCase& c, std::ostream* os) {
    *os << c.name;
}

// Joins the fixture with the parameter interface, so that a parameterised test gets a cleared
// device and GetParam together.
class AudioOperationTest : public AudioManagerTest, public testing::WithParamInterface<OperationCase> {};

TEST_P(AudioOperationTest, GivenDefaultSettings_WhenTheOperationRuns_ThenItsClipPlaysOnItsPlayer) {
    const OperationCase& c = GetParam();
    c.operation(audio);
    const NullAudio::Event sound = OnlySound();
    EXPECT_EQ(sound.clip, c.clip);
    EXPECT_EQ(PlayerOf(sound), c.player);
    EXPECT_FLOAT_EQ(sound.volume, c.volume);
    EXPECT_EQ(sound.loop, c.loop);
}

// Writes the first two fields of a row from one call, so that the printed name cannot differ from
// what is run: OP(PlayBallSE(3)) becomes the text "PlayBallSE(3)" and a function that calls
// a.PlayBallSE(3).
#define OP(call) #call, [](AudioManager & a) { a.call; }
// The rows for lists show both ends of the clamping: PlayBallSE(30) gives ballSE11 and
// PlayBallSE(-4) gives ballSE0, while PlayComboSE(20) stops at comboSE14. Bombs and colour sounds
// are not clamped; their bad indices have a table of their own further down.
const OperationCase operationCases[] = {
    // Music: looped, jingles once; both on the music player at the music volume.
    {OP(PlayMainBgmTurn()), "bgmMainGame", On::Music, 1.0f, true},
    {OP(PlayMainBgmTime()), "bgmMainGame", On::Music, 1.0f, true},
    {OP(PlayNibboBgm()), "bgmNibbomode", On::Music, 1.0f, true},
    {OP(PlayMainMenuBgm()), "bgmMainMenu", On::Music, 0.4f, true},
    {OP(PlayWinBgm()), "bgmWin", On::Music, 1.0f, false},
    {OP(PlayRankWinBgm()), "bgmRankWin", On::Music, 1.0f, false},
    {OP(PlayRankBestBgm()), "bgmRankBest", On::Music, 1.0f, false},
    {OP(PlayContinueBgm()), "bgmContinue", On::Music, 1.0f, false},
    {OP(PlayFailBgm()), "bgmFail", On::Music, 1.0f, false},
    // Effects that borrow the music player.
    {OP(PlayClearSE()), "bgmStageClear", On::Music, 1.0f, false},
    {OP(PlayOpenStageSE()), "openStageSE", On::Music, 1.0f, false},
    {OP(PlayOpenModeSE()), "openModeSE", On::Music, 1.0f, false},
    {OP(PlayLinkBallSE()), "linkBallSE", On::Music, 1.0f, false},
    {OP(PlayWarningSE()), "warningSE", On::Warning, 1.0f, true},
    // Arrays: the chosen entry, clamped where the list is a scale.
    {OP(PlayBombSE(BombType::BombS)), "bombSE0", On::Pool, 1.0f, false},
    {OP(PlayBombSE(BombType::BombL)), "bombSE2", On::Pool, 1.0f, false},
    {OP(PlayBallCharSE(0)), "ballCharSE0", On::Pool, 1.0f, false},
    {OP(PlayBallCharSE(4)), "ballCharSE4", On::Pool, 1.0f, false},
    {OP(PlayBallSE(3)), "ballSE3", On::Pool, 1.0f, false},
    {OP(PlayBallSE(30)), "ballSE11", On::Pool, 1.0f, false},
    {OP(PlayBallSE(-4)), "ballSE0", On::Pool, 1.0f, false},
    {OP(PlayComboSE(-1)), "comboSE0", On::Pool, 1.0f, false},
    {OP(PlayComboSE(20)), "comboSE14", On::Pool, 1.0f, false},
    {OP(PlayComboSE(7)), "comboSE7", On::Pool, 1.0f, false},
    // Every other effect, pooled.
    {OP(PlayBombBornSE()), "bombBornSE", On::Pool, 1.0f, false},
    {OP(PlayLineSE()), "lineSE0", On::Pool, 1.0f, false},
    {OP(PlayGoodSE()), "goodSE", On::Pool, 1.0f, false},
    {OP(PlayPerfectSE()), "perfectSE", On::Pool, 1.0f, false},
    {OP(PlayAmagingSE()), "amagingSE", On::Pool, 1.0f, false},
    {OP(PlayLevelUpSE()), "levelUpSE", On::Pool, 1.0f, false},
    {OP(PlayBossHitSE()), "bossHitSE", On::Pool, 1.0f, false},
    {OP(PlayIceShiledSE()), "iceShieldSE", On::Pool, 1.0f, false},
    {OP(PlayRockSE()), "rockSE", On::Pool, 1.0f, false},
    {OP(PlayBlackJellySE()), "blackJellySE", On::Pool, 1.0f, false},
    {OP(PlayBubbleSE()), "bubbleSE", On::Pool, 1.0f, false},
    {OP(PlaySeedSE()), "seedSE", On::Pool, 1.0f, false},
    {OP(PlayUfoGetScoreSE()), "ufoGetScoreSE", On::Pool, 1.0f, false},
    {OP(PlayUfoClearSE()), "ufoClearSE", On::Pool, 1.0f, false},
    {OP(PlayHammerSE()), "hammerSE", On::Pool, 1.0f, false},
    {OP(PlayColorLightSE()), "colorLightSE", On::Pool, 1.0f, false},
    {OP(PlayGetCoinSE()), "getCoinSE", On::Pool, 1.0f, false},
    {OP(PlayScoreUpSE()), "scoreUpSE", On::Pool, 1.0f, false},
    {OP(PlayStageStartSE()), "stageStartSE", On::Pool, 1.0f, false},
    {OP(PlayTimeUpSE()), "timeUpSE", On::Pool, 1.0f, false},
    {OP(PlayNibboTimeSE()), "nibboTimeSE", On::Pool, 1.0f, false},
    {OP(PlayTouchScreenSE()), "touchScreenSE", On::Pool, 1.0f, false},
    {OP(PlayRankPopupOpenSE()), "rankPopupSE", On::Pool, 1.0f, false},
    {OP(PlayGiftBoxInSE()), "giftBoxInSE", On::Pool, 1.0f, false},
    {OP(PlayGiftBoxOpenSE()), "giftBoxOpenSE", On::Pool, 1.0f, false},
    {OP(PlayFeverOverSE()), "feverOverSE", On::Pool, 1.0f, false},
    {OP(PlayRankBestMarkSE()), "rankBestMarkSE", On::Pool, 1.0f, false},
    {OP(PlayNibboSE()), "nibboSE", On::Pool, 1.0f, false},
    {OP(PlayNibboBarSE()), "nibboBarSE", On::Pool, 1.0f, false},
    {OP(PlayRedStarSE()), "redStarSE", On::Pool, 1.0f, false},
    {OP(PlayButtonSE()), "buttonSE", On::Pool, 1.0f, false},
    {OP(PlayCompleatedSE()), "compleatedSE", On::Pool, 1.0f, false},
    {OP(PlayGetStarSE()), "getStarSE", On::Pool, 1.0f, false},
};
#undef OP

// Makes one test of each row, so that a wrong clip fails alone and every row gets its own new
// game.
INSTANTIATE_TEST_SUITE_P(EveryOperation, AudioOperationTest, testing::ValuesIn(operationCases));

// A jingle plays once, and the looping music it replaced must not return after it.
TEST_F(AudioManagerTest, GivenMusic_WhenAJingleFollows_ThenTheMusicStopsAndStaysStopped) {
    audio.PlayMainBgmTurn();
    audio.PlayWarningSE();
    audio.PlayWinBgm();
    // Half a second more than the jingle lasts, so that it has ended by itself and a restart of
    // the music would show.
    game.RunSeconds(audio.bgmWin.lengthSeconds + 0.5f);

    EXPECT_FALSE(audio.bgmSource->IsPlaying());
    // The warning loops, so time alone would not have silenced it; the jingle has to stop it.
    EXPECT_FALSE(audio.warningSource->IsPlaying());
    EXPECT_EQ(device.PlayedClips(), (std::vector<std::string>{"bgmMainGame", "warningSE", "bgmWin"}));
    // An effect on the silent music player sounds, but no music does.
    audio.PlayClearSE();
    // The two questions differ: IsPlaying also counts an effect laid over the player,
    // IsClipPlaying asks for the player's own clip, which is the music.
    EXPECT_TRUE(audio.bgmSource->IsPlaying());
    EXPECT_FALSE(audio.bgmSource->IsClipPlaying());
}

// The counterpart of the jingle: a borrowed player sounds the effect on top and keeps its music.
TEST_F(AudioManagerTest, GivenMusic_WhenAnEffectBorrowsTheMusicPlayer_ThenTheMusicPlaysOn) {
    audio.PlayMainBgmTurn();
    audio.PlayClearSE();
    game.RunSeconds(audio.bgmStageClear.lengthSeconds + 0.5f);

    EXPECT_TRUE(audio.bgmSource->IsPlaying());
    // Still playing at the end would also be true of music that was stopped and begun again, so
    // the absence of any Stop is checked too.
    for (const NullAudio::Event& event : device.Events())
        EXPECT_NE(event.kind, Kind::Stop);
}

// Covers the three ways an effect can sound: from the pool, over the music player and on the
// warning player.
TEST_F(AudioManagerTest, GivenEffectsOff_WhenEveryKindOfEffectPlays_ThenNoneIsAudibleAndMusicIsUnaffected) {
    audio.ChangeSEVolume();
    ASSERT_FALSE(audio.IsSEOn());
    audio.PlayMainBgmTurn();
    audio.PlayBallSE(2);
    audio.PlayClearSE();
    audio.PlayWarningSE();
    audio.PlayFeverOverSE();

    // Muted effects are still sent to the device, at volume 0: one music clip and four effects
    // make five.
    ASSERT_EQ(device.PlayedClips().size(), 5u);
    for (const NullAudio::Event& event : device.Events()) {
        // A Stop carries no level worth comparing, and starting the music may cause one.
        if (event.kind == Kind::Stop)
            continue;
        EXPECT_FLOAT_EQ(event.volume, event.clip == "bgmMainGame" ? 1.0f : 0.0f) << event.clip;
    }
    // The same call switches effects on again, and the next effect is back at full level.
    audio.ChangeSEVolume();
    audio.PlayBallSE(2);
    EXPECT_FLOAT_EQ(device.Events().back().volume, 1.0f);
}

// The menu music's own level of 0.4 is set when it starts. The switch knows just 0 and 1, so the
// level goes 0.4, 0, 1.0 and returns to 0.4 only with the next PlayMainMenuBgm.
TEST_F(AudioManagerTest, GivenTheMenuMusic_WhenMusicGoesOffAndOn_ThenItComesBackAtFullVolumeUntilRestarted) {
    audio.PlayMainMenuBgm();
    EXPECT_FLOAT_EQ(audio.bgmSource->Volume(), 0.4f);
    audio.ChangeMusicVolume();
    EXPECT_FALSE(audio.IsMusicOn());
    EXPECT_FLOAT_EQ(audio.bgmSource->Volume(), 0.0f);
    // Switching off lowers the volume and leaves the music running, so it goes on from where it is
    // when switched on.
    EXPECT_TRUE(audio.bgmSource->IsPlaying());
    audio.ChangeMusicVolume();
    EXPECT_TRUE(audio.IsMusicOn());
    EXPECT_FLOAT_EQ(audio.bgmSource->Volume(), 1.0f);
    audio.PlayMainMenuBgm();
    EXPECT_FLOAT_EQ(audio.bgmSource->Volume(), 0.4f);
}

// A profile directory that outlives one game, so a second game can start on it.
class SharedProfile {
public:
    SharedProfile() {
        // mkdtemp replaces the six X in place and creates the directory, so it needs a writable
        // string of its own. If it fails, path stays empty, which the tests assert on before they
        // start a game.
        std::string pattern = (std::filesystem::temp_directory_path() / "nibbora-audio-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr)
            path = pattern;
    }
    ~SharedProfile() {
        // Chooses the overload that reports through a code instead of throwing, since an exception
        // must not leave a destructor.
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::filesystem::path path;
};

// Changes the profile directory and leaves all other options at their defaults.
HeadlessGameOptions OnProfile(const std::filesystem::path& dir) {
    HeadlessGameOptions options;
    options.profileDir = dir;
    return options;
}

TEST(AudioSettingsTest, GivenBothSettingsToggled_WhenTheGameStartsAgain_ThenTheyAreReadBeforeTheFirstSound) {
    SharedProfile profile;
    ASSERT_FALSE(profile.path.empty());
    {
        // Lives in a block of its own, so that this game is gone before the second one opens the
        // same directory.
        HeadlessGame first(OnProfile(profile.path));
        AudioManager& audio = *first.Scene().audio;
        ASSERT_TRUE(audio.IsMusicOn());
        ASSERT_TRUE(audio.IsSEOn());
        audio.ChangeMusicVolume();
        audio.ChangeSEVolume();
        // Read while the first game is still running: a toggle reaches the settings at once, not
        // just when the game closes.
        EXPECT_FLOAT_EQ(first.Settings().Get(StoreKeys::musicOn), 0.0f);
        EXPECT_FLOAT_EQ(first.Settings().Get(StoreKeys::seOn), 0.0f);
    }
    HeadlessGame second(OnProfile(profile.path));
    AudioManager& audio = *second.Scene().audio;
    EXPECT_FALSE(audio.IsMusicOn());
    EXPECT_FALSE(audio.IsSEOn());
    audio.PlayMainBgmTime();
    audio.PlayLineSE();
    // The events are not cleared in this test, so sounds made while the second game started are
    // checked as well; settings read too late would show up here as a level above 0.
    for (const NullAudio::Event& event : second.Audio().Events())
        EXPECT_FLOAT_EQ(event.volume, 0.0f) << event.clip;

    // Switching the music on writes the music's key and leaves the effects' key at 0.
    audio.ChangeMusicVolume();
    EXPECT_FLOAT_EQ(second.Settings().Get(StoreKeys::musicOn), 1.0f);
    EXPECT_FLOAT_EQ(second.Settings().Get(StoreKeys::seOn), 0.0f);
}

TEST(AudioSettingsTest, GivenStoredValuesThatAreNotOnOrOff_WhenRead_ThenTheyAreKeptInRangeAndCountAsOff) {
    SharedProfile profile;
    ASSERT_FALSE(profile.path.empty());
    {
        // Writes the two values without a game, because ChangeMusicVolume and ChangeSEVolume could
        // not store them. The block ends before the game reads the directory.
        LocalSettings settings(profile.path);
        settings.Set(StoreKeys::musicOn, 0.5f);
        settings.Set(StoreKeys::seOn, 7.0f);
    }
    HeadlessGame game(OnProfile(profile.path));
    AudioManager& audio = *game.Scene().audio;
    // 0.5 lies within 0 to 1 and is kept, but anything short of full counts as off. 7 is brought
    // down to 1 and therefore counts as on.
    EXPECT_FLOAT_EQ(audio.volumeMusic, 0.5f);
    EXPECT_FALSE(audio.IsMusicOn());
    EXPECT_FLOAT_EQ(audio.volumeSE, 1.0f);
    EXPECT_TRUE(audio.IsSEOn());
    // A toggle from there gives a clean on or off.
    audio.ChangeMusicVolume();
    // Since 0.5 counted as off, the toggle goes to on, which is exactly 1 and not a multiple of
    // the stored value.
    EXPECT_FLOAT_EQ(audio.volumeMusic, 1.0f);
}

TEST_F(AudioManagerTest,
       GivenEveryPlayerBusy_WhenOneMoreEffectIsAsked_ThenItIsDroppedAndTheRingingOnesPlayOn) {
    // Asked of the manager, so the test holds for any pool size; PlayBallSE clamps its index,
    // which keeps the calls in the loop valid even for a pool larger than its list.
    const int players = audio.EffectPlayerCount();
    ASSERT_GT(players, 0);
    for (int i = 0; i < players; ++i)
        audio.PlayBallSE(i);
    audio.PlayRockSE();

    // The one request too many takes no player from the others: the busy count stays at the pool's
    // size, and the device has heard no more clips than that.
    EXPECT_EQ(audio.BusyEffectPlayers(), players);
    EXPECT_EQ(device.PlayedClips().size(), static_cast<size_t>(players));
    // The manager lists what was asked for as well as what sounded, so a dropped effect can be
    // told from one that was never requested.
    EXPECT_EQ(audio.AskedEffects().back().clip, "rockSE");
    EXPECT_EQ(audio.AskedEffects().back().player, AudioManager::Player::Dropped);
    for (const NullAudio::Event& event : device.Events())
        EXPECT_NE(event.kind, Kind::Stop);

    // The slots end after a second of real time, paused or not, and the players serve again.
    game.GetEngine().time.timeScale = 0.0f;
    // The tenth of a second carries the time past the end of the slot, so the check does not sit
    // right on the boundary.
    game.RunSeconds(AudioManager::effectSlotSeconds + 0.1f);
    EXPECT_EQ(audio.BusyEffectPlayers(), 0);
    audio.PlayRockSE();
    EXPECT_EQ(device.LastPlayedClip(), "rockSE");
}

// Two effects start together with slots of different length, and the number of busy players goes
// from two to one to none.
TEST_F(AudioManagerTest, GivenALongEffect_WhenOneSecondPasses_ThenItKeepsItsPlayerForTwo) {
    audio.PlayNibboTimeSE();
    audio.PlayButtonSE();
    game.RunSeconds(AudioManager::effectSlotSeconds + 0.1f);
    EXPECT_EQ(audio.BusyEffectPlayers(), 1);
    // Adds the difference between the two slots to the time already run, which ends a tenth of a
    // second after the long slot.
    game.RunSeconds(AudioManager::longEffectSlotSeconds - AudioManager::effectSlotSeconds);
    EXPECT_EQ(audio.BusyEffectPlayers(), 0);
}

TEST_F(AudioManagerTest, GivenAnEffectLongerThanItsSlot_WhenTheSlotEnds_ThenItIsCut) {
    // Three seconds is longer than the ordinary slot, so at the end of the slot the clip is still
    // sounding and has to be stopped by the manager.
    const AudioClip longClip = device.AddTestClip("longTestSE", 3.0f);
    audio.PlaySEOnce(longClip);
    game.RunSeconds(AudioManager::effectSlotSeconds + 0.1f);
    ASSERT_FALSE(device.Events().empty());
    // A clip that had ended by itself would leave its own start as the last event; a Stop at the
    // end shows that it was cut.
    EXPECT_EQ(device.Events().back().kind, Kind::Stop);
    EXPECT_EQ(audio.BusyEffectPlayers(), 0);
}

// The manager counts the ticks of the current chain. A colour sound sets the count back, and so
// does a long enough pause.
TEST_F(AudioManagerTest, GivenAChainBeingDrawn_WhenBallsJoinIt_ThenEachTickIsHigherAndTheNextChainStartsLow) {
    audio.PlayBallCharSE(1);
    for (int i = 0; i < 14; ++i)
        audio.PlayLineSE();
    audio.PlayBallCharSE(2);
    audio.PlayLineSE();
    std::vector<std::string> expected = {"ballCharSE1"};
    // The list of ticks ends at 11, so fourteen of them give lineSE0 up to lineSE11 and then
    // lineSE11 twice more.
    for (int i = 0; i < 14; ++i)
        expected.push_back("lineSE" + std::to_string(std::min(i, 11)));
    // After the second colour sound the tick is lineSE0 again, although the chain before it had
    // reached the top.
    expected.insert(expected.end(), {"ballCharSE2", "lineSE0"});
    EXPECT_EQ(device.PlayedClips(), expected);

    // A chain started on a ball without a colour sound (a link ball, a UFO) starts low too.
    audio.PlayLineSE();
    // The tick just before was the second of its chain, so without this pause the next one would
    // be lineSE2. Once chainPauseSeconds has passed it counts as a new chain.
    game.RunSeconds(AudioManager::chainPauseSeconds + 0.1f);
    audio.PlayLineSE();
    EXPECT_EQ(device.LastPlayedClip(), "lineSE0");
}

// Like OperationCase, but with the text that must appear in the error log in place of a sound.
struct BadIndexCase {
    const char* name;
    std::function<void(AudioManager&)> operation;
    const char* logged;
};

void PrintTo(const BadIndexCase& c, std::ostream* os) {
    *os << c.name;
}

// Uses the same fixture, so the empty event list checked below starts out empty.
class AudioBadIndexTest : public AudioManagerTest, public testing::WithParamInterface<BadIndexCase> {};

// Unlike the scales, these lists refuse an index instead of clamping it: no sound, no busy player
// and one error however often it is repeated.
TEST_P(AudioBadIndexTest, GivenAnIndexOutsideTheList_WhenAskedTwice_ThenNothingPlaysAndItIsLoggedOnce) {
    // Created before the first call, so that the error of that call is caught.
    test::CapturedLog log;
    GetParam().operation(audio);
    GetParam().operation(audio);
    EXPECT_TRUE(device.Events().empty());
    EXPECT_EQ(audio.BusyEffectPlayers(), 0);
    // The second identical call must add nothing, so the count is exactly 1 and not 2.
    EXPECT_EQ(log.Count(spdlog::level::err, GetParam().logged), 1);
}

// Holds the values just outside both ends. The colour sounds run from 0 to 4, so 5 and -1 are
// refused; End is 3, one past the last bomb sound.
const BadIndexCase badIndexCases[] = {
    {"BombEnd", [](AudioManager& a) { a.PlayBombSE(BombType::End); }, "PlayBombSE(3)"},
    {"BombNegative", [](AudioManager& a) { a.PlayBombSE(static_cast<BombType>(-1)); }, "PlayBombSE(-1)"},
    {"CharPastTheColours", [](AudioManager& a) { a.PlayBallCharSE(5); }, "PlayBallCharSE(5)"},
    {"CharNegative", [](AudioManager& a) { a.PlayBallCharSE(-1); }, "PlayBallCharSE(-1)"},
};

INSTANTIATE_TEST_SUITE_P(Guards, AudioBadIndexTest, testing::ValuesIn(badIndexCases));

} // namespace
} // namespace nibbora
