/*
 * Takes the player from the splash to the main scene. Title::Create loads the scene and adds the
 * behaviour, whose Awake binds the widgets. Start then either shows the terms or starts the
 * NextScene sequence; when the terms are shown, the second tick starts that sequence instead.
 * NextScene steps the load once a frame, moves the bar and calls onLoaded last. The host has to
 * set settings, screenSize, systemIsKorean and the two callbacks before Start reads them or the
 * sequence calls them.
 */
#include "presentation/Title.h"

#include "definitions/SystemLanguage.h"
#include "platform/ContentPaths.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/SceneBinder.h"
#include "platform/SceneLoader.h"
#include "presentation/CanvasPointer.h"
#include "profile/LocalSettings.h"
#include "profile/StoreKeys.h"

#include <fmt/format.h>

#include <array>

namespace nibbora {

// [SECTION] Splash

void HeadScene::Start() {
    sequences.Start("NextScene", NextScene());
}

Sequence HeadScene::NextScene() {
    co_await NextFrame();
    sequences.Start("PlayNextScene", PlayNextScene());
}

Sequence HeadScene::PlayNextScene() {
    // The title is built in one go; the splash only waits for a frame to show first.
    if (loadNextScene) {
        loadNextScene();
    }
    co_return;
}

// [SECTION] Texts

std::string Title::LoadingText(int32_t storedLanguage, bool systemIsKorean) {
    static const std::array<const char*, 15> texts = {
        "Now loading", "로딩 중",          "正在加载",
        "正在加載",    "ローディング中",   "Cargando",
        "Carregando",  "Загрузка",         "Caricamento in corso",
        "Lade",        "Chargement",       "Sedang mengunduh",
        "กำลังโหลด",    "يتم التحميل الآن", "Đang tải"};
    // Only an unset language asks the system. Any other value outside 1 to 14, 0 included, falls
    // through to English.
    if (storedLanguage == -1) {
        return systemIsKorean ? texts[1] : texts[0];
    }
    if (storedLanguage >= 1 && storedLanguage <= 14) {
        return texts[static_cast<size_t>(storedLanguage)];
    }
    return texts[0];
}

const char* Title::TitleLine(bool korean) {
    return korean ? "니보 월드를 되찾아 주세요!" : "Please, get back Nibbo World!";
}

// A portrait screen of 1080 by 2340 gives 2.17; one of 720 by 1280 gives 1.777, just under the
// default.
float Title::MeasureRatio(Point2 screen) {
    return screen.x > 0.0f ? screen.y / screen.x : defaultRatio;
}

// [SECTION] Scene object

Title* Title::Create(Node& parent, std::vector<std::string>& problems) {
    Scene scene = SceneLoader::LoadFile(ContentPaths::Content(std::string("scenes/") + sceneFile));
    problems.insert(problems.end(), scene.errors.begin(), scene.errors.end());
    if (scene.root == nullptr) {
        problems.push_back(fmt::format("{}: the title scene cannot be read", sceneFile));
        Log::Error("{}", problems.back());
        return nullptr;
    }
    Node& root = parent.AddChild(std::move(scene.root));
    auto* title = root.AddBehaviour<Title>();
    root.AddBehaviour<CanvasPointer>();
    // The bind errors are copied right after the behaviour is added, so Awake must have filled
    // them by then. They don't stop the title: it is returned with the widgets it has.
    problems.insert(problems.end(), title->BindErrors().begin(), title->BindErrors().end());
    return title;
}

void Title::Awake() {
    SceneBinder binder(*node, sceneFile);
    binder.Bind("canvasScaler", canvasScaler);
    binder.Bind("imageLoadingBar", imageLoadingBar);
    binder.Bind("textNowLoading", textNowLoading);
    binder.Bind("textTitle", textTitle);
    binder.Bind("objAgreementFrame", objAgreementFrame);
    binder.Bind("objAgreementMarks0", objAgreementMarks[0]);
    binder.Bind("objAgreementMarks1", objAgreementMarks[1]);
    // This assignment replaces the whole list, so it has to come before the loop below adds its
    // own errors.
    bindErrors = binder.Errors();
    for (int32_t i = 0; i < 2; ++i) {
        if (Node* box = node->FindDeep(fmt::format("buttonAgreement{}", i));
            box != nullptr && box->button()) {
            box->button()->onClick = [this, i] { OnClickedAgreementOKButton(i); };
        } else {
            bindErrors.push_back(fmt::format("{}: buttonAgreement{} is not a button", sceneFile, i));
        }
    }
    for (const std::string& error : bindErrors) {
        Log::Error("{}", error);
    }
}

void Title::Start() {
    const float ratio = MeasureRatio(screenSize);
    if (settings != nullptr) {
        settings->Set(StoreKeys::displayRatio, ratio);
        settings->Save();
    }
    if (canvasScaler != nullptr) {
        // The limit lies just above 16:9. A 1080 by 2340 screen (2.17) gets 0, while 720 by 1280
        // (1.777) gets 1.
        canvasScaler->matchWidthOrHeight = ratio > 1.78f ? 0.0f : 1.0f;
    }
    const int32_t stored = settings != nullptr ? settings->Get(StoreKeys::language) : -1;
    // A stored language wins over the system's: a Korean system with English stored shows the
    // English line and skips the terms.
    const bool korean = stored == 1 || (stored == -1 && systemIsKorean);
    // Each line is shaped in the language it is written in (Thai, Arabic and the CJK loading texts).
    const LanguageType loadingLanguage = stored >= 0 && stored < DataMaster::languageCount
                                             ? static_cast<LanguageType>(stored)
                                             : (korean ? LanguageType::Korean : LanguageType::English);
    if (textNowLoading != nullptr) {
        textNowLoading->text = LoadingText(stored, systemIsKorean);
        textNowLoading->language = SystemLanguage::LanguageCode(loadingLanguage);
    }
    if (textTitle != nullptr) {
        textTitle->text = TitleLine(korean);
        textTitle->language = korean ? "ko" : "en";
    }
    if (imageLoadingBar != nullptr) {
        imageLoadingBar->fillAmount = 0.0f;
    }
    // Without settings the answer can't be read or stored, so Korean players are asked on each
    // start.
    const bool agreed = settings != nullptr && settings->Get(StoreKeys::agreement) == 1;
    if (korean && !agreed) {
        ticks = {false, false};
        for (Node* mark : objAgreementMarks) {
            if (mark != nullptr) {
                mark->SetActive(false);
            }
        }
        if (objAgreementFrame != nullptr) {
            objAgreementFrame->SetActive(true);
        }
        // Nothing loads while the terms are open; OnClickedAgreementOKButton starts NextScene
        // after the second tick.
        return;
    }
    if (objAgreementFrame != nullptr) {
        objAgreementFrame->SetActive(false);
    }
    sequences.Start("NextScene", NextScene());
}

void Title::Update() {
    const Engine* engine = Engine::Current();
    if (engine == nullptr || !IsAgreementShown()) {
        return;
    }
    const Input& input = engine->input;
    if (!input.GetButtonDown(PadButton::Chain) && !input.GetButtonDown(PadButton::Accept)) {
        return;
    }
    // Box 0 goes first until it is ticked, then box 1. A box that is already ticked is never
    // picked while the other is open, so a key press can't untick it.
    OnClickedAgreementOKButton(ticks[0] ? 1 : 0);
}

bool Title::IsAgreementShown() const {
    return objAgreementFrame != nullptr && objAgreementFrame->ActiveInHierarchy();
}

void Title::OnClickedAgreementOKButton(int32_t index) {
    if (index != 0 && index != 1) {
        return;
    }
    const size_t at = static_cast<size_t>(index);
    // A second click on a ticked box clears it again, so both have to be ticked at the same time
    // to go on.
    ticks[at] = !ticks[at];
    if (objAgreementMarks[at] != nullptr) {
        objAgreementMarks[at]->SetActive(ticks[at]);
    }
    if (!ticks[0] || !ticks[1]) {
        return;
    }
    if (settings != nullptr) {
        settings->Set(StoreKeys::agreement, 1);
        settings->Save();
    }
    // Hiding the frame also makes IsAgreementShown false, which stops Update from passing on
    // further key presses.
    if (objAgreementFrame != nullptr) {
        objAgreementFrame->SetActive(false);
    }
    sequences.Start("NextScene", NextScene());
}

Sequence Title::NextScene() {
    co_await WaitSeconds(0.5f);
    // Without a loader, or when it returns null, the loop is skipped and onLoaded still runs.
    load = startLoad ? startLoad() : nullptr;
    // The work runs every frame; the bar shows how far it got twice a second.
    float sinceBar = 0.0f;
    // Step runs before the frame wait, so a load that finishes on its first step costs no extra
    // frame.
    while (load != nullptr && !load->Step()) {
        co_await NextFrame();
        if (const Engine* engine = Engine::Current()) {
            sinceBar += engine->time.unscaledDeltaTime;
        }
        if (sinceBar >= 0.5f && imageLoadingBar != nullptr) {
            sinceBar = 0.0f;
            // The title owns the first half of the bar: progress 0.6 fills it to 0.3.
            imageLoadingBar->fillAmount = load->Progress() * 0.5f;
        }
    }
    if (imageLoadingBar != nullptr) {
        imageLoadingBar->fillAmount = 0.5f;
    }
    // The load is freed before onLoaded, which may put another scene in the title's place; no
    // member is used after that call.
    load.reset();
    if (onLoaded) {
        onLoaded();
    }
}

} // namespace nibbora
