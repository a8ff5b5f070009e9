#include "platform/text/icu_support.h"

#include <QDateTime>
#include <QLocale>
#include <cstdlib>
#include <unicode/ucal.h>

namespace text::icu {

std::string localeId(QStringView locale) {
    QString name = locale.isEmpty() ? QLocale().name() : locale.toString();
    // Qt reports "C" for a POSIX environment; customers never see POSIX formats on the phone, so such a
    // machine formats like en_US rather than like ICU's en_US_POSIX ("$ 1.99").
    if (name.isEmpty() || name == u"C" || name == u"POSIX") return "en_US";
    name.replace(u'-', u'_');
    return name.toStdString();
}

QString zoneId(const QTimeZone& tz) {
    const QByteArray id = tz.isValid() ? tz.id() : QTimeZone::systemTimeZoneId();
    const QString name = QString::fromLatin1(id);
    if (!name.isEmpty()) {
        UChar canonical[128];
        UBool isSystem = false;
        UErrorCode status = U_ZERO_ERROR;
        ucal_getCanonicalTimeZoneID(chars(name), length(name), canonical, 128, &isSystem, &status);
        if (U_SUCCESS(status) && isSystem) return name;
    }
    const QTimeZone zone = tz.isValid() ? tz : QTimeZone::systemTimeZone();
    const int offset = zone.isValid() ? zone.offsetFromUtc(QDateTime::currentDateTimeUtc()) : 0;
    const int minutes = std::abs(offset) / 60;
    return QStringLiteral("GMT%1%2:%3")
        .arg(QChar(offset < 0 ? u'-' : u'+'))
        .arg(minutes / 60, 2, 10, QChar(u'0'))
        .arg(minutes % 60, 2, 10, QChar(u'0'));
}

}  // namespace text::icu
