#pragma once
#include <QString>

namespace testsupport {
// Folder of generated test data (the test PKI lives in its "pki" subfolder).
inline QString testDataDir() { return QStringLiteral(QD_TEST_DATA_DIR); }
inline QString pkiFile(const char* name) { return testDataDir() + QStringLiteral("/pki/") + QString::fromLatin1(name); }
}  // namespace testsupport
