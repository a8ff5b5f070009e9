#pragma once
#include <httplib.h>

#include <QUrl>
#include <string>

#include "loopback_service/loopback_service.h"
#include "support/test_data.h"

namespace testsupport {

// The customer presses "Pay" on the loopback service's hosted page; the page answers with the app link that
// returns to the app (empty when it does not).
inline std::string payOnHostedPage(const loopback::LoopbackService& service, const QUrl& page) {
    httplib::SSLClient client("127.0.0.1", service.port());
    client.set_ca_cert_path(pkiFile("ca.pem").toStdString());
    client.enable_server_certificate_verification(true);
    const httplib::Result answer = client.Post((page.path() + QStringLiteral("/confirm")).toStdString());
    if (!answer || answer->status != 303) return {};
    return answer->get_header_value("Location");
}

}  // namespace testsupport
