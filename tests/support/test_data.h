#pragma once
#include <QString>

namespace testsupport {
// Folder of generated test data (the test PKI lives in its "pki" subfolder).
inline QString testDataDir() { return QStringLiteral(QD_TEST_DATA_DIR); }
inline QString pkiFile(const char* name) { return testDataDir() + QStringLiteral("/pki/") + QString::fromLatin1(name); }
// A host name no resolver knows, in the test server certificate beside 127.0.0.1: tests pin it to a loopback
// address or let a proxy map it.
inline constexpr const char* madeUpHost = "order.quenderhof.test";
}  // namespace testsupport
