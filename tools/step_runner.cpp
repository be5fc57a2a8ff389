#include "step_runner.h"

#include <exception>
#include <utility>

namespace pictures {
namespace {

// How long a step may wait for its screen while no action runs: far more than a machine loaded
// many times over takes to open any screen; a step that waits longer never will.
constexpr qint64 kPatienceMs = 120000;
// How long one action may run: it lets events through, so it is slow, not stuck, until then.
constexpr qint64 kActionPatienceMs = 600000;

} // namespace

StepRunner::StepRunner(std::function<void()> giveUp) : giveUp_(std::move(giveUp)) {
    poll_.setInterval(20);
    QObject::connect(&poll_, &QTimer::timeout, [this] { poll(); });
}

void StepRunner::add(std::string what, Ready ready, Action action, Taken taken) {
    steps_.push_back({std::move(what), std::move(ready), std::move(action), taken});
}

void StepRunner::letNextStepsIn(const std::function<void()>& opensLoop) {
    ++waitingInLoops_;
    sinceProgress_.start(); // the steps inside wait from here
    opensLoop();
    --waitingInLoops_;
    sinceProgress_.start();
}

void StepRunner::start() {
    sinceProgress_.start();
    poll_.start();
}

void StepRunner::poll() {
    if (next_ == steps_.size()) return poll_.stop();
    // The time an action spends at work is not time spent waiting for the program: a loaded
    // machine makes it slow, and the next step counts its patience from when it returns.
    const bool acting = acting_ > waitingInLoops_;
    const qint64 patience = acting ? kActionPatienceMs : kPatienceMs;
    if (sinceProgress_.elapsed() > patience)
        return fail((acting ? "an action ran " : "waited ") + std::to_string(patience / 1000) +
                    " s before " + steps_[next_].what);
    const bool mayTake = steps_[next_].taken == Taken::InsideTheLoop
                             ? acting_ == waitingInLoops_ && acting_ > 0
                             : acting_ == 0;
    if (!mayTake || !steps_[next_].ready()) return;
    const Step& step = steps_[next_++];
    ++acting_;
    sinceProgress_.start();
    // Taken from a timer of its own: a loop the action opens keeps this timer free to go on.
    QTimer::singleShot(0, &poll_, [this, &step] { take(step); });
}

void StepRunner::take(const Step& step) {
    try {
        step.action();
    } catch (const std::exception& failure) {
        fail(step.what + ": " + failure.what());
    }
    --acting_;
    sinceProgress_.start();
}

void StepRunner::fail(const std::string& reason) {
    failures_.push_back(reason);
    next_ = steps_.size(); // nothing more is taken
    poll_.stop();
    giveUp_();
}

} // namespace pictures
