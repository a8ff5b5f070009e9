#pragma once
// The desktop's URL opener for tests that run the real program: an "xdg-open" that writes down each address it is
// given and opens nothing, found first on the program's PATH.
#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QString>

namespace testsupport {

class RecordingOpener {
public:
    // The opener lives in `folder`/bin and writes to `folder`/opened.txt.
    explicit RecordingOpener(const QString& folder) : folder_(folder) {}

    bool install() const {
        QDir().mkpath(folder_.filePath(QStringLiteral("bin")));
        QFile opener(folder_.filePath(QStringLiteral("bin/xdg-open")));
        if (!opener.open(QIODevice::WriteOnly)) return false;
        opener.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$1\" >> '%1'\n").arg(recordFile()).toUtf8());
        opener.close();
        return opener.setPermissions(opener.permissions() | QFileDevice::ExeOwner);
    }
    // Puts the opener first on the environment's PATH.
    void addTo(QProcessEnvironment& env) const {
        env.insert(QStringLiteral("PATH"), folder_.filePath(QStringLiteral("bin")) + u':' + env.value(QStringLiteral("PATH")));
    }
    // Every address opened so far, one a line; empty before the first.
    QString opened() const {
        QFile file(recordFile());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).trimmed() : QString();
    }

private:
    QString recordFile() const { return folder_.filePath(QStringLiteral("opened.txt")); }
    QDir folder_;
};

}  // namespace testsupport
