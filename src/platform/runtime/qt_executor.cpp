#include "platform/runtime/qt_executor.h"

#include <sys/timerfd.h>
#include <unistd.h>

#include <QObject>
#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <ctime>
#include <optional>
#include <vector>

#include "platform/runtime/timer_queue.h"

namespace rt {

namespace {
constexpr auto fallbackStep = std::chrono::milliseconds(1000);  // longest unchecked wait without a timerfd
}  // namespace

struct QtExecutor::Impl {
    QtExecutor& owner;
    QObject context;
    TimerQueue timers;
    int fd = -1;
    QSocketNotifier* notifier = nullptr;
    QTimer* fallback = nullptr;
    std::optional<Instant> armedFor;

    Impl(QtExecutor& o, Timers kind) : owner(o) {
        if (kind == Timers::bootTimeFd) fd = ::timerfd_create(CLOCK_BOOTTIME, TFD_NONBLOCK | TFD_CLOEXEC);
        if (fd >= 0) {
            notifier = new QSocketNotifier(fd, QSocketNotifier::Read, &context);
            QObject::connect(notifier, &QSocketNotifier::activated, &context, [this] {
                std::uint64_t expirations = 0;
                while (::read(fd, &expirations, sizeof expirations) < 0 && errno == EINTR) {
                }
                fireDue();
            });
        } else {
            fallback = new QTimer(&context);
            fallback->setSingleShot(true);
            fallback->setTimerType(Qt::PreciseTimer);
            QObject::connect(fallback, &QTimer::timeout, &context, [this] { fireDue(); });
        }
    }

    ~Impl() {
        delete notifier;
        notifier = nullptr;
        if (fd >= 0) ::close(fd);
    }

    void fireDue() {
        armedFor.reset();
        // Only timers due now fire in this turn; ones they schedule wait for the next, so posted work keeps its turn.
        // A callback may run a nested event loop (a modal dialog): the timers it schedules arm the clock themselves.
        const Instant now = owner.now();
        std::vector<std::function<void()>> due;
        while (auto fn = timers.popDue(now)) due.push_back(std::move(fn));
        rearm();
        for (auto& fn : due) fn();
        rearm();
    }

    void rearm() {
        auto next = timers.nextDeadline();
        if (!next) {
            disarm();
            return;
        }
        if (armedFor && *armedFor == *next) return;
        armedFor = next;
        if (fd >= 0) {
            const std::int64_t ns = std::max<std::int64_t>(next->ns, 1);  // zero would disarm
            itimerspec spec{};
            spec.it_value.tv_sec = static_cast<time_t>(ns / 1'000'000'000);
            spec.it_value.tv_nsec = static_cast<long>(ns % 1'000'000'000);
            ::timerfd_settime(fd, TFD_TIMER_ABSTIME, &spec, nullptr);
        } else {
            auto wait = std::chrono::ceil<std::chrono::milliseconds>(*next - owner.now());
            wait = std::clamp(wait, std::chrono::milliseconds(0), fallbackStep);
            fallback->start(static_cast<int>(wait.count()));
        }
    }

    void disarm() {
        armedFor.reset();
        if (fd >= 0) {
            itimerspec spec{};
            ::timerfd_settime(fd, TFD_TIMER_ABSTIME, &spec, nullptr);
        } else {
            fallback->stop();
        }
    }
};

QtExecutor::QtExecutor(Timers timers) : d_(std::make_unique<Impl>(*this, timers)) {}

QtExecutor::~QtExecutor() {
    destroyTasks();
    d_->timers.clear();
}

Instant QtExecutor::bootTimeNow() {
    timespec ts{};
    ::clock_gettime(CLOCK_BOOTTIME, &ts);
    return Instant{static_cast<std::int64_t>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec};
}

Instant QtExecutor::now() const { return bootTimeNow(); }

void QtExecutor::post(std::function<void()> fn) {
    // Queued to an object this executor owns: work still pending when it is destroyed is dropped with it.
    QMetaObject::invokeMethod(&d_->context, std::move(fn), Qt::QueuedConnection);
}

TimerId QtExecutor::scheduleAt(Instant at, std::function<void()> fn) {
    TimerId id = d_->timers.add(at, std::move(fn));
    if (!d_->armedFor || at < *d_->armedFor) {
        d_->armedFor.reset();
        d_->rearm();
    }
    return id;
}

void QtExecutor::cancelTimer(TimerId id) {
    // Left armed: an early wake-up with nothing due just re-arms for the next deadline.
    d_->timers.cancel(id);
}

}  // namespace rt
