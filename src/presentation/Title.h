#pragma once
// The first two scenes of a start: HeadScene (the splash) moves on at once; Title
// (content/scenes/title.json) measures the screen, shows the loading text in the stored
// language, asks Korean players once to accept the terms, and loads the main scene behind its
// loading bar (0 to 0.5; the menu's own bar carries on from 0.6).
//
// Loading is the host's: the title is handed a SceneLoad that does the real work a step at a
// time (the art, the sounds, the stage table, building the main scene) and says how far it got.

#include "platform/Behaviour.h"
#include "platform/Node.h"
#include "platform/Sequence.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace nibbora {

class LocalSettings;

/// Work loaded over several frames.
class SceneLoad {
public:
    virtual ~SceneLoad() = default;
    /// Does a piece of the work (a frame's worth); true once everything is done.
    virtual bool Step() = 0;
    /// 0..1, never going back.
    virtual float Progress() const = 0;
};

/// The splash: on its first frame it starts loading the title and hands over when it is ready.
class HeadScene : public Behaviour {
public:
    /// Makes the next scene; its result replaces the splash.
    std::function<void()> loadNextScene;
    void Start() override;

private:
    Sequence NextScene();
    Sequence PlayNextScene();
};

class Title : public Behaviour {
public:
    static constexpr const char* sceneFile = "title.json";
    static constexpr float defaultRatio = 1.78f;

    CanvasScaler* canvasScaler = nullptr;
    UIImage* imageLoadingBar = nullptr;
    TextLabel* textNowLoading = nullptr;
    TextLabel* textTitle = nullptr;
    Node* objAgreementFrame = nullptr;
    std::array<Node*, 2> objAgreementMarks{};

    /// The stores of the profile; the screen's pixel size; whether the system language is Korean.
    LocalSettings* settings = nullptr;
    Point2 screenSize;
    bool systemIsKorean = false;
    /// Starts the main scene's loading; called once the terms are settled.
    std::function<std::unique_ptr<SceneLoad>()> startLoad;
    /// The loading is over: the main scene takes the title's place.
    std::function<void()> onLoaded;

    /// The loading text of a stored "Language" value (-1: none stored yet).
    static std::string LoadingText(int32_t storedLanguage, bool systemIsKorean);
    static const char* TitleLine(bool korean);
    /// Height over width, or the default for a screen with no width.
    static float MeasureRatio(Point2 screen);

    /// Loads title.json under `parent`; null (with the reason in `problems`) when it cannot.
    static Title* Create(Node& parent, std::vector<std::string>& problems);
    void Awake() override;
    void Start() override;
    /// Without a mouse the terms are accepted one box at a time: Space, Enter or the pad's A
    /// ticks the next box left open.
    void Update() override;

    void OnClickedAgreementOKButton(int32_t index);
    bool IsAgreementShown() const;
    bool IsLoading() const { return sequences.IsRunning("NextScene"); }
    const std::vector<std::string>& BindErrors() const { return bindErrors; }

private:
    std::vector<std::string> bindErrors;
    std::array<bool, 2> ticks{};
    std::unique_ptr<SceneLoad> load;
    Sequence NextScene();
};

} // namespace nibbora
