#include "platform/web/certificate_trust.h"

#include <QHostAddress>
#include <memory>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>
#include <openssl/x509v3.h>

namespace web {

namespace {

struct X509Free {
    void operator()(X509* x) const { X509_free(x); }
};
struct StoreFree {
    void operator()(X509_STORE* s) const { X509_STORE_free(s); }
};
struct ContextFree {
    void operator()(X509_STORE_CTX* c) const { X509_STORE_CTX_free(c); }
};
struct StackFree {
    void operator()(STACK_OF(X509)* s) const { sk_X509_pop_free(s, X509_free); }
};
using X509Ptr = std::unique_ptr<X509, X509Free>;

X509Ptr toX509(const QSslCertificate& certificate) {
    const QByteArray der = certificate.toDer();
    const auto* bytes = reinterpret_cast<const unsigned char*>(der.constData());
    return X509Ptr(d2i_X509(nullptr, &bytes, der.size()));
}

}  // namespace

bool chainIsTrustedBy(const QList<QSslCertificate>& chain, const QString& host,
                      const QList<QSslCertificate>& authorities) {
    if (chain.isEmpty() || authorities.isEmpty() || host.isEmpty()) return false;
    std::unique_ptr<X509_STORE, StoreFree> store(X509_STORE_new());
    if (!store) return false;
    for (const QSslCertificate& authority : authorities) {
        X509Ptr x = toX509(authority);
        if (x && X509_STORE_add_cert(store.get(), x.get()) != 1) return false;
    }
    X509Ptr leaf = toX509(chain.first());
    std::unique_ptr<STACK_OF(X509), StackFree> intermediates(sk_X509_new_null());
    if (!leaf || !intermediates) return false;
    for (qsizetype i = 1; i < chain.size(); ++i)
        if (X509Ptr x = toX509(chain[i]); !x || !sk_X509_push(intermediates.get(), x.release())) return false;

    std::unique_ptr<X509_STORE_CTX, ContextFree> context(X509_STORE_CTX_new());
    if (!context || X509_STORE_CTX_init(context.get(), store.get(), leaf.get(), intermediates.get()) != 1) return false;
    X509_STORE_CTX_set_purpose(context.get(), X509_PURPOSE_SSL_SERVER);
    X509_VERIFY_PARAM* parameters = X509_STORE_CTX_get0_param(context.get());
    const QByteArray name = host.toUtf8();
    const bool named = QHostAddress(host).isNull()
                           ? X509_VERIFY_PARAM_set1_host(parameters, name.constData(), size_t(name.size())) == 1
                           : X509_VERIFY_PARAM_set1_ip_asc(parameters, name.constData()) == 1;
    return named && X509_verify_cert(context.get()) == 1;
}

}  // namespace web
