/*
 * Carries out the game's requests to the desktop: opening links and mail, sharing text, showing
 * toasts and quitting. DesktopShell checks each link, notes what happens in `record` and leaves
 * the launching and copying to the derived shells. RecordingShell answers without touching the
 * system, while XdgShell starts a process and calls the hooks it was given.
 */
#include "platform/DesktopShell.h"

#include "platform/Log.h"
#include "platform/OutwardLinks.h"

#include <cstring>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace nibbora {

bool DesktopShell::OpenLink(const std::string& url) {
    record.links.push_back(url);
    std::string why;
    const std::optional<std::string> link = OutwardLinks::CheckedWebLink(url, why);
    if (!link) {
        Log::Warn("link refused ({}): {}", why, url);
        // A refused link is never launched; the player gets its text on the clipboard instead.
        record.refused.push_back(why);
        CopyInstead(url);
        return false;
    }
    // What gets opened is the link returned by the check, not the raw text.
    return OpenChecked(*link);
}

bool DesktopShell::SendMail(const std::string& address, const std::string& subject, const std::string& body) {
    std::string why;
    const std::optional<std::string> link = OutwardLinks::MailtoLink(address, subject, body, why);
    if (!link) {
        // The address itself is what is wrong: copying it would hand the player the bad text.
        Log::Warn("support mail refused ({})", why);
        // Only the bare scheme is recorded, so the attempt still counts as a link but the bad
        // address is left out.
        record.links.push_back("mailto:");
        record.refused.push_back(why);
        Toast(badMailToast);
        return false;
    }
    record.links.push_back(*link);
    return OpenChecked(*link);
}

bool DesktopShell::OpenChecked(const std::string& link) {
    const std::vector<std::string> arguments = OutwardLinks::OpenArguments(link);
    // Noted before the launch, so failed attempts are in the record too.
    record.launches.push_back(arguments);
    if (Launch(arguments)) {
        return true;
    }
    Log::Warn("xdg-open could not be started for {}", link);
    CopyInstead(link);
    return false;
}

void DesktopShell::CopyInstead(const std::string& link) {
    record.clipboard.push_back(link);
    CopyText(link);
    Toast(linkCopiedToast);
}

void DesktopShell::Share(const std::string& text) {
    record.clipboard.push_back(text);
    if (!CopyText(text)) {
        Log::Warn("the clipboard did not take the shared text");
    }
    Toast(sharedToast);
}

void DesktopShell::Quit() {
    ++record.quitRequests;
    RequestQuit();
}

void DesktopShell::Toast(const std::string& message) {
    record.toasts.push_back(message);
    Log::Info("{}", message);
    if (toastHandler) {
        toastHandler(message);
    }
}

bool RecordingShell::Launch(const std::vector<std::string>& arguments) {
    (void)arguments;
    // The preset answer lets a caller go through both the success and the fallback path of
    // OpenChecked.
    return launchSucceeds;
}

bool RecordingShell::CopyText(const std::string& text) {
    (void)text;
    return true;
}

bool XdgShell::Launch(const std::vector<std::string>& arguments) {
    if (arguments.empty()) {
        return false;
    }
    ReapOpeners();
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    for (const std::string& argument : arguments) {
        // The pointers borrow from `arguments`, which outlives the call; posix_spawnp wants char*
        // but does not change the strings.
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    // The argument array must end with a null pointer.
    argv.push_back(nullptr);
    pid_t child = 0;
    // posix_spawnp searches PATH and returns the error number itself instead of setting errno.
    // Zero means only that the process started, not that the link opened.
    const int error = posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ);
    if (error != 0) {
        Log::Warn("{} could not be started: {}", arguments[0], std::strerror(error));
        return false;
    }
    openers.push_back(child);
    return true;
}

// With WNOHANG, waitpid returns 0 while the child runs, so only those entries stay; a finished
// child or an error removes the entry.
void XdgShell::ReapOpeners() {
    // xdg-open ends as soon as it has handed the link on; its exit is collected later, without
    // waiting, so no opener stays a zombie.
    std::erase_if(openers, [](pid_t child) { return waitpid(child, nullptr, WNOHANG) != 0; });
}

// Openers that are still running are not waited for, so closing the shell does not block.
XdgShell::~XdgShell() {
    ReapOpeners();
}

// Without a hook the copy counts as failed.
bool XdgShell::CopyText(const std::string& text) {
    return copyHook && copyHook(text);
}

void XdgShell::RequestQuit() {
    if (quitHook) {
        quitHook();
    }
}

} // namespace nibbora
