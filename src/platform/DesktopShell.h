#pragma once
// What the game asks of the desktop: open a store page, write the support mail, share a text,
// quit. Every request is checked (OutwardLinks) and kept in `Record()`, so the driver and the
// tests can see what the shell was asked. A backend only launches, copies and quits:
// XdgShell runs xdg-open and uses the window's clipboard; RecordingShell (headless) does
// nothing but keep the record.
//
// A link that is refused or fails to open is not lost: it goes to the clipboard and the toast
// says so, since the player can still paste it into a browser or mail program.

#include <functional>
#include <string>
#include <vector>

namespace nibbora {

struct ShellRecord {
    std::vector<std::string> links;                      ///< links asked for, as given (mail links built)
    std::vector<std::vector<std::string>> launches;      ///< argument vectors handed to the launcher
    std::vector<std::string> refused;                    ///< why a link was refused, one per refusal
    std::vector<std::string> clipboard;                  ///< texts put on the clipboard
    std::vector<std::string> toasts;                     ///< messages shown to the player
    int quitRequests = 0;
};

class DesktopShell {
public:
    virtual ~DesktopShell() = default;

    /// Opens an https: link. Refused or not launched: copied to the clipboard with a toast.
    /// True when the launcher started.
    bool OpenLink(const std::string& url);
    /// Opens a mailto: link to `address` with the subject and body percent-encoded; an unsafe
    /// address is refused (logged, toast) and nothing is launched. True when launched.
    bool SendMail(const std::string& address, const std::string& subject, const std::string& body);
    /// Puts the text on the clipboard and shows "Copied to the clipboard".
    void Share(const std::string& text);
    void Quit();

    const ShellRecord& Record() const { return record; }
    /// Where toasts go (the HUD shows them); without one they are only logged and recorded.
    void SetToastHandler(std::function<void(const std::string&)> handler) { toastHandler = std::move(handler); }

    static constexpr const char* sharedToast = "Copied to the clipboard";
    static constexpr const char* linkCopiedToast = "Could not open the link; it is on the clipboard";
    static constexpr const char* badMailToast = "The support mail address is not valid";

protected:
    /// Starts the program of argv[0] (looked up on PATH) with the arguments; true when started.
    virtual bool Launch(const std::vector<std::string>& arguments) = 0;
    virtual bool CopyText(const std::string& text) = 0;
    virtual void RequestQuit() = 0;

private:
    void Toast(const std::string& message);
    bool OpenChecked(const std::string& link);
    void CopyInstead(const std::string& link);

    ShellRecord record;
    std::function<void(const std::string&)> toastHandler;
};

/// Headless: records every request and does nothing. `launchSucceeds` false plays a desktop
/// without xdg-open.
class RecordingShell : public DesktopShell {
public:
    bool launchSucceeds = true;

protected:
    bool Launch(const std::vector<std::string>& arguments) override;
    bool CopyText(const std::string& text) override;
    void RequestQuit() override {}
};

/// The desktop: links through xdg-open (posix_spawnp with an argument vector, never a shell; the
/// child is reaped without blocking), the clipboard and quitting through the window's hooks.
class XdgShell : public DesktopShell {
public:
    std::function<bool(const std::string&)> copyHook;
    std::function<void()> quitHook;
    ~XdgShell() override;

protected:
    bool Launch(const std::vector<std::string>& arguments) override;
    bool CopyText(const std::string& text) override;
    void RequestQuit() override;

private:
    void ReapOpeners();
    std::vector<int> openers;
};

} // namespace nibbora
