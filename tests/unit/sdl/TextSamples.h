/*
 * Supplies one table of sample labels, built on the first call and then handed out by const
 * reference. The renderer tests loop over it to check glyph coverage, and the label sheet draws
 * one row for each entry, so a new language added here is picked up by both.
 */
#pragma once
// Real labels of the game in its fifteen languages, shared by the text tests.

#include <string>
#include <vector>

namespace nibbora::test {

struct LanguageSample {
    // Passed to the renderer as the language, so it must be a code the renderer knows; an unknown
    // one would quietly be drawn with the English face.
    std::string code;
    std::string stageClear; // a short HUD label
    std::string sentence;   // a longer popup text that wraps
};

// English has to stay first, because the wrapping test takes entry 0 as its English sentence. The
// static inside an inline function is one object shared by the test files that include it.
inline const std::vector<LanguageSample>& LanguageSamples() {
    static const std::vector<LanguageSample> samples = {
        {"en", "Stage clear!", "Congratulations! You opened a new constellation"},
        {"ko", "스테이지 클리어!", "축하합니다! 새로운 별자리가 열렸습니다"},
        {"zh-Hans", "关卡完成！", "恭喜！你开启了新的星座。"},
        {"zh-Hant", "關卡完成！", "恭喜！你開啟了新的星座。"},
        {"ja", "ステージクリア！", "おめでとう！新しい星座が開きました。"},
        {"es", "¡Nivel superado!", "¡Felicidades! Has abierto una nueva constelación"},
        {"pt", "Fase concluída!", "Parabéns! Você abriu uma nova constelação"},
        {"ru", "Уровень пройден!", "Поздравляем! Вы открыли новое созвездие"},
        {"it", "Livello superato!", "Congratulazioni! Hai aperto una nuova costellazione"},
        {"de", "Level geschafft!", "Glückwunsch! Du hast ein neues Sternbild geöffnet"},
        {"fr", "Niveau réussi !", "Félicitations ! Vous avez ouvert une nouvelle constellation"},
        {"id", "Tahap selesai!", "Selamat! Kamu membuka rasi bintang baru"},
        {"th", "ผ่านด่านแล้ว!", "ยินดีด้วย! คุณเปิดกลุ่มดาวใหม่แล้ว"},
        {"ar", "اكتملت المرحلة!", "تهانينا! لقد فتحت كوكبة جديدة في المرحلة 12"},
        {"vi", "Hoàn thành màn chơi!", "Chúc mừng! Bạn đã mở một chòm sao mới"},
    };
    return samples;
}

} // namespace nibbora::test
