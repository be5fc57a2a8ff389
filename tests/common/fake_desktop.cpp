/*
 * Stands in for the desktop in tests: every window shown, message box, popup menu, input box, file
 * or folder request and process start is recorded in public lists for the test to inspect. Answers
 * come from queues the test fills beforehand and are taken front first. An empty queue gives a
 * default: OK, no choice, or false. Background and print work run at once on the calling thread,
 * and a background job's completion can be held back until deliverBackgroundWork. Modal windows
 * are served by onModal, and one still open afterwards fails the test.
 */
#include "common/fake_desktop.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <utility>

namespace testing_support {

FakeDesktop::FakeDesktop(std::filesystem::path programDirectory)
    : directory(std::move(programDirectory)) {}

void FakeDesktop::tickTimers() {
    // A tick may stop timers, so walk a copy and skip those gone meanwhile.
    const std::set<ui::Timer*> timers = runningTimers_;
    for (ui::Timer* timer : timers) {
        if (runningTimers_.contains(timer)) timer->tick();
    }
}

std::vector<std::string> FakeDesktop::messageTexts() const {
    std::vector<std::string> texts;
    for (const ShownMessage& message : messages)
        texts.push_back(message.text);
    return texts;
}

void FakeDesktop::showView(ui::Window& window) {
    shownWindows.push_back(window.name());
}

void FakeDesktop::destroyView(ui::Window& window) {
    minimisedWindows.erase(&window);
}

void FakeDesktop::runUntilClosed(ui::Window& window) {
    if (onModal) {
        const auto callback = onModal; // the callback may replace itself
        callback(window);
    }
    // A real modal loop returns only once the window closes, so a window left open is reported and
    // then closed, letting the test go on.
    if (window.isOpen()) {
        ADD_FAILURE() << window.name() << " was left open: a real desktop would wait forever";
        window.close();
    }
}

bool FakeDesktop::isMinimised(const ui::Window& window) const {
    return minimisedWindows.contains(&window);
}

void FakeDesktop::restore(ui::Window& window) {
    minimisedWindows.erase(&window);
    ++restorations;
}

std::intptr_t FakeDesktop::nativeHandle(const ui::Window& window) const {
    // The window's address serves as its handle, distinct for each live window.
    return reinterpret_cast<std::intptr_t>(&window);
}

std::optional<std::size_t>
FakeDesktop::popupMenu(ui::Window&, const std::vector<const ui::MenuItemDef*>& items) {
    std::vector<std::string> captions;
    for (const ui::MenuItemDef* item : items)
        captions.push_back(item->caption);
    popups.push_back(captions);
    if (popupAnswers.empty()) return std::nullopt;
    const auto answer = popupAnswers.front();
    popupAnswers.pop_front();
    // A queued empty answer dismisses the menu. Otherwise the answer is a caption, and the index
    // of its first match is returned: with captions A and B, the answer B gives 1.
    if (!answer) return std::nullopt;
    const auto found = std::find(captions.begin(), captions.end(), *answer);
    if (found == captions.end()) {
        ADD_FAILURE() << "the popup menu has no item " << *answer;
        return std::nullopt;
    }
    return static_cast<std::size_t>(found - captions.begin());
}

bool FakeDesktop::inputBox(std::string_view prompt, std::string_view title, std::string& value,
                           ui::Window*) {
    // The value is recorded as passed in, before any answer overwrites it; returning false means
    // the box was cancelled.
    inputBoxes.push_back({std::string(prompt), std::string(title), value});
    if (inputAnswers.empty()) return false;
    const auto answer = inputAnswers.front();
    inputAnswers.pop_front();
    if (!answer) return false;
    value = *answer;
    return true;
}

std::optional<std::filesystem::path> FakeDesktop::saveFileName(const ui::SaveFileRequest& request,
                                                               ui::Window*) {
    saveRequests.push_back(request);
    if (saveAnswers.empty()) return std::nullopt;
    const auto answer = saveAnswers.front();
    saveAnswers.pop_front();
    return answer;
}

std::optional<std::filesystem::path>
FakeDesktop::chooseFolder(std::string_view title, const std::filesystem::path&, ui::Window*) {
    folderTitles.emplace_back(title);
    if (folderAnswers.empty()) return std::nullopt;
    const auto answer = folderAnswers.front();
    folderAnswers.pop_front();
    return answer;
}

void FakeDesktop::runInBackground(std::function<void()> work, std::function<void()> done) {
    ++backgroundRuns;
    // work always runs straight away. With holdBackgroundWork set, done waits in a queue for
    // deliverBackgroundWork, letting a test act between the two.
    work();
    if (holdBackgroundWork)
        heldDone_.push_back(std::move(done));
    else
        done();
}

bool FakeDesktop::startOwnProcess(const std::vector<std::string>& arguments) {
    ownProcesses.push_back(arguments);
    // Without onOwnProcess, every start is reported as successful.
    return onOwnProcess ? onOwnProcess(arguments) : true;
}

void FakeDesktop::deliverBackgroundWork() {
    // Completions run first in, first out, and the loop also delivers any that a completion queues
    // while it runs.
    while (!heldDone_.empty()) {
        auto done = std::move(heldDone_.front());
        heldDone_.pop_front();
        done();
    }
}

void FakeDesktop::runPrintJob(std::function<void()> work, std::function<void()> done) {
    work();
    done();
}

int FakeDesktop::showMessageBox(std::string_view text, int flags, std::string_view title,
                                ui::Window* owner) {
    messages.push_back({std::string(text), flags, std::string(title), owner});
    // onMessage sees the message already recorded, before the queued answer is taken.
    if (onMessage) onMessage(messages.back());
    if (messageAnswers.empty()) return ui::kOk;
    const int answer = messageAnswers.front();
    messageAnswers.pop_front();
    return answer;
}

} // namespace testing_support
