#include "platform/net/curl_multi.h"

#include <QSocketNotifier>

#include <algorithm>
#include <limits>
#include <mutex>

namespace net {

// The notifiers of one socket curl wants watched. Retired ones are disabled at once and deleted on the next
// turn through curl, never inside their own signal.
struct CurlMulti::Watch {
    std::unique_ptr<QSocketNotifier> read;
    std::unique_ptr<QSocketNotifier> write;
    std::vector<std::unique_ptr<QSocketNotifier>> retired;
};

namespace {

void initialiseCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

CurlMulti::CurlMulti() {
    initialiseCurlOnce();
    multi_ = curl_multi_init();
    if (!multi_) throw std::bad_alloc();
    curl_multi_setopt(multi_, CURLMOPT_SOCKETFUNCTION, &CurlMulti::onSocket);
    curl_multi_setopt(multi_, CURLMOPT_SOCKETDATA, this);
    curl_multi_setopt(multi_, CURLMOPT_TIMERFUNCTION, &CurlMulti::onTimer);
    curl_multi_setopt(multi_, CURLMOPT_TIMERDATA, this);
    curl_multi_setopt(multi_, CURLMOPT_PIPELINING, static_cast<long>(CURLPIPE_MULTIPLEX));
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, [this] { act(CURL_SOCKET_TIMEOUT, 0); });
}

CurlMulti::~CurlMulti() {
    // Every awaiting task gets its answer before the handles go.
    for (auto& [easy, exchange] : exchanges_) {
        exchange->stop(TransportError{TransportError::Kind::unreachable, QStringLiteral("transport closed")});
        curl_multi_remove_handle(multi_, easy);
    }
    exchanges_.clear();
    // Closing the kept connections may still call back about their sockets.
    curl_multi_cleanup(multi_);
    timer_.stop();
    watches_.clear();
}

void CurlMulti::start(std::shared_ptr<CurlExchange> exchange) {
    CURL* easy = exchange->handle();
    exchanges_.emplace(easy, std::move(exchange));
    if (const CURLMcode code = curl_multi_add_handle(multi_, easy); code != CURLM_OK) {
        const auto it = exchanges_.find(easy);
        it->second->stop({TransportError::Kind::unreachable, QString::fromUtf8(curl_multi_strerror(code))});
        exchanges_.erase(it);
    }
}

void CurlMulti::stop(CurlExchange& exchange, TransportError error) {
    exchange.stop(std::move(error));
    if (insideCurl_ > 0) {
        stopped_.push_back(exchange.handle());
    } else {
        remove(exchange.handle());
    }
}

int CurlMulti::onSocket(CURL*, curl_socket_t socket, int what, void* self, void*) {
    static_cast<CurlMulti*>(self)->watch(socket, what);
    return 0;
}

int CurlMulti::onTimer(CURLM*, long milliseconds, void* self) {
    auto& multi = *static_cast<CurlMulti*>(self);
    // Only noted here: curl may not be called back from inside its own callback.
    if (milliseconds < 0) {
        multi.timer_.stop();
    } else {
        multi.timer_.start(static_cast<int>(std::min<long>(milliseconds, std::numeric_limits<int>::max())));
    }
    return 0;
}

void CurlMulti::watch(curl_socket_t socket, int what) {
    std::unique_ptr<Watch>& watch = watches_[socket];
    if (!watch) watch = std::make_unique<Watch>();
    const auto retire = [&watch](std::unique_ptr<QSocketNotifier>& notifier) {
        if (!notifier) return;
        notifier->setEnabled(false);
        watch->retired.push_back(std::move(notifier));
    };
    const auto enable = [this, socket](std::unique_ptr<QSocketNotifier>& notifier, QSocketNotifier::Type type,
                                       int events) {
        if (!notifier) {
            notifier = std::make_unique<QSocketNotifier>(static_cast<qintptr>(socket), type);
            QObject::connect(notifier.get(), &QSocketNotifier::activated, notifier.get(),
                             [this, socket, events] { act(socket, events); });
        }
        notifier->setEnabled(true);
    };
    if (what == CURL_POLL_REMOVE) {
        retire(watch->read);
        retire(watch->write);
        return;
    }
    if (what & CURL_POLL_IN) {
        enable(watch->read, QSocketNotifier::Read, CURL_CSELECT_IN);
    } else if (watch->read) {
        watch->read->setEnabled(false);
    }
    if (what & CURL_POLL_OUT) {
        enable(watch->write, QSocketNotifier::Write, CURL_CSELECT_OUT);
    } else if (watch->write) {
        watch->write->setEnabled(false);
    }
}

void CurlMulti::act(curl_socket_t socket, int events) {
    // Notifiers retired on an earlier turn are not the one whose signal runs now.
    for (auto it = watches_.begin(); it != watches_.end();) {
        it->second->retired.clear();
        it = !it->second->read && !it->second->write ? watches_.erase(it) : std::next(it);
    }
    int running = 0;
    ++insideCurl_;
    curl_multi_socket_action(multi_, socket, events, &running);
    --insideCurl_;
    collectFinished();
    for (CURL* easy : std::exchange(stopped_, {})) remove(easy);
}

void CurlMulti::collectFinished() {
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi_, &left)) {
        if (message->msg != CURLMSG_DONE) continue;
        CURL* easy = message->easy_handle;
        const CURLcode result = message->data.result;
        if (const auto it = exchanges_.find(easy); it != exchanges_.end()) it->second->finished(result);
        remove(easy);
    }
}

void CurlMulti::remove(CURL* easy) {
    const auto it = exchanges_.find(easy);
    if (it == exchanges_.end()) return;
    curl_multi_remove_handle(multi_, easy);
    exchanges_.erase(it);
}

}  // namespace net
